/*
 * Applies the value handed to each tween's OnUpdate by interpolating between `from` and `to` and
 * writing the result straight to the transform, widget or panel.
 */
#include "engine/ui/Tweens.h"

#include "engine/GameObject.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace engine {
namespace {

Vec3 LerpVec(Vec3 a, Vec3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

}  // namespace

void TweenScale::OnUpdate(float value, bool) {
    transform().localScale = LerpVec(from, to, value);
}

void TweenPosition::OnUpdate(float value, bool) {
    transform().localPosition = LerpVec(from, to, value);
}

void TweenRotation::OnUpdate(float value, bool) {
    transform().localRotationZ = Lerp(from.z, to.z, value);
}

// Keeps the result in value_ even when there is neither widget nor panel, so value() still follows
// the tween.
void TweenAlpha::OnUpdate(float value, bool) {
    value_ = Lerp(from, to, value);
    if (auto* widget = GetComponent<UIWidget>()) {
        widget->SetAlpha(value_);
    } else if (auto* panel = GetComponent<UIPanel>()) {
        panel->alpha = value_;
    }
}

}  // namespace engine
