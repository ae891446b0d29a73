#pragma once

#include "core/GameState.h"
#include "engine/Component.h"

namespace core {

// The base of every screen panel. The navigation controller shows and hides panels and calls the four
// hooks around each show and hide.
class BasePanel : public engine::Component {
    ENGINE_COMPONENT(BasePanel)
  public:
    GameState state = GameState::MainMenu;
    bool isPopup = false;  // a pop-up leaves the panel below it visible

    // Returns to the previous screen.
    virtual void BackBtnPressed();

    // The back key on the first screen: true lets the application quit at once; a panel that asks the
    // player first returns false.
    virtual bool AllowQuit() { return true; }

    virtual void MenuWillAppear() {}
    virtual void MenuDidAppear() {}
    virtual void MenuWillDisappear() {}
    virtual void MenuDidDisappear() {}
};

}  // namespace core
