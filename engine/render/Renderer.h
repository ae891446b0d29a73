#pragma once

#include "engine/Component.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"

namespace engine {

// Base of the components that draw scene geometry through a camera (meshes, sprites).
class Renderer : public Component, public Drawable {
  public:
    MaterialPtr sharedMaterial;
    int sortingOrder = 0;

    // The renderer's own material: a private copy of the shared one, made on first use.
    Material* material();
    void SetMaterial(MaterialPtr material) { sharedMaterial = std::move(material); }

    DrawKey drawKey() const override;

  protected:
    Renderer() = default;
    // A copy shares the material it was given; its own private copy is made on its first material() call.
    Renderer(const Renderer& other)
        : Component(other),
          Drawable(other),
          sharedMaterial(other.sharedMaterial),
          sortingOrder(other.sortingOrder) {}
    virtual int defaultQueue() const { return Material::kGeometryQueue; }

  private:
    bool ownsMaterial_ = false;
};

}  // namespace engine
