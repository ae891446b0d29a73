#include "engine/render/ScaledCopies.h"

#include <SDL.h>

#include <cstring>

namespace engine {
namespace {

constexpr Uint32 kOpaqueFormat =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBX8888;
// Frames a copy may go unused before it is freed: panels come and go within a second or two.
constexpr std::uint64_t kKeptUnusedFrames = 120;

}  // namespace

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

const ScaledCopies::Copy* ScaledCopies::Get(const Texture2D& picture, bool opaque, SDL_Rect src, int width,
                                            int height) {
    const int w = picture.width(), h = picture.height();
    if (width <= 0 || height <= 0 || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 ||
        src.x + src.w > w || src.y + src.h > h) {
        return nullptr;
    }
    Entry& entry = entries_[Key{&picture, src.x, src.y, src.w, src.h, width, height}];
    entry.lastUsed = frame_;
    if (entry.copy.texture && entry.token == picture.lifeToken() && entry.version == picture.version() &&
        entry.opaque == opaque) {
        return &entry.copy;
    }
    Free(entry.copy);
    entry.token = picture.lifeToken();
    entry.version = picture.version();
    entry.opaque = opaque;

    // The picture top row first, as SDL keeps it, then stretched with SDL's own bilinear stretch.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    scratch_.resize(row * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::memcpy(scratch_.data() + static_cast<std::size_t>(h - 1 - y) * row,
                    picture.pixels().data() + static_cast<std::size_t>(y) * row, row);
    }
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), w, h, 32, static_cast<int>(row),
                                                            SDL_PIXELFORMAT_RGBA32);
    entry.copy.pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    const bool stretched =
        whole && entry.copy.pixels && SDL_SoftStretchLinear(whole, &src, entry.copy.pixels, nullptr) == 0;
    SDL_FreeSurface(whole);
    if (stretched) {
        entry.copy.texture =
            SDL_CreateTexture(renderer_, opaque ? kOpaqueFormat : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32),
                              SDL_TEXTUREACCESS_STATIC, width, height);
    }
    if (!entry.copy.texture || SDL_UpdateTexture(entry.copy.texture, nullptr, entry.copy.pixels->pixels,
                                                 entry.copy.pixels->pitch) != 0) {
        Free(entry.copy);
        return nullptr;
    }
    return &entry.copy;
}

void ScaledCopies::Prune() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        const bool gone = !e.token || e.token->object == nullptr;
        if (gone || frame_ - e.lastUsed > kKeptUnusedFrames || !e.copy.texture) {
            Free(e.copy);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
