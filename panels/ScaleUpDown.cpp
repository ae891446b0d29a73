/*
 * Keeps a pulse going as a chain of tweens: each half names a completion message, and
 * ReceiveMessage turns that message into the start of the other half.
 */
#include "panels/ScaleUpDown.h"

#include "engine/GameObject.h"

namespace panels {

void ScaleUpDown::OnEnable() {
    ht = engine::TweenOptions{};
    ToBig();
}

void ScaleUpDown::ToBig() {
    // Drops the previous half's settings before filling in this one's.
    ht.Clear();
    ht.scale = bigScale;
    ht.time = kHalfSeconds;
    ht.easeType = engine::EaseType::Linear;
    ht.onComplete = "ToBigDone";
    engine::ValueTween::ScaleTo(gameObject(), ht);
}

void ScaleUpDown::ToBigDone() {
    ToNormal();
}

void ScaleUpDown::ToNormal() {
    ht.Clear();
    ht.scale = normalScale;
    ht.time = kHalfSeconds;
    ht.easeType = engine::EaseType::Linear;
    ht.onComplete = "ToNormalDone";
    engine::ValueTween::ScaleTo(gameObject(), ht);
}

void ScaleUpDown::ToNormalDone() {
    ToBig();
}

// These words must match the onComplete names, or the pulse stops after one half.
bool ScaleUpDown::ReceiveMessage(std::string_view message) {
    if (message == "ToBigDone") {
        ToBigDone();
        return true;
    }
    if (message == "ToNormalDone") {
        ToNormalDone();
        return true;
    }
    return false;
}

}  // namespace panels
