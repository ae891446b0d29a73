#include "panels/Shake.h"

#include <cmath>
#include <numbers>

#include "engine/Transform.h"
#include "engine/World.h"

namespace panels {

void Shake::OnEnable() {
    startedAt_ = world().time().time;
    restingAngle_ = transform().localRotationZ;
}

void Shake::OnDisable() {
    // Stopped mid-wobble (to start again, or with its object hidden): upright, so the next one starts there.
    if (startedAt_ >= 0) {
        transform().localRotationZ = restingAngle_;
        startedAt_ = -1;
    }
}

void Shake::Update() {
    const auto t = static_cast<float>(world().time().time - startedAt_);
    // Also catches a zero duration before the division below.
    if (t >= duration) {
        transform().localRotationZ = restingAngle_;
        SetEnabled(false);
        return;
    }
    // At 0.1 of 0.4 seconds this is 0.75, limiting a 14 degree swing to 10.5.
    const float fade = 1 - t / duration;
    transform().localRotationZ =
        restingAngle_ + amplitude * fade * std::sin(2 * std::numbers::pi_v<float> * frequency * t);
}

}  // namespace panels
