#include "panels/LandingBounce.h"

#include <cmath>
#include <numbers>

#include "engine/Transform.h"
#include "engine/World.h"

namespace panels {

void LandingBounce::OnEnable() {
    // A copy of an object in mid-bounce, or one shown again in mid-bounce, knows its resting place: it is
    // put there at once instead of resting wherever the bounce had taken it.
    if (captured_) {
        Rest();
        return;
    }
    enabledAt_ = world().time().time;
    captured_ = false;
}

void LandingBounce::Update() {
    const auto t = static_cast<float>(world().time().time - enabledAt_) - delay;
    if (t < 0) {
        return;
    }
    // The resting place is where the object is once the delay is over (a drop tween may bring it there).
    if (!captured_) {
        restPosition_ = transform().localPosition;
        restScale_ = transform().localScale;
        captured_ = true;
    }
    engine::Vec3 position = restPosition_;
    engine::Vec3 scale = restScale_;
    if (t < dropSeconds) {
        const float left = 1 - t / dropSeconds;
        position.y += dropHeight * left * left;  // falling faster as it comes down
    } else if (t < dropSeconds + settleSeconds) {
        const float wave = std::sin(std::numbers::pi_v<float> * (t - dropSeconds) / settleSeconds);
        scale.y *= 1 - (1 - squash) * wave;
        scale.x *= 1 + (1 - squash) * 0.5f * wave;
        position.y += hopHeight * wave;
    } else {
        Rest();
        return;
    }
    transform().localPosition = position;
    transform().localScale = scale;
}

void LandingBounce::Rest() {
    transform().localPosition = restPosition_;
    transform().localScale = restScale_;
    captured_ = false;
    SetEnabled(false);
}

}  // namespace panels
