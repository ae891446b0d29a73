#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/render/FrameBlend.h"
#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Camera;
class DrawList;
class TextureCache;

// What a Drawable draws with during one frame. Frame coordinates are pixels of the frame with the origin at
// the TOP-left (SDL's); the helpers convert from UI and scene space.
class DrawContext {
  public:
    // `frame` is the RGBA32 surface that `renderer` draws into.
    DrawContext(SDL_Renderer* renderer, SDL_Surface* frame, TextureCache& cache,
                std::vector<const Camera*> cameras);

    int width() const { return width_; }
    int height() const { return height_; }

    // UI space: world units are frame pixels, (0,0) is the frame's centre, y up.
    Vec2 UiToFrame(Vec3 world) const { return {width_ * 0.5f + world.x, height_ * 0.5f - world.y}; }
    // Scene space through the first camera (by depth) that sees `layer`; UI space when none does.
    Vec2 SceneToFrame(int layer, Vec3 world) const;

    // Restricts the following draws to a frame rectangle (nullopt: the whole frame).
    void SetClip(std::optional<Rect> frameRect);

    // While set, the draws and clips are written into `list` instead of the frame. Either way the clip
    // starts afresh as the whole frame.
    void RecordInto(DrawList* list);
    // Draws change only `part` of the frame (origin top-left) from now on, whatever their clip; nullopt:
    // the whole frame.
    void RestrictTo(std::optional<PixelRect> part);

    // corners: bottom-left, top-left, top-right, bottom-right; uv is the part of the texture shown
    // (origin bottom-left). A null texture fills with the tint.
    void DrawQuad(const Texture2D* texture, const std::array<Vec2, 4>& corners, Rect uv, Color tint);
    void DrawTriangles(const Texture2D* texture, std::span<const Vec2> points, std::span<const Vec2> uv,
                       std::span<const int> indices, Color tint);

    // Copies handed to SDL that its software renderer serves with its generic per-pixel blit (a colour or
    // alpha modulation it has no fast blit for, a modulated stretch).
    std::uint64_t genericBlits() const { return genericBlits_; }

  private:
    // Hands an axis-aligned copy to SDL, blended unless `opaque`.
    void Copy(SDL_Texture* texture, SDL_Rect src, SDL_FRect dst, Color tint, bool opaque);
    // Whether SDL would take its generic blit for a copy of a picture (opaque or not) with `tint`.
    static bool BlendsItself(bool opaque, Color tint);
    // Draws such an unstretched copy (or a stretched one-texel picture) itself. `texels` are the
    // texture's own or its stretched copy's.
    void BlendItself(const Texture2D& texture, bool opaque, FrameBlend::TexelView texels, SDL_Rect src,
                     SDL_FRect dst, Color tint);

    // Draws an unmodulated copy of a renderer copy made by the cache at that copy's own size itself,
    // exactly as SDL would and several times faster; false when SDL must draw it.
    bool CopyItself(SDL_Texture* copy, SDL_Rect src, SDL_FRect dst, Color tint);

    SDL_Renderer* renderer_;
    SDL_Surface* frame_;
    TextureCache& cache_;
    std::vector<const Camera*> cameras_;
    int width_, height_;
    // Sets SDL's clip and pixelClip_ to the clip within the part drawn.
    void ApplyClip();

    DrawList* record_ = nullptr;
    std::optional<Rect> clip_;
    std::optional<PixelRect> part_;
    PixelRect pixelClip_;
    std::uint64_t genericBlits_ = 0;
};

}  // namespace engine
