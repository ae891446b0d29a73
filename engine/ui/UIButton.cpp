/*
 * Derives a button's state from its click area and pointer flags, and shows the matching sprite.
 * The pointer callbacks only set flags or run the actions; LateUpdate then applies the state, so a
 * change of any input shows without a notification. applied_ remembers the last name written to
 * the sprite.
 */
#include "engine/ui/UIButton.h"

#include "engine/GameObject.h"
#include "engine/render/Collider.h"
#include "engine/ui/UISprite.h"

namespace engine {

bool UIButton::isEnabled() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    auto* box = GetComponent<BoxCollider>();
    return box && box->enabled();
}

void UIButton::SetIsEnabled(bool enabled) {
    if (auto* box = GetComponent<BoxCollider>()) {
        box->SetEnabled(enabled);
    }
    ApplyState();
}

UIButton::State UIButton::state() const {
    // Disabled outranks pressed, and pressed outranks hover.
    if (!isEnabled()) {
        return State::Disabled;
    }
    if (pressed_) {
        return State::Pressed;
    }
    return hover_ ? State::Hover : State::Normal;
}

void UIButton::SetSprites(const std::string& sprite) {
    normalSprite = hoverSprite = pressedSprite = disabledSprite = sprite;
    ApplyState();
}

void UIButton::Click() {
    if (!isEnabled()) {
        return;
    }
    // Copy: a handler may change the list (or destroy this button).
    std::vector<Action> actions = onClick;
    // Read before the loop, since an action may destroy this button.
    GameObject* self = gameObject();
    for (const Action& a : actions) {
        a(self);
    }
}

void UIButton::VisitRefs(RefVisitor& v) {
    v(tweenTarget);
    for (Action& a : onClick) {
        a.VisitRefs(v);
    }
}

void UIButton::Start() {
    ApplyState();
}

void UIButton::LateUpdate() {
    ApplyState();
}

void UIButton::OnDisable() {
    // Pointer events skip disabled components, so a flag left set here could miss its reset and
    // show again once the button is enabled.
    hover_ = pressed_ = false;
}

UISprite* UIButton::Target() const {
    GameObject* target = tweenTarget ? tweenTarget.get() : gameObject();
    return target->GetComponent<UISprite>();
}

void UIButton::ApplyState() {
    const std::string* name = &normalSprite;
    switch (state()) {
        case State::Hover:
            name = &hoverSprite;
            break;
        case State::Pressed:
            name = &pressedSprite;
            break;
        case State::Disabled:
            name = &disabledSprite;
            break;
        case State::Normal:
            break;
    }
    // A state without its own sprite falls back to the normal one.
    if (name->empty()) {
        name = &normalSprite;
    }
    // Only on a change, so that code may set the sprite directly on a button without state sprites.
    if (name->empty() || *name == applied_) {
        return;
    }
    applied_ = *name;
    if (UISprite* sprite = Target()) {
        sprite->spriteName = *name;
    }
}

}  // namespace engine
