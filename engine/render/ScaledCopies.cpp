/*
 * Keeps stretched copies of picture regions, as textures or as pixels, so that a repeated draw at
 * the same size need not stretch again. A request finds or makes an entry, drops its copy if the
 * picture has changed, and builds only the part asked for. Pruning advances the frame counter that
 * requests stamp on entries, and frees what has gone unused or whose picture is gone.
 */
#include "engine/render/ScaledCopies.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

std::size_t SurfaceBytes(const SDL_Surface* s) {
    return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0;
}

}  // namespace

// The opaque formats keep the byte order R, G, B and ignore the fourth byte, so RGBA32 pixels
// upload unconverted: on little-endian machines XBGR8888 lies in memory as R, G, B, X.
std::uint32_t PictureTextureFormat(bool opaque) {
    if (!opaque) {
        return SDL_PIXELFORMAT_RGBA32;
    }
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBX8888;
}

// Must run while the renderer still exists, because destroying an SDL renderer destroys its
// textures too.
ScaledCopies::~ScaledCopies() {
    for (auto& [key, entry] : entries_) {
        Free(entry.copy);
    }
}

void ScaledCopies::Free(Copy& copy) {
    SDL_DestroyTexture(copy.texture);
    SDL_FreeSurface(copy.pixels);
    copy = {};
}

SDL_Surface* ScaledCopies::Stretch(FrameBlend::TexelView texels, SDL_Rect src, int width, int height) {
    // SDL's stretch reads a surface top row first; texels kept the other way up are turned over first.
    std::vector<std::uint8_t> turned;
    const std::size_t row = static_cast<std::size_t>(texels.width) * 4;
    int pitch = static_cast<int>(texels.rowStep);
    const std::uint8_t* top = texels.top;
    // With a negative step, top points at the last row in memory: for a picture 10 wide and a step
    // of -40, row 1 is read 40 bytes before row 0.
    if (texels.rowStep <= 0) {
        turned.resize(row * static_cast<std::size_t>(texels.height));
        for (int y = 0; y < texels.height; ++y) {
            std::memcpy(turned.data() + static_cast<std::size_t>(y) * row, texels.top + y * texels.rowStep,
                        row);
        }
        top = turned.data();
        pitch = static_cast<int>(row);
    }
    // The surface borrows the texels without copying and is only read, which makes the const_cast
    // harmless; it is freed before the turned rows go out of scope.
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(top), texels.width,
                                                            texels.height, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!whole || !stretched || SDL_SoftStretchLinear(whole, &src, stretched, nullptr) != 0) {
        SDL_FreeSurface(stretched);
        stretched = nullptr;
    }
    SDL_FreeSurface(whole);
    return stretched;
}

SDL_Texture* ScaledCopies::Upload(SDL_Surface* pixels, bool opaque) const {
    // Streaming like the picture's own copy, so that the cache can read it.
    SDL_Texture* texture = SDL_CreateTexture(renderer_, PictureTextureFormat(opaque),
                                             SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    return texture;
}

// The result points into the entry, so it holds only until a later call replaces the copy or Prune
// frees it. Null means the request was out of range or a step failed.
const ScaledCopies::Copy* ScaledCopies::Get(const Texture2D& picture, bool opaque, SDL_Rect src, int width,
                                            int height, Part part, const Source& source) {
    const int w = picture.width(), h = picture.height();
    // The source must lie wholly inside the picture; nothing is clipped, and a refused request
    // leaves no entry.
    if (width <= 0 || height <= 0 || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 ||
        src.x + src.w > w || src.y + src.h > h) {
        return nullptr;
    }
    Entry& entry = entries_[Key{&picture, src.x, src.y, src.w, src.h, width, height}];
    (part == Part::Texture ? entry.textureUsed : entry.pixelsUsed) = frame_;
    // The key holds the picture's address, which a new picture may reuse after the old one dies;
    // the token tells them apart, and the version catches changed pixels.
    if (entry.token != picture.lifeToken() || entry.version != picture.version() || entry.opaque != opaque) {
        Free(entry.copy);
        entry.token = picture.lifeToken();
        entry.version = picture.version();
        entry.opaque = opaque;
    }
    Copy& copy = entry.copy;
    if (part == Part::Texture && copy.texture) {
        return &copy;
    }
    if (part == Part::Pixels && copy.pixels) {
        return &copy;
    }
    // Pixels kept for an earlier request also serve for the upload, which saves a second stretch.
    SDL_Surface* pixels = copy.pixels;
    if (!pixels) {
        const FrameBlend::TexelView texels = source.texels();
        // Texels of another size than the picture would make src select the wrong region, so they
        // count as a failure.
        pixels = texels.width == w && texels.height == h ? Stretch(texels, src, width, height) : nullptr;
        // Called after the stretch, which has its own surface by then, and also when it failed.
        source.read();
        if (!pixels) {
            return nullptr;
        }
    }
    if (part == Part::Texture) {
        copy.texture = Upload(pixels, opaque);
    }
    // Stretched pixels are kept only for draws that use them.
    if (part == Part::Pixels) {
        copy.pixels = pixels;
    } else if (pixels != copy.pixels) {
        // Frees only a surface made in this call, not one the entry owns.
        SDL_FreeSurface(pixels);
    }
    return (part == Part::Texture ? copy.texture != nullptr : copy.pixels != nullptr) ? &copy : nullptr;
}

void ScaledCopies::Prune() {
    // A copy used since the last call has an age of 1 here; it is dropped once its age exceeds
    // kKeptUnusedFrames. Texture and pixels age separately.
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        if (!e.token || e.token->object == nullptr) {
            Free(e.copy);
        }
        if (e.copy.texture && frame_ - e.textureUsed > kKeptUnusedFrames) {
            SDL_DestroyTexture(e.copy.texture);
            e.copy.texture = nullptr;
        }
        if (e.copy.pixels && frame_ - e.pixelsUsed > kKeptUnusedFrames) {
            SDL_FreeSurface(e.copy.pixels);
            e.copy.pixels = nullptr;
        }
        // Also removes entries left empty by a failed request.
        if (!e.copy.texture && !e.copy.pixels) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t ScaledCopies::textureCount() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) {
        n += entry.copy.texture != nullptr;
    }
    return n;
}

std::size_t ScaledCopies::pixelsCount() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) {
        n += entry.copy.pixels != nullptr;
    }
    return n;
}

std::size_t ScaledCopies::bytes() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) {
        const Copy& c = entry.copy;
        n += SurfaceBytes(c.pixels);
        if (c.texture) {
            int tw = 0, th = 0;
            SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
            // Counts four bytes a pixel, so 100 x 50 adds 20000; surfaces are counted by pitch,
            // padding included.
            n += static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4;
        }
    }
    return n;
}

}  // namespace engine
