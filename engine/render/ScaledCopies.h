#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/render/FrameBlend.h"
#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// The renderer texture format of a picture: an opaque one carries no alpha, so that SDL copies it with its
// fast path; the rest are RGBA32 like the frame. Shared by the cache's own copies and the stretched ones,
// which must agree.
std::uint32_t PictureTextureFormat(bool opaque);

// Pictures drawn at another size than their own, stretched once and then copied at their own size every
// frame: smoothed pictures bilinearly, by the very function SDL's software renderer stretches each such copy
// with, so the frame is the same without a stretch and a scratch surface per draw; point-filtered ones by
// their nearest texel, the texel under each pixel's centre, so that any part of the copy is what the whole
// gives there. A stretched copy keeps what its draws use: a renderer copy for SDL to draw, its pixels for
// drawing them without the renderer, both only while both are used. A copy is made again when its picture
// changes; where a point-filtered picture says which texels changed, only the pixels they cover are
// stretched and uploaded again. A part is freed once it has gone unused for a while.
class ScaledCopies {
  public:
    // Frames a copy may go unused before it is freed: panels come and go within a second or two.
    static constexpr std::uint64_t kKeptUnusedFrames = 120;

    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    struct Copy {
        SDL_Texture* texture = nullptr;  // kept like the picture's own copy: without alpha when opaque
        SDL_Surface* pixels = nullptr;   // the stretched texels, RGBA32, top row first
    };
    enum class Part { Texture, Pixels };
    // The picture's texels, asked for only when a copy must be stretched, and told when they have been read
    // (so that a decoded picture need not stay beside its copy while that is uploaded).
    struct Source {
        std::function<FrameBlend::TexelView()> texels;
        std::function<void()> read;
    };

    // The texels `src` (origin top-left) of `picture` stretched to width x height, with `part` present;
    // nullptr when it cannot be made.
    const Copy* Get(const Texture2D& picture, bool opaque, SDL_Rect src, int width, int height, Part part,
                    const Source& source);
    // Ends a frame: frees the copies of pictures that are gone and the parts no frame has used for a while.
    void Prune();
    std::size_t size() const { return entries_.size(); }
    // Renderer copies and pixel copies held now, and their bytes.
    std::size_t textureCount() const;
    std::size_t pixelsCount() const;
    std::size_t bytes() const;
    // Copies stretched whole so far, and those stretched again only in the part their picture changed.
    std::uint64_t wholeStretches() const { return wholeStretches_; }
    std::uint64_t partStretches() const { return partStretches_; }

    // The copy's pixels (origin top-left) that show the texels `texels` (origin top-left) when `src` is
    // stretched to width x height by the nearest texel; empty when none do.
    static PixelRect NearestCover(SDL_Rect src, int width, int height, PixelRect texels);

  private:
    using Key = std::tuple<const Texture2D*, int, int, int, int, int, int, bool>;
    struct Entry {
        std::shared_ptr<LifeToken> token;
        std::uint64_t version = 0;
        bool opaque = false;
        std::uint64_t textureUsed = 0, pixelsUsed = 0;
        Copy copy;
    };
    static void Free(Copy& copy);
    // The stretched texels of `src`, a new surface; nullptr when they cannot be made.
    static SDL_Surface* Stretch(FrameBlend::TexelView texels, SDL_Rect src, int width, int height,
                                bool nearest);
    // Writes the pixels `part` of `src` stretched to width x height by the nearest texel to `out`, whose
    // row `pitch` bytes on holds the part's next row.
    static void StretchNearest(FrameBlend::TexelView texels, SDL_Rect src, int width, int height,
                               PixelRect part, std::uint8_t* out, int pitch);
    // Brings a point-filtered copy of an older version of `picture` up to date where the picture says
    // which texels changed; false when it must be made again.
    bool Refresh(Entry& entry, const Key& key, const Texture2D& picture, const Source& source);
    // A renderer copy of `pixels`; nullptr when it cannot be made.
    SDL_Texture* Upload(SDL_Surface* pixels, bool opaque) const;

    SDL_Renderer* renderer_;
    std::map<Key, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t wholeStretches_ = 0, partStretches_ = 0;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace engine
