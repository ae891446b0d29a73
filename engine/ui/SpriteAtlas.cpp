/*
 * Finds sprite pictures by atlas and name and shares them through one process-wide cache. Get
 * looks there first and goes to the assets only for a key it has not met.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

std::map<std::string, TexturePtr, std::less<>>& Cache() {
    static std::map<std::string, TexturePtr, std::less<>> cache;
    return cache;
}

}  // namespace

TexturePtr SpriteAtlas::Get(std::string_view atlas, std::string_view spriteName) {
    if (spriteName.empty()) {
        return nullptr;
    }
    std::string key = std::string(atlas) + "/" + std::string(spriteName);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    TexturePtr texture;
    if (auto file = Resources::Find(key, {".png"})) {
        texture = Texture2D::LoadFile(*file);
        if (texture) {
            texture->name = std::string(spriteName);
        }
    } else {
        Log::Warning("Sprite \"" + std::string(spriteName) + "\" not found in atlas \"" + std::string(atlas) +
                     "\"");
    }
    // Null results are stored too, so a failed sprite is neither searched for nor logged again
    // until ClearCache.
    cache.emplace(std::move(key), texture);
    return texture;
}

void SpriteAtlas::ClearCache() {
    // Only the cache's own references go; textures held elsewhere stay alive.
    Cache().clear();
}

}  // namespace engine
