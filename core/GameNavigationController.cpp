/*
 * Moves the game between screens by keeping three things in step: navigationStack, the
 * GameStateChanged event and the panels on display. Start registers the panels and then pushes
 * initialState; from there PushPanel, PopMenu and PopMenuToState do the moving. Each checks that
 * the move is possible, hides what has to go, edits the stack, raises the event and shows the
 * panel of the new top. Panels are looked up in panelsTable, and in Prefabs mode ShowPanel and
 * HideMenu turn that entry into a live copy tracked in createdPanels.
 */
#include "core/GameNavigationController.h"

#include <algorithm>
#include <string>

#include "engine/Application.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/TapSettle.h"

namespace core {

namespace {

std::string StateText(GameState g) {
    return std::string(GameStateName(g));
}

}  // namespace

GameNavigationController* GameNavigationController::Instance() {
    if (!instance) {
        instance = engine::World::Current().FindObjectOfType<GameNavigationController>();
    }
    return instance;
}

void GameNavigationController::SetInstance(GameNavigationController* controller) {
    instance = controller;
}

void GameNavigationController::VisitRefs(engine::RefVisitor& v) {
    v(panels);
    for (auto& [state, panel] : panelsTable) {
        v(panel);
    }
    for (auto& [state, panel] : createdPanels) {
        v(panel);
    }
}

void GameNavigationController::Awake() {
    // The event always has at least this subscriber.
    GameStateChanged.Subscribe([self = engine::Ref<GameNavigationController>(this)](GameState g) {
        // The subscription is not removed when the controller goes, so the captured reference is
        // tested before use.
        if (self) {
            self->HandleGameStateChanged(g);
        }
    });
    // Counts on this object carrying kTag itself: a count of 1 is this controller alone, and 2
    // means another exists, so this one removes itself.
    if (world().FindGameObjectsWithTag(kTag).size() > 1) {
        world().Destroy(gameObject());
    } else {
        world().DontDestroyOnLoad(gameObject());
    }
}

void GameNavigationController::Start() {
    // Registration comes first because hiding and pushing both look panels up in panelsTable.
    RegisterPanels();
    navigationStack.clear();
    HideAllPanels();
    if (navigationStack.empty()) {
        PushPanel(initialState);
    } else {
        ShowPanel(GetMenuForState(NavigationStackPeek()));
    }
}

void GameNavigationController::Update() {
    if (!world().input().GetKeyDown(engine::Key::Escape)) {
        return;
    }
    for (const auto& takes : backKeyTakers) {
        if (takes && takes()) {
            return;
        }
    }
    // On the last screen the panel may refuse to quit; with no panel on display nothing refuses.
    // An empty stack takes the other branch, where PopMenu logs an error and changes nothing.
    if (navigationStack.size() == 1) {
        BasePanel* shown = ShownPanel(NavigationStackPeek());
        if (!shown || shown->AllowQuit()) {
            engine::Application::Quit();
        }
    } else {
        PopMenu();
    }
}

void GameNavigationController::RegisterPanels() {
    panelsTable.clear();
    createdPanels.clear();
    for (const auto& panel : panels) {
        if (!panel) {
            engine::Log::Error("GameNavigationController: a panel of the list is missing; it is skipped");
            continue;
        }
        engine::Log::Info("Creating Menu " + StateText(panel->state));
        // emplace keeps an existing entry, so the first panel listed for a state wins.
        if (!panelsTable.emplace(panel->state, panel).second) {
            // Kept off screen so that it never covers the registered one.
            engine::Log::Error("GameNavigationController: a second panel for state " +
                               StateText(panel->state) + " ('" + panel->gameObject()->name + "') is ignored");
            panel->gameObject()->SetActive(false);
            continue;
        }
        // Wakes the panel without starting it.
        panel->gameObject()->SetActive(true);
        // Registered panels end up inactive. ShowPanel relies on this: a clone of an inactive
        // template stays inactive until its MenuWillAppear has run.
        panel->gameObject()->SetActive(false);
    }
}

// Unlike GetMenuForState, gives null in Prefabs mode when the state has no live copy, so a caller
// does not mistake the template for the panel on display.
BasePanel* GameNavigationController::ShownPanel(GameState g) const {
    if (mode == Mode::Prefabs) {
        auto live = createdPanels.find(g);
        return live == createdPanels.end() ? nullptr : live->second.get();
    }
    return GetMenuForState(g);
}

BasePanel* GameNavigationController::GetMenuForState(GameState g) const {
    auto it = panelsTable.find(g);
    return it == panelsTable.end() ? nullptr : it->second.get();
}

// Only raises the event; the stack and the panels are the caller's job.
void GameNavigationController::ChangeGameStateTo(GameState g) {
    GameStateChanged.Invoke(g);
}

void GameNavigationController::HandleGameStateChanged(GameState) {}

void GameNavigationController::Settle(BasePanel& panel) {
    engine::GameObject* o = panel.gameObject();
    auto* settle = o->GetComponent<engine::TapSettle>();
    if (!settle) {
        settle = o->AddComponent<engine::TapSettle>();
    }
    settle->Restart();
}

// Takes the panelsTable entry. In Prefabs mode that is the template, which serves as source and
// key while the hooks run on the copy. The order is fixed: MenuWillAppear, activation, the tap
// pause, MenuDidAppear.
void GameNavigationController::ShowPanel(BasePanel* panel) {
    if (!panel) {
        return;
    }
    switch (mode) {
        case Mode::Objects:
            panel->MenuWillAppear();
            panel->gameObject()->SetActive(true);
            Settle(*panel);
            panel->MenuDidAppear();
            break;
        case Mode::Prefabs: {
            auto live = createdPanels.find(panel->state);
            // A live copy is found when the screen was never hidden, such as the one under a popup
            // that has just been popped. It is reused, and its appear hooks run again.
            if (live != createdPanels.end() && live->second) {
                BasePanel* copy = live->second.get();
                copy->MenuWillAppear();
                copy->gameObject()->SetActive(true);
                Settle(*copy);
                copy->MenuDidAppear();
                break;
            }
            engine::World& w = world();
            // Cloned at the root while inactive (the templates are), then placed under the camera keeping
            // its world position and rotation.
            BasePanel* copy = w.Instantiate(panel, nullptr, true);
            if (engine::GameObject* camera = w.FindWithTag(kCameraTag)) {
                copy->gameObject()->SetParent(camera, true);
            } else {
                engine::Log::Error("GameNavigationController: no object tagged \"Camera\"; '" +
                                   copy->gameObject()->name + "' stays at the root");
            }
            copy->transform().localScale = {1, 1, 1};
            copy->MenuWillAppear();
            copy->gameObject()->SetActive(true);
            Settle(*copy);
            copy->MenuDidAppear();
            // Recorded after the hooks, so while they run on a new copy ShownPanel still gives
            // null for this state. The assignment also replaces an entry whose copy was destroyed
            // elsewhere.
            createdPanels[panel->state] = copy;
            break;
        }
    }
}

void GameNavigationController::HideMenu(BasePanel* panel) {
    if (!panel) {
        return;
    }
    switch (mode) {
        case Mode::Objects:
            panel->MenuWillDisappear();
            panel->gameObject()->SetActive(false);
            panel->MenuDidDisappear();
            break;
        case Mode::Prefabs: {
            auto it = createdPanels.find(panel->state);
            // Nothing of this state is on display, so no hooks run.
            if (it == createdPanels.end()) {
                break;
            }
            BasePanel* copy = it->second.get();
            if (!copy) {
                createdPanels.erase(it);
                break;
            }
            copy->MenuWillDisappear();
            copy->gameObject()->SetActive(false);
            copy->MenuDidDisappear();
            // Erasing by key stays valid even if the hooks above changed the map, which could have
            // invalidated the iterator.
            createdPanels.erase(panel->state);
            world().Destroy(copy->gameObject());
            break;
        }
    }
}

void GameNavigationController::HideAllPanels() {
    // Walks panelsTable rather than createdPanels, because HideMenu erases from createdPanels.
    for (auto& [state, panel] : panelsTable) {
        HideMenu(panel.get());
    }
}

void GameNavigationController::PushPanel(GameState g) {
    BasePanel* panel = GetMenuForState(g);
    if (!SC_CHECK_LINE(
            panel, engine::LogLevel::Error,
            "PushPanel: no panel is registered for state " + StateText(g) + "; the screen stays as it is")) {
        return;
    }
    // A popup leaves the screen below it on display; any other panel replaces the current top. On
    // an empty stack there is nothing to hide.
    if (!panel->isPopup && !navigationStack.empty()) {
        HideMenu(GetMenuForState(NavigationStackPeek()));
    }
    navigationStack.push_back(g);
    // Subscribers run after the stack has changed but before the new panel is shown, so
    // NavigationStackPeek already gives them the new state.
    ChangeGameStateTo(g);
    ShowPanel(panel);
}

void GameNavigationController::PopMenu() {
    if (!SC_CHECK_LINE(navigationStack.size() >= 2, engine::LogLevel::Error,
                       "PopMenu: there is no screen to go back to; the screen stays as it is")) {
        return;
    }
    HideMenu(GetMenuForState(navigationStack.back()));
    navigationStack.pop_back();
    GameState top = navigationStack.back();
    ChangeGameStateTo(top);
    ShowPanel(GetMenuForState(top));
}

// Hides the panel of each state from the top down to and including the target, then shows the
// target anew. With states 1, 2, 3 on the stack and target 1, it hides 3, 2 and 1, leaves only 1
// and shows it. If the target is already on top, the stack stays the same but its panel is still
// hidden and shown again.
void GameNavigationController::PopMenuToState(GameState g) {
    if (!SC_CHECK_LINE(std::find(navigationStack.begin(), navigationStack.end(), g) != navigationStack.end(),
                       engine::LogLevel::Error,
                       "PopMenuToState: state " + StateText(g) +
                           " is not on the navigation stack; the screen stays as it is")) {
        return;
    }
    HideMenu(GetMenuForState(navigationStack.back()));
    // The check above guarantees a match before the stack runs empty. If the state occurs twice,
    // the loop stops at the one nearest the top.
    while (navigationStack.back() != g) {
        navigationStack.pop_back();
        HideMenu(GetMenuForState(navigationStack.back()));
    }
    ChangeGameStateTo(g);
    ShowPanel(GetMenuForState(g));
}

GameState GameNavigationController::NavigationStackPeek() const {
    if (!SC_CHECK_LINE(!navigationStack.empty(), engine::LogLevel::Error,
                       "NavigationStackPeek: the navigation stack is empty")) {
        return initialState;
    }
    return navigationStack.back();
}

// Forgets the history only: panels on display stay and no event is raised. The next PushPanel
// finds an empty stack and so hides nothing.
void GameNavigationController::PurgeNavigationStack() {
    navigationStack.clear();
}

}  // namespace core
