/*
 * Shows a pointing hand on the first tappable target once the player has been idle for
 * kIdleSeconds. Update runs the whole cycle: a press resets lastActivity_ and hides the hand,
 * otherwise the target is chosen afresh each frame, so the hand moves on when a control is hidden
 * or disabled. OnEnable restarts the wait.
 */
#include "panels/IdleHint.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "engine/render/Collider.h"

namespace panels {

namespace {

bool PressedThisFrame(const engine::InputState& input) {
    if (input.GetMouseButtonDown(0) || input.GetKeyDown(engine::Key::Escape)) {
        return true;
    }
    // Any finger counts, not only the first, but only in the frame it lands; a finger held down
    // does not restart the wait.
    for (int i = 0; i < input.touchCount(); ++i) {
        if (input.GetTouch(i).phase == engine::TouchPhase::Began) {
            return true;
        }
    }
    return false;
}

bool Tappable(const engine::GameObject* o) {
    if (!o || !o->activeInHierarchy() || o->isDestroyPending()) {
        return false;
    }
    const auto* area = o->GetComponent<engine::BoxCollider>();
    // An object without a BoxCollider counts as tappable; one with a disabled collider does not.
    return !area || area->enabled();
}

}  // namespace

void IdleHint::OnEnable() {
    lastActivity_ = world().time().time;
    Hide();
}

void IdleHint::Update() {
    const double now = world().time().time;
    if (PressedThisFrame(world().input())) {
        lastActivity_ = now;
        Hide();
        return;
    }
    if (now - lastActivity_ < kIdleSeconds) {
        return;
    }
    engine::GameObject* target = NextTarget();
    if (!target || !hand) {
        Hide();
        return;
    }
    pointedAt_ = target;
    // Near the top of the screen the hand would leave it: it points up at the target from below instead.
    const engine::Vec3 centre = target->transform.position();
    // With an offset of 85, a target at y 100 gets the hand at 185; one at y 200 gets it at 115,
    // turned by 180 degrees.
    const float flip = centre.y > kPointUpAbove ? -1.0f : 1.0f;
    hand->transform.SetPosition({centre.x + handOffset.x, centre.y + flip * handOffset.y, centre.z});
    hand->transform.localRotationZ = flip < 0 ? 180.0f : 0.0f;
    if (!hand->activeSelf()) {
        hand->SetActive(true);
    }
    world().AllowFrameRate(kShownFrameRate);
}

void IdleHint::Prefer(engine::GameObject* target) {
    if (!target) {
        return;
    }
    // Removes earlier entries for the target first, so repeated calls do not fill the list with
    // duplicates.
    std::erase_if(targets, [&](const engine::Ref<engine::GameObject>& t) { return t.get() == target; });
    targets.insert(targets.begin(), engine::Ref<engine::GameObject>(target));
}

engine::GameObject* IdleHint::NextTarget() const {
    for (const auto& target : targets) {
        if (Tappable(target.get())) {
            return target.get();
        }
    }
    return nullptr;
}

void IdleHint::Hide() {
    pointedAt_ = nullptr;
    if (hand && hand->activeSelf()) {
        hand->SetActive(false);
    }
}

}  // namespace panels
