#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "core/BasePanel.h"
#include "core/GameState.h"
#include "core/GameStateEvent.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace core {

// Owns the screen panels: maps each GameState to its panel, keeps the navigation stack, shows the panel on
// top and hides the one it covers, raises GameStateChanged and handles the back key.
class GameNavigationController : public engine::Component {
    ENGINE_COMPONENT(GameNavigationController)
  public:
    enum class Mode : int {
        Prefabs = 0,  // panels are templates: showing clones one under "Camera", hiding destroys the copy
        Objects = 1,  // panels are scene objects: showing activates, hiding deactivates
    };

    static constexpr const char* kTag = "GameNavigationController";
    static constexpr const char* kCameraTag = "Camera";

    // The first active controller in the scene, found on first use (and again once it is destroyed).
    static GameNavigationController* Instance();
    static void SetInstance(GameNavigationController* controller);

    std::vector<engine::Ref<BasePanel>> panels;  // every panel (or template), in scene order
    Mode mode = Mode::Prefabs;
    std::unordered_map<GameState, engine::Ref<BasePanel>> panelsTable;
    std::vector<GameState> navigationStack;                               // the current state is at the back
    std::unordered_map<GameState, engine::Ref<BasePanel>> createdPanels;  // live copies in Prefabs mode
    GameState initialState = GameState::MainMenu;
    GameStateEvent GameStateChanged;
    // Asked in order before the back key pops a screen or asks to quit: something open over the screens
    // (a grown-ups' pop-up) closes itself and returns true, and the key does nothing else.
    std::vector<std::function<bool()>> backKeyTakers;

    void ChangeGameStateTo(GameState g);
    // Each of these logs an error and leaves the stack and the panels as they were when the move is
    // impossible: a state without a panel, a pop from the first screen, a target not on the stack.
    void PushPanel(GameState g);
    void PopMenu();
    void PopMenuToState(GameState g);
    // The current state; on an empty stack logs an error and returns initialState.
    GameState NavigationStackPeek() const;
    void PurgeNavigationStack();

    void VisitRefs(engine::RefVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    static inline engine::Ref<GameNavigationController> instance;

    BasePanel* GetMenuForState(GameState g) const;
    // The panel on screen for `g`: its live copy in Prefabs mode.
    BasePanel* ShownPanel(GameState g) const;
    void ShowPanel(BasePanel* panel);
    // A screen just shown hears no tap for a moment, so a quick second tap meant for the one before stays
    // there.
    static void Settle(BasePanel& panel);
    void HideMenu(BasePanel* panel);
    void HideAllPanels();
    void HandleGameStateChanged(GameState g);
    void RegisterPanels();
};

}  // namespace core
