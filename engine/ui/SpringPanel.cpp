/*
 * Drives an object towards a target a share of the remaining distance at a time. Begin reuses or
 * adds the component and enables it; Update then moves the object through UIScrollView until it
 * arrives.
 */
#include "engine/ui/SpringPanel.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/UIScrollView.h"

namespace engine {

SpringPanel* SpringPanel::Begin(GameObject* object, Vec3 target, float strength) {
    if (!object) {
        return nullptr;
    }
    auto* spring = object->GetComponent<SpringPanel>();
    if (!spring) {
        spring = object->AddComponent<SpringPanel>();
    }
    spring->target = target;
    spring->strength = strength;
    // Drops the callback of an earlier movement, so set onFinished after Begin returns.
    spring->onFinished = Action();
    spring->SetEnabled(true);
    return spring;
}

void SpringPanel::Update() {
    float dt = static_cast<float>(world().time().unscaledDeltaTime);
    Vec3 before = transform().localPosition;
    // Exponential approach: the share of the distance covered per second grows with the strength.
    float share = 1.0f - std::exp(-strength * dt);
    Vec3 after = before + (target - before) * share;
    Vec3 left = target - after;
    // Compares squared lengths: 1e-4 means closer than 0.01 units.
    bool arrived = left.x * left.x + left.y * left.y + left.z * left.z < 1e-4f;
    if (arrived) {
        after = target;
    }
    UIScrollView::MoveRelative(gameObject(), after - before);
    if (arrived) {
        // Disabled before the callback, so a callback that enables the spring again leaves it
        // running.
        SetEnabled(false);
        onFinished();
    }
}

}  // namespace engine
