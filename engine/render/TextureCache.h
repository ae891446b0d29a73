#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/ScaledCopies.h"
#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// The renderer-side copies of textures, uploaded again when a texture's version changes (only the part that
// changed when the texture says which) and freed once the texture is gone.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // nullptr for an empty or destroyed texture.
    SDL_Texture* Get(const Texture2D& texture);
    // Whether every pixel of the uploaded copy is fully opaque (it can then be drawn without blending).
    bool IsOpaque(const Texture2D& texture) const;
    // Frees the copies of textures that no longer exist.
    void Prune();
    std::size_t size() const { return entries_.size(); }
    // The stretched copies of pictures drawn at another size.
    ScaledCopies& scaled() { return scaled_; }

  private:
    // Uploads the texels `part` (origin bottom-left) of `texture`.
    void Upload(SDL_Texture* target, const Texture2D& texture, PixelRect part);

    struct Entry {
        std::shared_ptr<LifeToken> token;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        bool opaque = false;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<const Texture2D*, Entry> entries_;
    std::vector<std::uint8_t> scratch_;
    ScaledCopies scaled_{renderer_};
};

}  // namespace engine
