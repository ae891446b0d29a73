#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws the MeshFilter's mesh with the material's "_MainTex" tinted by its colour, through the camera
// that sees the object's layer.
class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
  public:
    void Draw(DrawContext& context) const override;
};

}  // namespace engine
