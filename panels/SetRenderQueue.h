#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace panels {

// Gives its object's renderer a private material with a fixed render queue, so that an effect draws in
// front of or behind the UI.
class SetRenderQueue : public engine::Component {
    ENGINE_COMPONENT(SetRenderQueue)
  public:
    SetRenderQueue() = default;
    // A copy makes its own material when it first runs.
    SetRenderQueue(const SetRenderQueue& other) : Component(other), renderQueue(other.renderQueue) {}

    int renderQueue = engine::Material::kGeometryQueue;

    engine::MaterialPtr mMat;           // the private copy, owned here
    engine::Ref<engine::Renderer> ren;  // the renderer whose material is replaced

    void VisitRefs(engine::RefVisitor& v) override { v(ren); }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace panels
