#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// Pictures drawn at another size than their own, stretched once (bilinearly, by the very function SDL's
// software renderer stretches each such copy with) and then copied at their own size every frame: the frame
// is the same, without a stretch and a scratch surface per draw. A copy is made again when its picture
// changes and freed once it has gone unused for a while.
class ScaledCopies {
  public:
    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    struct Copy {
        SDL_Texture* texture = nullptr;  // kept like the picture's own copy: without alpha when opaque
        SDL_Surface* pixels = nullptr;   // the stretched texels, RGBA32, top row first
    };
    // The texels `src` (origin top-left) of `picture` stretched to width x height; nullptr when it cannot
    // be made.
    const Copy* Get(const Texture2D& picture, bool opaque, SDL_Rect src, int width, int height);
    // Ends a frame: frees the copies of pictures that are gone or that no frame has used for a while.
    void Prune();
    std::size_t size() const { return entries_.size(); }

  private:
    using Key = std::tuple<const Texture2D*, int, int, int, int, int, int>;
    struct Entry {
        std::shared_ptr<LifeToken> token;
        std::uint64_t version = 0;
        bool opaque = false;
        std::uint64_t lastUsed = 0;
        Copy copy;
    };
    static void Free(Copy& copy);

    SDL_Renderer* renderer_;
    std::map<Key, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace engine
