#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <cstring>

namespace engine {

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
    if (!entry.texture || entry.width != w || entry.height != h) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        entry.width = w;
        entry.height = h;
        entry.version = 0;
        if (!entry.texture) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    if (entry.version != texture.version()) {
        // The CPU copy is bottom-up; SDL textures are top-down.
        std::size_t row = static_cast<std::size_t>(w) * 4;
        scratch_.resize(row * static_cast<std::size_t>(h));
        const std::uint8_t* src = texture.pixels().data();
        entry.opaque = true;
        for (std::size_t i = 3; i < texture.pixels().size() && entry.opaque; i += 4) {
            entry.opaque = src[i] == 255;
        }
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
