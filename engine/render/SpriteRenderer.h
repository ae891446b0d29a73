#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite centred on its object in scene space, one world unit per sprite pixel, tinted by `color`.
class SpriteRenderer : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer)
  public:
    SpritePtr sprite;
    Color color{1, 1, 1, 1};

    void Draw(DrawContext& context) const override;
};

}  // namespace engine
