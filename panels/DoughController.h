#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/Collider.h"
#include "engine/render/TriggerSystem.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// A trigger area that grows a tool touching it step by step and reports when the tool has reached full
// size: each entry of a collider whose object is named like `colName` grows that object by 0.1 over one
// second, until its x scale reaches 1.5; the next entry then switches the collider off and sends
// "ToolApplyDone" to `objToNotify` (no receiver needed).
//
// Put it on an object with a trigger box: the engine's trigger system calls OnTriggerEnter when a tool's
// box starts overlapping it.
class DoughController : public engine::Component, public engine::TriggerHandler {
    ENGINE_COMPONENT(DoughController)
  public:
    static constexpr float kFullSize = 1.5f;
    static constexpr float kGrowth = 0.1f;
    static constexpr float kGrowSeconds = 1;

    engine::Ref<engine::GameObject> colName;  // its name identifies the colliders to react to
    engine::Ref<engine::GameObject> objToNotify;

    void OnTriggerEnter(engine::Collider* other) override;

    void VisitRefs(engine::RefVisitor& v) override {
        v(colName);
        v(objToNotify);
    }
};

}  // namespace panels
