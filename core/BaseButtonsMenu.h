#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace core {

// The overlay button cluster of a panel: a menu button that folds the home, replay and sound buttons out
// and in, plus optional back and next buttons. The buttons' click events are bound to these operations.
class BaseButtonsMenu : public engine::Component {
    ENGINE_COMPONENT(BaseButtonsMenu)
  public:
    static constexpr const char* kSoundOnSprite = "button_sound";
    static constexpr const char* kSoundOffSprite = "button_mute";

    bool isMenuExpanded = false;
    bool isEnable = true;  // false blocks the menu button until toogleEnable()
    bool isNextButtonVisible = false;
    bool isBackButtonVisible = false;

    engine::Ref<engine::GameObject> MenuButton;    // carries a scale tween
    engine::Ref<engine::GameObject> HomeButton;    // position tween (folded in at its start) and scale tween
    engine::Ref<engine::GameObject> ReplayButton;  // as HomeButton
    engine::Ref<engine::GameObject> SoundButton;   // as HomeButton, plus a sprite and a button
    engine::Ref<engine::GameObject> backButton;
    engine::Ref<engine::GameObject> nextButton;

    void OnMenuButtonClicked();
    void OnHomeButtonClicked();
    void OnReplayButtonClicked();
    // Toggles GameManager's sound flag and the sound button's picture; mutes nothing.
    void OnSoundButtonClicked();
    void toogleEnable();
    void showNextButton();

    void VisitRefs(engine::RefVisitor& v) override;

  protected:
    void Start() override;
    void OnDisable() override;

  private:
    // Press animation: the button's scale tween from its beginning, forward.
    static void runScaleTween(engine::GameObject* button);
    static void PlayFold(engine::GameObject* button, bool out);
    // The same picture in every state of the sound button.
    void ShowSoundPicture(const std::string& sprite);
    void HideButtonsNotShown();
};

}  // namespace core
