/*
 * Runs a panel's overlay buttons: an accepted tap on the menu button flips isMenuExpanded and
 * sends the home, replay and sound buttons out or back through their position tweens. That tap
 * also clears isEnable, which refuses further menu taps until toogleEnable() flips it again. The
 * sound flag lives in GameManager; this component only keeps the button's picture in step with it.
 * An absent button or tween just skips its step.
 */
#include "core/BaseButtonsMenu.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"

namespace core {

void BaseButtonsMenu::VisitRefs(engine::RefVisitor& v) {
    v(MenuButton);
    v(HomeButton);
    v(ReplayButton);
    v(SoundButton);
    v(backButton);
    v(nextButton);
}

void BaseButtonsMenu::Start() {
    isMenuExpanded = false;
    isEnable = true;
    HideButtonsNotShown();
    GameManager* manager = GameManager::Instance();
    if (manager && manager->isSoundPaused) {
        ShowSoundPicture(kSoundOffSprite);
    }
}

void BaseButtonsMenu::OnDisable() {
    if (isMenuExpanded) {
        OnMenuButtonClicked();
    }
    // showNextButton() leaves isNextButtonVisible alone, so a next button it revealed is hidden
    // again here unless that flag is set.
    HideButtonsNotShown();
}

// Only ever deactivates: a button whose flag is true keeps whatever active state it has.
void BaseButtonsMenu::HideButtonsNotShown() {
    if (!isBackButtonVisible && backButton) {
        backButton->SetActive(false);
    }
    if (!isNextButtonVisible && nextButton) {
        nextButton->SetActive(false);
    }
}

void BaseButtonsMenu::OnMenuButtonClicked() {
    SoundManager* sound = SoundManager::Instance();
    if (!isEnable) {
        // Still folding: the tap is heard, softly.
        if (sound) {
            sound->PlayNotYetSound();
        }
        return;
    }
    if (sound) {
        sound->PlayButtonClickSound();
    }
    isEnable = false;
    runScaleTween(MenuButton);
    // Flipped before the loop, so PlayFold gets the new state: from folded, false becomes true and
    // the three buttons move out.
    isMenuExpanded = !isMenuExpanded;
    for (engine::GameObject* button : {HomeButton.get(), ReplayButton.get(), SoundButton.get()}) {
        PlayFold(button, isMenuExpanded);
    }
    engine::Log::Info("Menu Button Clicked");
}

void BaseButtonsMenu::OnHomeButtonClicked() {
    runScaleTween(HomeButton);
    engine::Log::Info("Home Button Clicked");
}

void BaseButtonsMenu::OnReplayButtonClicked() {
    runScaleTween(ReplayButton);
    engine::Log::Info("Replay Button Clicked");
}

void BaseButtonsMenu::OnSoundButtonClicked() {
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        return;
    }
    manager->isSoundPaused = !manager->isSoundPaused;
    ShowSoundPicture(manager->isSoundPaused ? kSoundOffSprite : kSoundOnSprite);
    runScaleTween(SoundButton);
}

void BaseButtonsMenu::toogleEnable() {
    // A flip, not a set: one call after an accepted tap unblocks the menu button, a second would
    // block it again.
    isEnable = !isEnable;
}

void BaseButtonsMenu::showNextButton() {
    if (nextButton) {
        nextButton->SetActive(true);
    }
}

void BaseButtonsMenu::runScaleTween(engine::GameObject* button) {
    if (!button) {
        return;
    }
    if (auto* tween = button->GetComponent<engine::TweenScale>()) {
        // Rewound first, so a repeated tap replays the whole press animation.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

void BaseButtonsMenu::PlayFold(engine::GameObject* button, bool out) {
    if (!button) {
        return;
    }
    if (auto* tween = button->GetComponent<engine::TweenPosition>()) {
        tween->Play(out);
    }
}

void BaseButtonsMenu::ShowSoundPicture(const std::string& sprite) {
    if (!SoundButton) {
        return;
    }
    if (auto* widget = SoundButton->GetComponent<engine::UISprite>()) {
        widget->spriteName = sprite;
    }
    if (auto* button = SoundButton->GetComponent<engine::UIButton>()) {
        button->SetSprites(sprite);
    }
}

}  // namespace core
