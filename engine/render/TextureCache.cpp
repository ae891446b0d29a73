#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <cstring>
#include <optional>

namespace engine {
namespace {

// RGBA bytes with the alpha byte ignored.
constexpr Uint32 kOpaqueFormat =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBX8888;

bool AllOpaque(const Texture2D& texture, PixelRect part) {
    const std::uint8_t* px = texture.pixels().data();
    for (int y = part.y; y < part.y + part.h; ++y) {
        const std::uint8_t* row = px + (static_cast<std::size_t>(y) * texture.width() + part.x) * 4;
        for (int x = 0; x < part.w; ++x) {
            if (row[x * 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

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
    const bool sameSize = entry.texture && entry.width == w && entry.height == h;
    const std::optional<PixelRect> changed =
        stale && sameSize ? texture.ChangedSince(entry.version) : std::nullopt;
    PixelRect part = changed.value_or(PixelRect{0, 0, w, h});
    bool opaque = entry.opaque;
    if (stale && changed) {
        // Only the changed part can have lost its opacity; a blended copy stays blended.
        opaque = entry.opaque && AllOpaque(texture, part);
    } else if (stale) {
        opaque = AllOpaque(texture, part);
    }
    // An opaque picture is kept without its alpha channel (same byte layout): SDL then copies it, or blends
    // it by the widget's alpha, many times faster than a blend by per-pixel alpha.
    if (!sameSize || opaque != entry.opaque) {
        SDL_DestroyTexture(entry.texture);
        entry.texture =
            SDL_CreateTexture(renderer_, opaque ? kOpaqueFormat : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32),
                              SDL_TEXTUREACCESS_STATIC, w, h);
        entry.width = w;
        entry.height = h;
        entry.opaque = opaque;
        entry.version = 0;
        stale = true;
        part = {0, 0, w, h};
        if (!entry.texture) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    if (stale) {
        Upload(entry.texture, texture, part);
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

void TextureCache::Upload(SDL_Texture* target, const Texture2D& texture, PixelRect part) {
    if (part.w <= 0 || part.h <= 0) {
        return;
    }
    // The CPU copy is bottom-up; SDL textures are top-down.
    const std::size_t row = static_cast<std::size_t>(part.w) * 4;
    scratch_.resize(row * static_cast<std::size_t>(part.h));
    const std::uint8_t* src = texture.pixels().data();
    for (int y = 0; y < part.h; ++y) {
        std::memcpy(scratch_.data() + static_cast<std::size_t>(part.h - 1 - y) * row,
                    src + (static_cast<std::size_t>(part.y + y) * texture.width() + part.x) * 4, row);
    }
    const SDL_Rect topDown{part.x, texture.height() - part.y - part.h, part.w, part.h};
    SDL_UpdateTexture(target, &topDown, scratch_.data(), static_cast<int>(row));
}

void TextureCache::Prune() {
    scaled_.Prune();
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
