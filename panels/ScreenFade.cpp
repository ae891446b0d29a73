#include "panels/ScreenFade.h"

#include "core/GameNavigationController.h"
#include "engine/render/Display.h"
#include "engine/ui/Tweens.h"

namespace panels {

void ScreenFade::Start() {
    if (core::GameNavigationController* navigation = core::GameNavigationController::Instance()) {
        subscription_ = navigation->GameStateChanged.Subscribe([this](core::GameState) { Begin(); });
    }
}

void ScreenFade::OnDestroy() {
    if (subscription_ == 0) {
        return;
    }
    if (core::GameNavigationController* navigation = core::GameNavigationController::Instance()) {
        navigation->GameStateChanged.Unsubscribe(subscription_);
    }
}

void ScreenFade::Begin() {
    engine::Display* display = engine::Display::Current();
    if (!picture || !display || display->frameWidth() <= 0) {
        return;
    }
    // The frame still holds the old screen: the change happens between two frames.
    frame_ = display->CaptureFrame();
    picture->SetTexture(frame_);
    engine::GameObject* o = picture->gameObject();
    o->SetActive(true);
    if (auto* fade = o->GetComponent<engine::TweenAlpha>()) {
        fade->duration = kSeconds;
        fade->ResetToBeginning();
        fade->SetEnabled(true);
        fade->PlayForward();
    }
}

void ScreenFade::End() {
    // The picture lets go of the old frame too: a whole frame of pixels is not kept for the next change.
    if (picture) {
        picture->gameObject()->SetActive(false);
        picture->SetTexture(nullptr);
    }
    frame_.reset();
}

}  // namespace panels
