#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// After a while without a tap, a pointing hand shows the next control to tap; any press or key hides it
// and starts the wait again. While the hand shows, nothing but it and the screen's slow pulses moves, so the
// World may be paced at kShownFrameRate, which those still show smoothly.
//
// Scene: on a panel; `hand` is a hidden picture (its fingertip at the bottom middle) that draws over the
// panel and takes no taps; `targets` lists the controls in order of preference.
class IdleHint : public engine::Component {
    ENGINE_COMPONENT(IdleHint)
  public:
    static constexpr double kIdleSeconds = 4;
    static constexpr int kShownFrameRate = 20;
    // Targets higher than this (UI units above the screen's centre) are pointed at from below.
    static constexpr float kPointUpAbove = 150;

    // The hand points at the first of these that is shown and can be tapped now (a click area, when the
    // object has one, is enabled).
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::Ref<engine::GameObject> hand;
    // From the target's centre to the hand's centre: the fingertip just touches the target's middle.
    engine::Vec2 handOffset{0, 85};

    // Puts `target` first, so that the hand points at it while it can be tapped (an item just unlocked).
    void Prefer(engine::GameObject* target);

    // The target the hand points at now; nullptr while it is hidden.
    engine::GameObject* pointedAt() const { return pointedAt_; }

    void VisitRefs(engine::RefVisitor& v) override {
        v(targets);
        v(hand);
    }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    engine::GameObject* NextTarget() const;
    void Hide();

    double lastActivity_ = 0;
    engine::GameObject* pointedAt_ = nullptr;
};

}  // namespace panels
