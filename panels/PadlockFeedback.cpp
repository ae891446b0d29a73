/*
 * Gives a padlock its two answers, opening and refusing. Opening animates a throwaway copy with
 * three parallel tweens and leaves the real lock image to its item, while refusing shakes the real
 * image in place.
 */
#include "panels/PadlockFeedback.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Tweens.h"
#include "panels/GameServices.h"
#include "panels/MyDestroyObject.h"
#include "panels/Shake.h"

namespace panels {

namespace {

constexpr float kOpeningSeconds = 0.25f;

}  // namespace

void OpenPadlock(core::LockUnlockItems* item) {
    if (!item) {
        return;
    }
    // Played before the lock image is checked, so an unlock is heard even when no padlock is
    // visible to animate.
    PlaySound(&core::SoundManager::PlayUnlockSound);
    engine::GameObject* lock = item->lock_image.get();
    if (!lock || !lock->activeInHierarchy()) {
        return;
    }
    engine::World& world = item->world();
    // The copy goes under the same parent as the lock, so hiding the lock itself does not hide the
    // animation.
    engine::GameObject* opening = world.Instantiate(lock, lock->parent(), false);
    opening->name = "LockOpening";
    // Growth starts from the lock's own scale rather than 1: a lock at 0.8 grows to 1.2.
    const engine::Vec3 scale = lock->transform.localScale;
    auto* grow = opening->AddComponent<engine::TweenScale>();
    grow->from = scale;
    grow->to = scale * 1.5f;
    auto* tilt = opening->AddComponent<engine::TweenRotation>();
    tilt->from = {0, 0, 0};
    tilt->to = {0, 0, -30};
    auto* fade = opening->AddComponent<engine::TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    for (engine::UITweener* tween :
         {static_cast<engine::UITweener*>(grow), static_cast<engine::UITweener*>(tilt),
          static_cast<engine::UITweener*>(fade)}) {
        tween->duration = kOpeningSeconds;
        tween->method = engine::UITweener::Method::EaseOut;
    }
    // The margin lets the tweens finish first: they take 0.25 s and the copy is removed after 0.3
    // s.
    opening->AddComponent<MyDestroyObject>()->destroyTime = kOpeningSeconds + 0.05f;
}

void ShakePadlock(core::LockUnlockItems* item) {
    engine::GameObject* lock = item ? item->lock_image.get() : nullptr;
    if (!lock) {
        return;
    }
    auto* shake = lock->GetComponent<Shake>();
    if (!shake) {
        shake = lock->AddComponent<Shake>();
    }
    // Switched off and on so that a tap during a running shake enables it afresh.
    shake->SetEnabled(false);
    shake->SetEnabled(true);
    panels::PlaySound(&core::SoundManager::PlayNotYetSound);
}

}  // namespace panels
