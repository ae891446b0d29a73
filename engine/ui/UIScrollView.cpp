/*
 * Turns pointer input into movement of a panel's contents. A press inside the clipped view starts
 * a drag, held frames shift the contents and update a smoothed velocity, and the release leaves
 * that velocity to a glide that later updates carry on. Both phases move through MoveRelative,
 * which keeps the object's position and its panel's clip offset in step.
 */
#include "engine/ui/UIScrollView.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIPanel.h"

namespace engine {

UIPanel* UIScrollView::panel() const {
    return GetComponent<UIPanel>();
}

// Position and clip offset change by opposite amounts, so their sum stays put: moving by (30, 0)
// lowers clipOffset.x by 30. An object without a panel is just moved.
void UIScrollView::MoveRelative(GameObject* panelObject, Vec3 delta) {
    panelObject->transform.localPosition = panelObject->transform.localPosition + delta;
    if (auto* p = panelObject->GetComponent<UIPanel>()) {
        p->clipOffset = p->clipOffset - Vec2{delta.x, delta.y};
    }
}

Vec2 UIScrollView::Constrain(Vec2 d) const {
    switch (movement) {
        case Movement::Horizontal:
            return {d.x, 0};
        case Movement::Vertical:
            return {0, d.y};
        case Movement::Unrestricted:
            return d;
        case Movement::Custom:
            return {d.x * customMovement.x, d.y * customMovement.y};
    }
    return d;
}

void UIScrollView::Update() {
    InputState& in = world().input();
    float dt = static_cast<float>(world().time().unscaledDeltaTime);
    Vec2 pointer = in.mousePosition();
    if (in.GetMouseButtonDown(0)) {
        // IsVisible gets a point measured from the screen's centre: at 1280 x 720 the pointer
        // (640, 360) becomes (0, 0).
        Vec3 ui{pointer.x - Screen::width() * 0.5f, pointer.y - Screen::height() * 0.5f, 0};
        UIPanel* p = panel();
        bool inside = p ? p->clipping == UIPanel::Clipping::Clip && p->IsVisible(ui) : false;
        if (inside) {
            dragging_ = true;
            lastPointer_ = pointer;
            velocity_ = {};
            if (auto* spring = GetComponent<SpringPanel>()) {
                spring->SetEnabled(false);
            }
        }
    }
    if (dragging_ && in.GetMouseButton(0)) {
        Vec2 delta = pointer - lastPointer_;
        lastPointer_ = pointer;
        // Screen pixels into the local units of the panel's parent.
        GameObject* parent = gameObject()->parent();
        Vec3 scale = parent ? parent->transform.lossyScale() : Vec3{1, 1, 1};
        // At a parent scale of 0.5, 10 pixels become 20 units. An axis of zero scale gets no
        // movement instead of a division by zero.
        delta = Constrain({scale.x != 0 ? delta.x / scale.x : 0, scale.y != 0 ? delta.y / scale.y : 0});
        MoveRelative({delta.x, delta.y, 0});
        if (dt > 0) {
            // Smoothed drag speed, so that one jittery frame does not decide the glide.
            Vec2 speed = delta * (1.0f / dt);
            // From rest, a steady 600 units per second gives 402 after one frame and about 535
            // after two.
            velocity_ = velocity_ * 0.33f + speed * 0.67f;
        }
    }
    if (dragging_ && (in.GetMouseButtonUp(0) || !in.GetMouseButton(0))) {
        dragging_ = false;
        if (dragEffect == DragEffect::None) {
            velocity_ = {};
        } else {
            // The default momentumAmount of 35 keeps the speed as it is; 70 would double it.
            velocity_ = velocity_ * (momentumAmount / 35.0f);
        }
        return;
    }
    if (!dragging_ && (velocity_.x != 0 || velocity_.y != 0)) {
        MoveRelative({velocity_.x * dt, velocity_.y * dt, 0});
        // The exponent makes the speed's decay depend on elapsed time, not on the number of
        // frames.
        velocity_ = velocity_ * std::exp(-dampenStrength * dt);
        // Decay alone only approaches zero, so a glide below 1 unit per second on both axes is
        // ended here.
        if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1) {
            velocity_ = {};
        }
    }
}

void UIScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

}  // namespace engine
