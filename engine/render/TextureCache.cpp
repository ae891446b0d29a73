#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <cstring>

namespace engine {
namespace {

// RGBA bytes with the alpha byte ignored.
constexpr Uint32 kOpaqueFormat =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBX8888;

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) {
        SDL_DestroyTexture(entry.texture);
    }
}

SDL_Texture* TextureCache::Get(const Texture2D& texture) {
    int w = texture.width(), h = texture.height();
    if (texture.isDestroyed() || w <= 0 || h <= 0 ||
        texture.pixels().size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        return nullptr;
    }
    Entry& entry = entries_[&texture];
    if (entry.token != texture.lifeToken()) {
        // A new texture at the address of a freed one.
        SDL_DestroyTexture(entry.texture);
        entry = Entry{texture.lifeToken()};
    }
    bool stale = entry.version != texture.version();
    bool opaque = entry.opaque;
    if (stale) {
        const std::uint8_t* px = texture.pixels().data();
        opaque = true;
        for (std::size_t i = 3; i < texture.pixels().size() && opaque; i += 4) {
            opaque = px[i] == 255;
        }
    }
    // An opaque picture is kept without its alpha channel (same byte layout): SDL then copies it, or blends
    // it by the widget's alpha, many times faster than a blend by per-pixel alpha.
    if (!entry.texture || entry.width != w || entry.height != h || opaque != entry.opaque) {
        SDL_DestroyTexture(entry.texture);
        entry.texture =
            SDL_CreateTexture(renderer_, opaque ? kOpaqueFormat : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32),
                              SDL_TEXTUREACCESS_STATIC, w, h);
        entry.width = w;
        entry.height = h;
        entry.opaque = opaque;
        entry.version = 0;
        stale = true;
        if (!entry.texture) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    if (stale) {
        // The CPU copy is bottom-up; SDL textures are top-down.
        std::size_t row = static_cast<std::size_t>(w) * 4;
        scratch_.resize(row * static_cast<std::size_t>(h));
        const std::uint8_t* src = texture.pixels().data();
        for (int y = 0; y < h; ++y) {
            std::memcpy(scratch_.data() + static_cast<std::size_t>(h - 1 - y) * row,
                        src + static_cast<std::size_t>(y) * row, row);
        }
        SDL_UpdateTexture(entry.texture, nullptr, scratch_.data(), static_cast<int>(row));
        entry.version = texture.version();
    }
    SDL_SetTextureScaleMode(
        entry.texture, texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return entry.texture;
}

bool TextureCache::IsOpaque(const Texture2D& texture) const {
    auto it = entries_.find(&texture);
    return it != entries_.end() && it->second.opaque && it->second.token == texture.lifeToken();
}

void TextureCache::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.token || it->second.token->object == nullptr) {
            SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
