/*
 * Answers a request for a picture's rectangle at a given size from a map of stretched copies, and
 * stretches only when no usable copy is held. Get finds the entry, checks it against the picture's
 * life token, opacity and version, and has Refresh patch a point-filtered copy or frees it and
 * stretches anew. Nearest stretches, whole or partial, share the same integer arithmetic, so a
 * patch matches the pixels around it. Get stamps each part with the frame counter that Prune
 * advances, so Prune must run once a frame for unused parts to age out.
 */
#include "engine/render/ScaledCopies.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::size_t SurfaceBytes(const SDL_Surface* s) {
    return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0;
}

// The texel under the centre of pixel `d` of `size` pixels stretched from `texels` texels.
int NearestTexel(int d, int size, int texels) {
    // Computes floor((d + 0.5) * texels / size) in whole numbers: with 2 texels over 4 pixels, d =
    // 1 gives 3 * 2 / 8 = 0 and d = 2 gives 5 * 2 / 8 = 1. The products are 64-bit so that large
    // sizes do not overflow an int.
    return static_cast<int>((2 * static_cast<std::int64_t>(d) + 1) * texels /
                            (2 * static_cast<std::int64_t>(size)));
}

// The pixels [first, last) of `size` whose nearest texel of `texels` lies in [t0, t1).
std::pair<int, int> NearestSpan(int size, int texels, int t0, int t1) {
    // NearestTexel(d) >= t exactly when (2d + 1) texels >= 2 size t, from the first d at or above
    // (2 size t - texels) / (2 texels) on.
    auto firstReaching = [&](int t) {
        const std::int64_t num = 2 * static_cast<std::int64_t>(size) * t - texels,
                           den = 2 * static_cast<std::int64_t>(texels);
        // Division rounded up; the negative case is separate because C++ division drops the
        // fraction towards zero. For size 4, texels 2 and t = 1, num is 6 and den is 4, so d = 9 /
        // 4 = 2, the first pixel showing texel 1.
        const std::int64_t d = num >= 0 ? (num + den - 1) / den : -((-num) / den);
        return static_cast<int>(std::clamp<std::int64_t>(d, 0, size));
    };
    // The span is empty when shrinking skips the texels: 4 texels on 1 pixel show only texel 2, so
    // [0, 1) gives {0, 0}.
    return {firstReaching(t0), firstReaching(t1)};
}

}  // namespace

std::uint32_t PictureTextureFormat(bool opaque) {
    if (!opaque) {
        return SDL_PIXELFORMAT_RGBA32;
    }
    // Both formats lay the bytes out as R, G, B, unused on their byte order, so RGBA32 pixels can
    // be uploaded to either as they are.
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBX8888;
}

// The renderer must still exist here, because SDL destroys a renderer's textures along with it.
ScaledCopies::~ScaledCopies() {
    for (auto& [key, entry] : entries_) {
        Free(entry.copy);
    }
}

void ScaledCopies::Free(Copy& copy) {
    SDL_DestroyTexture(copy.texture);
    SDL_FreeSurface(copy.pixels);
    // Null pointers tell Get and Prune that nothing is held, and keep a handle from being freed
    // twice.
    copy = {};
}

PixelRect ScaledCopies::NearestCover(SDL_Rect src, int width, int height, PixelRect texels) {
    // Cuts the texels to `src` and makes them relative to it: `src` from 10, 4 wide, and texels
    // from 12, 5 wide, give x0 = 2 and x1 = 4. Stretched to width 8, those cover pixels 4 to 7.
    const int x0 = std::max(texels.x, src.x) - src.x,
              x1 = std::min(texels.x + texels.w, src.x + src.w) - src.x;
    const int y0 = std::max(texels.y, src.y) - src.y,
              y1 = std::min(texels.y + texels.h, src.y + src.h) - src.y;
    // Past this test src.w and src.h are above zero, so NearestSpan never divides by zero.
    if (x1 <= x0 || y1 <= y0 || width <= 0 || height <= 0) {
        return {};
    }
    const auto [left, right] = NearestSpan(width, src.w, x0, x1);
    const auto [top, bottom] = NearestSpan(height, src.h, y0, y1);
    return right > left && bottom > top ? PixelRect{left, top, right - left, bottom - top} : PixelRect{};
}

void ScaledCopies::StretchNearest(FrameBlend::TexelView texels, SDL_Rect src, int width, int height,
                                  PixelRect part, std::uint8_t* out, int pitch) {
    // Each row reads the same columns, so their byte offsets are worked out once. Positions count
    // from the whole copy's edge (part.x + x of `width`), which makes a part equal to the same
    // pixels of a whole stretch.
    std::vector<int> columns(static_cast<std::size_t>(part.w));
    for (int x = 0; x < part.w; ++x) {
        columns[static_cast<std::size_t>(x)] = (src.x + NearestTexel(part.x + x, width, src.w)) * 4;
    }
    for (int y = 0; y < part.h; ++y) {
        // A negative rowStep walks texels stored bottom row first, so this path needs no turned
        // copy.
        const std::uint8_t* row =
            texels.top + (src.y + NearestTexel(part.y + y, height, src.h)) * texels.rowStep;
        auto* to = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < part.w; ++x) {
            std::memcpy(to + x, row + columns[static_cast<std::size_t>(x)], 4);
        }
    }
}

SDL_Surface* ScaledCopies::Stretch(FrameBlend::TexelView texels, SDL_Rect src, int width, int height,
                                   bool nearest) {
    if (nearest) {
        SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (stretched) {
            StretchNearest(texels, src, width, height, {0, 0, width, height},
                           static_cast<std::uint8_t*>(stretched->pixels), stretched->pitch);
        }
        return stretched;
    }
    // SDL's stretch reads a surface top row first; texels kept the other way up are turned over first.
    std::vector<std::uint8_t> turned;
    const std::size_t row = static_cast<std::size_t>(texels.width) * 4;
    int pitch = static_cast<int>(texels.rowStep);
    const std::uint8_t* top = texels.top;
    if (texels.rowStep <= 0) {
        turned.resize(row * static_cast<std::size_t>(texels.height));
        for (int y = 0; y < texels.height; ++y) {
            std::memcpy(turned.data() + static_cast<std::size_t>(y) * row, texels.top + y * texels.rowStep,
                        row);
        }
        top = turned.data();
        pitch = static_cast<int>(row);
    }
    // This surface borrows the texels without copying them, so `turned` must live until the
    // stretch is done. The stretch only reads them, which is why the const can be cast away.
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(top), texels.width,
                                                            texels.height, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // Any failure ends as one null result; SDL_FreeSurface accepts null, so it does not matter
    // which step failed.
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
    // A texture whose upload failed is dropped, so that it is never cached with undefined
    // contents.
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    return texture;
}

const ScaledCopies::Copy* ScaledCopies::Get(const Texture2D& picture, bool opaque, SDL_Rect src, int width,
                                            int height, Part part, const Source& source) {
    const int w = picture.width(), h = picture.height();
    // Bad sizes and rectangles reaching outside the picture are refused before the map is touched,
    // so they leave no entry behind.
    if (width <= 0 || height <= 0 || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 ||
        src.x + src.w > w || src.y + src.h > h) {
        return nullptr;
    }
    const bool nearest = picture.filterMode == FilterMode::Point;
    // The filter is part of the key, so each filter mode has its own copy. Opacity is not: a
    // change of it remakes the entry.
    const Key key{&picture, src.x, src.y, src.w, src.h, width, height, nearest};
    Entry& entry = entries_[key];
    (part == Part::Texture ? entry.textureUsed : entry.pixelsUsed) = frame_;
    // The key holds only an address, which a later picture may reuse; the token tells the two
    // apart. Refresh runs only when the version alone differs.
    const bool sameTexels = entry.token == picture.lifeToken() && entry.opaque == opaque &&
                            (entry.version == picture.version() || Refresh(entry, key, picture, source));
    // Both parts go, since both show the old texels. If the stretch below fails, the entry stays
    // empty and the next Get tries again.
    if (!sameTexels) {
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
    // Held pixels are uploaded without a new stretch; a held texture is not read back, so asking
    // for pixels then stretches again.
    SDL_Surface* pixels = copy.pixels;
    if (!pixels) {
        const FrameBlend::TexelView texels = source.texels();
        // `src` was checked against the picture's size, so a view of another size could be read
        // out of bounds.
        pixels =
            texels.width == w && texels.height == h ? Stretch(texels, src, width, height, nearest) : nullptr;
        source.read();
        if (!pixels) {
            return nullptr;
        }
        ++wholeStretches_;
    }
    if (part == Part::Texture) {
        copy.texture = Upload(pixels, opaque);
    }
    // Stretched pixels are kept only for draws that use them.
    if (part == Part::Pixels) {
        copy.pixels = pixels;
    } else if (pixels != copy.pixels) {
        // Frees only pixels stretched for this upload; those the entry already held stay with it.
        SDL_FreeSurface(pixels);
    }
    return (part == Part::Texture ? copy.texture != nullptr : copy.pixels != nullptr) ? &copy : nullptr;
}

bool ScaledCopies::Refresh(Entry& entry, const Key& key, const Texture2D& picture, const Source& source) {
    const bool nearest = std::get<7>(key);
    const std::optional<PixelRect> changed = picture.ChangedSince(entry.version);
    Copy& copy = entry.copy;
    // Smoothing blends neighbouring texels, so a change can reach pixels outside its nearest
    // cover; such copies are remade whole, as are those whose changes are unknown.
    if (!nearest || !changed || (!copy.texture && !copy.pixels)) {
        return false;
    }
    // The changed texels, origin bottom-left, as the stretch reads them: top row first.
    const PixelRect texels{changed->x, picture.height() - changed->y - changed->h, changed->w, changed->h};
    const SDL_Rect src{std::get<1>(key), std::get<2>(key), std::get<3>(key), std::get<4>(key)};
    const int width = std::get<5>(key), height = std::get<6>(key);
    const PixelRect part = NearestCover(src, width, height, texels);
    // A change outside `src`, or one on texels that shrinking skips, alters no pixel, so only the
    // version moves on.
    if (part.w > 0 && part.h > 0) {
        const FrameBlend::TexelView view = source.texels();
        if (view.width != picture.width() || view.height != picture.height()) {
            source.read();
            return false;
        }
        const SDL_Rect rect{part.x, part.y, part.w, part.h};
        std::uint8_t* out = nullptr;
        int pitch = part.w * 4;
        // Held pixels are patched in place and the texture is then fed from them; otherwise the
        // part goes tightly packed into a buffer reused between calls.
        if (copy.pixels) {
            pitch = copy.pixels->pitch;
            out = static_cast<std::uint8_t*>(copy.pixels->pixels) +
                  static_cast<std::ptrdiff_t>(part.y) * pitch + static_cast<std::ptrdiff_t>(part.x) * 4;
        } else {
            scratch_.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(part.h));
            out = scratch_.data();
        }
        StretchNearest(view, src, width, height, part, out, pitch);
        source.read();
        // On false, Get frees both parts, so pixels already patched do not stay beside an outdated
        // texture.
        if (copy.texture && SDL_UpdateTexture(copy.texture, &rect, out, pitch) != 0) {
            return false;
        }
        ++partStretches_;
    }
    entry.version = picture.version();
    return true;
}

void ScaledCopies::Prune() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        if (!e.token || e.token->object == nullptr) {
            Free(e.copy);
        }
        // A part used at frame 5 is still kept when the counter reaches 125 and is freed at 126.
        // Texture and pixels age separately.
        if (e.copy.texture && frame_ - e.textureUsed > kKeptUnusedFrames) {
            SDL_DestroyTexture(e.copy.texture);
            e.copy.texture = nullptr;
        }
        if (e.copy.pixels && frame_ - e.pixelsUsed > kKeptUnusedFrames) {
            SDL_FreeSurface(e.copy.pixels);
            e.copy.pixels = nullptr;
        }
        // This also removes entries that a failed Get left empty. Erasing ends the life of a Copy
        // pointer that Get returned.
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
        // Counts the pitch, so padding at the row ends is included; textures are reckoned at 4
        // bytes a pixel, as both their formats are 32-bit.
        n += SurfaceBytes(c.pixels);
        if (c.texture) {
            int tw = 0, th = 0;
            SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
            n += static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4;
        }
    }
    return n;
}

}  // namespace engine
