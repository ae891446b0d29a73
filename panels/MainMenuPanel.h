#pragma once

#include <string>

#include "core/BasePanel.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// The first screen: play, rate the game, the publisher's other games. Hides the cross-promotion at start.
//
// Scene: bind the buttons to PlayBtnClicked, RateUsBtnClicked and MorefunBtnClicked; set
// storeBundleIdentifier from the build settings. Optionally `quitDialog`, a hidden picture question shown by
// the back key before quitting, with its buttons bound to StayBtnClicked and QuitBtnClicked.
class MainMenuPanel : public core::BasePanel {
    ENGINE_COMPONENT(MainMenuPanel)
  public:
    MainMenuPanel() { state = core::GameState::MainMenu; }

    // Scene objects of a music control; the panel itself does not use them.
    engine::Ref<engine::GameObject> musicOn;
    engine::Ref<engine::GameObject> musicOff;
    // The application id under which the game is listed in the store (the rate link).
    std::string storeBundleIdentifier;
    engine::Ref<engine::GameObject> quitDialog;

    // Goes straight to meat shape selection (the bread panel is not on this road).
    void PlayBtnClicked();
    void RateUsBtnClicked();
    void MorefunBtnClicked();
    void StayBtnClicked();
    void QuitBtnClicked();

    // With a quit dialog, the back key shows it, or closes it when it is up; without one it quits.
    bool AllowQuit() override;

    void VisitRefs(engine::RefVisitor& v) override {
        v(musicOn);
        v(musicOff);
        v(quitDialog);
    }

  protected:
    void Start() override;
};

}  // namespace panels
