#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Texture2D.h"

struct SDL_Renderer;

namespace engine {

class Camera;
class TextureCache;

// What a Drawable draws with during one frame. Frame coordinates are pixels of the frame with the origin at
// the TOP-left (SDL's); the helpers convert from UI and scene space.
class DrawContext {
  public:
    DrawContext(SDL_Renderer* renderer, TextureCache& cache, std::vector<const Camera*> cameras, int width,
                int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // UI space: world units are frame pixels, (0,0) is the frame's centre, y up.
    Vec2 UiToFrame(Vec3 world) const { return {width_ * 0.5f + world.x, height_ * 0.5f - world.y}; }
    // Scene space through the first camera (by depth) that sees `layer`; UI space when none does.
    Vec2 SceneToFrame(int layer, Vec3 world) const;

    // Restricts the following draws to a frame rectangle (nullopt: the whole frame).
    void SetClip(std::optional<Rect> frameRect);

    // corners: bottom-left, top-left, top-right, bottom-right; uv is the part of the texture shown
    // (origin bottom-left). A null texture fills with the tint.
    void DrawQuad(const Texture2D* texture, const std::array<Vec2, 4>& corners, Rect uv, Color tint);
    void DrawTriangles(const Texture2D* texture, std::span<const Vec2> points, std::span<const Vec2> uv,
                       std::span<const int> indices, Color tint);

  private:
    SDL_Renderer* renderer_;
    TextureCache& cache_;
    std::vector<const Camera*> cameras_;
    int width_, height_;
    std::optional<Rect> clip_;
};

}  // namespace engine
