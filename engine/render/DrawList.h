#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/Texture2D.h"

namespace engine {

class DrawContext;

// One frame's draws in their order, as the drawables asked for them, with what decides their pixels: the
// texture by identity and version, corners, uv, tint and clip. Set against the list of the frame before, it
// tells which frame pixels can have changed, so that only those are drawn again.
class DrawList {
  public:
    void Clear();

    // The clip of the draws added after it (frame pixels, origin top-left; nullopt: the whole frame).
    void SetClip(std::optional<Rect> frameRect);
    // As DrawContext::DrawQuad and DrawContext::DrawTriangles take them.
    void AddQuad(const Texture2D* texture, const std::array<Vec2, 4>& corners, Rect uv, Color tint);
    void AddTriangles(const Texture2D* texture, std::span<const Vec2> points, std::span<const Vec2> uv,
                      std::span<const int> indices, Color tint);

    // The frame pixels (origin top-left, within `frameWidth` x `frameHeight`) where a frame of this list
    // can differ from one of `previous` over the same clear colour, grown until it holds the whole of every
    // draw of this list that cannot be drawn in part exactly and reaches into it. Empty when none can.
    PixelRect ChangedFrom(const DrawList& previous, int frameWidth, int frameHeight) const;

    // Hands the draws to `context` in their order. The textures must still be those of the frame recorded.
    void Draw(DrawContext& context) const;

  private:
    struct Entry {
        bool triangles = false;
        const Texture2D* texture = nullptr;  // read only while its frame is listed and drawn
        // The texture's identity: unlike its address, never that of a later texture.
        std::shared_ptr<LifeToken> identity;
        std::uint64_t version = 0;
        int textureWidth = 0, textureHeight = 0;
        FilterMode filter = FilterMode::Bilinear;
        bool destroyed = false;
        std::optional<Rect> clip;
        Color tint;
        Rect uv;                   // a quad's
        std::vector<Vec2> points;  // a quad's four corners, or the triangles' points
        std::vector<Vec2> uvs;     // the triangles'
        std::vector<int> indices;  // the triangles'
        // Derived from the above: the frame pixels the draw can touch, and whether drawing it cut to any
        // rectangle gives there the very pixels of drawing it whole.
        PixelRect box;
        bool cuttable = false;
        // Where the blitter puts an unclipped cuttable quad, in whole pixels, and the texels it reads: two
        // such quads alike in these draw the same pixels, however their corners moved within a pixel.
        struct Placement {
            int x, y, w, h, sx, sy, sw, sh;
            bool stretched;
            friend bool operator==(const Placement&, const Placement&) = default;
        };
        std::optional<Placement> placed;

        // The same draw of the same texture, whatever texels it now holds.
        bool SamePlace(const Entry& other) const;
        // The frame pixels where this draw can differ from `before`, the same draw in the same place.
        PixelRect ChangedSince(const Entry& before) const;
    };
    // A new entry for a draw of `texture` with `tint` under the clip now.
    Entry& Add(const Texture2D* texture, Color tint);
    // The frame pixels a draw through `points` can touch: within the clip, with a margin for the
    // renderer's rounding.
    PixelRect BoxOf(std::span<const Vec2> points) const;
    // Whether the blitter draws this axis-aligned quad in part exactly as in whole: a copy at its own size
    // (SDL scales one whose whole-pixel size differs from its source's), or a tinted solid colour.
    bool Cuttable(const Entry& quad) const;

    std::vector<Entry> entries_;
    std::optional<Rect> clip_;
};

}  // namespace engine
