/*
 * Drives the navigation controller through pushes, pops and back keys, and compares its stack, the
 * visible panels and the order of hooks and events. BuildScene makes the scene and empties the
 * journal; after that, panels and the GameStateChanged listener write into that one journal, so
 * their relative order can be checked. Hooks run inside the push or pop call, while destroyed
 * copies are gone only after a Step, which is why visibility is checked after stepping. The shared
 * tests run in both modes: Objects shows and hides the scene's own panels, Prefabs shows copies of
 * templates. Two further suites cover what holds in one mode only.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/BasePanel.h"
#include "core/GameNavigationController.h"
#include "engine/Input.h"

using namespace core;

namespace {

using engine::GameObject;
using engine::World;
using Mode = GameNavigationController::Mode;
using Journal = std::vector<std::string>;
using Stack = std::vector<GameState>;

// A panel that writes every hook call to a journal, e.g. "hide Frying" for MenuWillDisappear.
class RecordingPanel : public BasePanel {
    ENGINE_COMPONENT(RecordingPanel)
  public:
    // Points to the fixture's journal and is used without a null check. Copies made in Prefabs
    // mode write through it as well, so it has to be set on the template before the first panel is
    // shown.
    Journal* journal = nullptr;
    int taps = 0;  // panel state that a fresh copy does not carry over

    void MenuWillAppear() override { Note("show"); }
    void MenuDidAppear() override { Note("shown"); }
    void MenuWillDisappear() override { Note("hide"); }
    void MenuDidDisappear() override { Note("hidden"); }

  private:
    void Note(const char* hook) {
        journal->push_back(std::string(hook) + " " + std::string(GameStateName(state)));
    }
};

// The order matters: index 0 is the state the controller starts in, so pushing along the road
// begins at index 1. Index 2, Frying, is also its position in controller->panels.
const GameState kRoad[] = {GameState::MainMenu, GameState::MeatSelection, GameState::Frying,
                           GameState::Making, GameState::Toppings};

class Navigation : public coretest::CoreFixture, public ::testing::WithParamInterface<Mode> {
  protected:
    // The game scene: a camera, and the controller with one panel per state of the road (plus any extras).
    void BuildScene(const std::vector<GameState>& popups = {}, const std::vector<GameState>& extra = {}) {
        // Mode, panels and their states are all set inside the scene callback, so the controller
        // has them before the first Step.
        world.LoadScene([&](World& w) {
            camera = w.CreateObject("UI Root");
            camera->tag = GameNavigationController::kCameraTag;
            // A scale other than 1 makes it visible whether a panel copied under the camera takes
            // on its parent's scale or position.
            camera->transform.localScale = {0.5f, 0.5f, 1};
            GameObject* holder = w.CreateObject("Navigation");
            holder->tag = GameNavigationController::kTag;
            controller = holder->AddComponent<GameNavigationController>();
            controller->mode = GetParam();
            std::vector<GameState> states(std::begin(kRoad), std::end(kRoad));
            // Extra states follow the road's five, so the first extra panel has index 5. Naming a
            // road state again gives that state a second panel.
            states.insert(states.end(), extra.begin(), extra.end());
            for (GameState s : states) {
                // Objects mode uses the scene's own panels, under the camera; templates sit at the root.
                GameObject* o = w.CreateObject(std::string(GameStateName(s)) + "Panel",
                                               GetParam() == Mode::Objects ? camera : nullptr);
                auto* panel = o->AddComponent<RecordingPanel>();
                panel->state = s;
                panel->journal = &journal;
                panel->isPopup = std::find(popups.begin(), popups.end(), s) != popups.end();
                controller->panels.push_back(panel);
            }
        });
        // The listener writes to the same journal as the panels, which lets the tests check where
        // the event falls between the hide and show hooks.
        controller->GameStateChanged.Subscribe(
            [this](GameState g) { journal.push_back("event " + std::string(GameStateName(g))); });
        // The first Step lets the controller start and show the main menu. The journal is cleared
        // afterwards, so the tests see only what their own moves cause.
        world.Step();
        journal.clear();
    }

    // What the player sees: the active panels, in scene order.
    std::vector<GameState> Visible() const {
        std::vector<GameState> out;
        // Relies on FindObjectsOfType leaving out inactive objects, so hidden panels and templates
        // are not listed. In Prefabs mode, call it after a Step, once copies that were hidden are
        // gone.
        for (RecordingPanel* p : world.FindObjectsOfType<RecordingPanel>()) {
            out.push_back(p->state);
        }
        return out;
    }

    // Returns the first active panel of that state, or null if none is shown. In Prefabs mode this
    // is the copy on screen, not the template.
    RecordingPanel* Showing(GameState s) const {
        for (RecordingPanel* p : world.FindObjectsOfType<RecordingPanel>()) {
            if (p->state == s) {
                return p;
            }
        }
        return nullptr;
    }

    void PlayTheRoadToToppings() {
        // Starts at 1 because MainMenu is already on the stack. The four pushes follow one another
        // without a Step, so each must be complete when it returns.
        for (std::size_t i = 1; i < std::size(kRoad); ++i) {
            controller->PushPanel(kRoad[i]);
        }
        world.Step();
    }

    // The key is only queued here and takes effect in the Step, so one call is one press.
    void PressBack() {
        world.input().Queue({engine::InputEvent::Type::KeyDown, {}, 0, engine::Key::Escape});
        world.Step();
    }

    Journal journal;
    GameObject* camera = nullptr;
    GameNavigationController* controller = nullptr;
};

// Each TEST_P of Navigation runs once per mode, and the mode's name is added to the test's name.
INSTANTIATE_TEST_SUITE_P(BothModes, Navigation, ::testing::Values(Mode::Objects, Mode::Prefabs),
                         [](const auto& info) {
                             return info.param == Mode::Objects ? "Objects" : "Prefabs";
                         });

TEST_P(Navigation, StartRegistersEveryPanelInOrderAndShowsOnlyTheMainMenu) {
    BuildScene();
    EXPECT_EQ(controller->navigationStack, Stack{GameState::MainMenu});
    EXPECT_EQ(Visible(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_EQ(GameNavigationController::Instance(), controller);
    std::vector<std::string> creating;
    for (const auto& e : log.entries()) {
        // rfind with position 0 can match only at the very start, so this is a test for a prefix.
        if (e.message.rfind("Creating Menu ", 0) == 0) {
            creating.push_back(e.message);
        }
    }
    EXPECT_EQ(creating, (std::vector<std::string>{"Creating Menu MainMenu", "Creating Menu MeatSelection",
                                                  "Creating Menu Frying", "Creating Menu Making",
                                                  "Creating Menu Toppings"}));
}

TEST_P(Navigation, EachPushHidesTheCoveredPanelBeforeRaisingTheEventAndShowingTheNewOne) {
    BuildScene();
    controller->PushPanel(GameState::MeatSelection);
    // There is no Step before this check, so all five entries must be made during the push itself.
    // Listeners of the event can rely on the old panel being hidden and the new one not yet shown.
    EXPECT_EQ(journal, (Journal{"hide MainMenu", "hidden MainMenu", "event MeatSelection",
                                "show MeatSelection", "shown MeatSelection"}));
    journal.clear();
    controller->PushPanel(GameState::Frying);
    controller->PushPanel(GameState::Making);
    controller->PushPanel(GameState::Toppings);
    world.Step();
    EXPECT_EQ(controller->navigationStack, Stack(std::begin(kRoad), std::end(kRoad)));
    EXPECT_EQ(Visible(), std::vector<GameState>{GameState::Toppings});
    EXPECT_EQ(controller->NavigationStackPeek(), GameState::Toppings);
}

TEST_P(Navigation, HomeFromToppingsHidesDownToTheTargetAndShowsItAgain) {
    BuildScene();
    PlayTheRoadToToppings();
    journal.clear();
    controller->PopMenuToState(GameState::MeatSelection);
    EXPECT_EQ(controller->navigationStack, (Stack{GameState::MainMenu, GameState::MeatSelection}));
    // Covered panels are inactive objects in Objects mode, but have no copy left in Prefabs mode.
    Journal expected =
        GetParam() == Mode::Objects
            ? Journal{"hide Toppings", "hidden Toppings", "hide Making",        "hidden Making",
                      "hide Frying",   "hidden Frying",   "hide MeatSelection", "hidden MeatSelection"}
            : Journal{"hide Toppings", "hidden Toppings"};
    // The ending is the same in both modes: the event comes once, for the target alone, and the
    // states passed on the way raise none.
    expected.insert(expected.end(), {"event MeatSelection", "show MeatSelection", "shown MeatSelection"});
    EXPECT_EQ(journal, expected);
    world.Step();
    EXPECT_EQ(Visible(), std::vector<GameState>{GameState::MeatSelection});
}

TEST_P(Navigation, EveryPreviousButtonOfTheRoadLandsOnItsScreen) {
    struct Case {
        GameState from;
        GameState target;
        Stack after;
    };
    const Case cases[] = {
        {GameState::MeatSelection, GameState::MainMenu, {GameState::MainMenu}},
        {GameState::Frying, GameState::MeatSelection, {GameState::MainMenu, GameState::MeatSelection}},
        {GameState::Making,
         GameState::Frying,
         {GameState::MainMenu, GameState::MeatSelection, GameState::Frying}},
        {GameState::Toppings,
         GameState::Making,
         {GameState::MainMenu, GameState::MeatSelection, GameState::Frying, GameState::Making}},
    };
    BuildScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GameStateName(c.from)));
        // Pushes until from is on top. For Making, i = 1, 2 and 3 push MeatSelection, Frying and
        // Making, and at i = 4 the entry kRoad[3] is Making, so the loop stops after three pushes.
        for (std::size_t i = 1; kRoad[i - 1] != c.from; ++i) {
            controller->PushPanel(kRoad[i]);
        }
        controller->PopMenuToState(c.target);
        world.Step();
        EXPECT_EQ(controller->navigationStack, c.after);
        EXPECT_EQ(Visible(), std::vector<GameState>{c.target});
        // Brings the stack back to MainMenu alone, which the push loop of the next case needs.
        // After the first case it is already there, and the call just reloads the menu.
        controller->PopMenuToState(GameState::MainMenu);
    }
}

TEST_P(Navigation, PopMenuToTheCurrentStateReloadsItsPanel) {
    BuildScene();
    controller->PushPanel(GameState::MeatSelection);
    journal.clear();
    // The target is already on top, so nothing leaves the stack, yet the panel goes through a full
    // hide and show. Such a pop is a reload and not an error.
    controller->PopMenuToState(GameState::MeatSelection);
    EXPECT_EQ(controller->navigationStack, (Stack{GameState::MainMenu, GameState::MeatSelection}));
    EXPECT_EQ(journal, (Journal{"hide MeatSelection", "hidden MeatSelection", "event MeatSelection",
                                "show MeatSelection", "shown MeatSelection"}));
}

TEST_P(Navigation, BackKeyQuitsOnTheFirstScreenAndPopsOneScreenDeeper) {
    BuildScene();
    controller->PushPanel(GameState::MeatSelection);
    controller->PushPanel(GameState::Frying);
    // The stack holds three states here, so two presses pop down to MainMenu and only the third
    // asks to quit. That last press leaves MainMenu on the stack.
    PressBack();
    EXPECT_EQ(controller->navigationStack, (Stack{GameState::MainMenu, GameState::MeatSelection}));
    EXPECT_EQ(Visible(), std::vector<GameState>{GameState::MeatSelection});
    PressBack();
    EXPECT_EQ(controller->navigationStack, Stack{GameState::MainMenu});
    EXPECT_EQ(Visible(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_FALSE(world.quitRequested());
    PressBack();
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(controller->navigationStack, Stack{GameState::MainMenu});
}

TEST_P(Navigation, SomethingOpenOverTheScreensTakesTheBackKeyFirst) {
    BuildScene();
    controller->PushPanel(GameState::MeatSelection);
    std::vector<std::string> asked;
    bool popUpOpen = true;
    // Takers are asked in the order they were added, and the first to return true ends the search.
    // This one takes the first press and then reports itself closed, so the second press reaches
    // the other taker and then the controller. The lambdas hold references to locals, so the keys
    // have to be pressed while those are alive.
    controller->backKeyTakers.emplace_back([&] {
        asked.push_back("pop-up");
        const bool took = popUpOpen;
        popUpOpen = false;
        return took;
    });
    controller->backKeyTakers.emplace_back([&] {
        asked.push_back("second");
        return false;
    });
    PressBack();
    EXPECT_EQ(asked, std::vector<std::string>{"pop-up"}) << "a taken key goes no further";
    EXPECT_EQ(controller->navigationStack, (Stack{GameState::MainMenu, GameState::MeatSelection}));
    asked.clear();
    PressBack();
    EXPECT_EQ(asked, (std::vector<std::string>{"pop-up", "second"}));
    EXPECT_EQ(controller->navigationStack, Stack{GameState::MainMenu})
        << "a key nobody takes pops the screen";
    asked.clear();
    // A Step with no key queued, to show that takers are not asked on each frame.
    world.Step();
    EXPECT_TRUE(asked.empty()) << "asked only when the key is pressed";
    EXPECT_FALSE(world.quitRequested());
}

TEST_P(Navigation, APopupLeavesThePanelBelowVisibleAndPoppingItShowsThatPanelAgain) {
    BuildScene({GameState::BreadSelection}, {GameState::BreadSelection});
    controller->PushPanel(GameState::MeatSelection);
    world.Step();
    RecordingPanel* below = Showing(GameState::MeatSelection);
    // A marker for the panel object: a new copy would start with 0 taps, so finding 3 at the end
    // shows that the same panel stayed alive below the popup.
    below->taps = 3;
    journal.clear();
    controller->PushPanel(GameState::BreadSelection);
    // No hide entries come first, unlike an ordinary push, because a popup does not cover the
    // panel below.
    EXPECT_EQ(journal, (Journal{"event BreadSelection", "show BreadSelection", "shown BreadSelection"}));
    world.Step();
    EXPECT_EQ(Visible().size(), 2u);
    journal.clear();
    Showing(GameState::BreadSelection)->BackBtnPressed();
    // MeatSelection was never hidden, yet it still gets both show hooks. Code in these hooks
    // therefore has to bear being called twice without a hide in between.
    EXPECT_EQ(journal, (Journal{"hide BreadSelection", "hidden BreadSelection", "event MeatSelection",
                                "show MeatSelection", "shown MeatSelection"}));
    world.Step();
    EXPECT_EQ(Visible(), std::vector<GameState>{GameState::MeatSelection});
    // Holds in Prefabs mode too, since the copy below a popup is neither destroyed nor made again.
    EXPECT_EQ(Showing(GameState::MeatSelection), below);
    EXPECT_EQ(below->taps, 3);
}

TEST_P(Navigation, ImpossibleMovesLogAnErrorAndLeaveTheScreensAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void()> move;
        const char* error;
    };
    BuildScene();
    // Each case starts from MainMenu alone: nothing lies below it to pop to, Frying was never
    // pushed, and BuildScene made no panel for FinalScene.
    const Case cases[] = {
        {"back button on the first screen", [&] { Showing(GameState::MainMenu)->BackBtnPressed(); },
         "PopMenu"},
        {"pop to a state not on the stack", [&] { controller->PopMenuToState(GameState::Frying); },
         "PopMenuToState"},
        {"push of a state without a panel", [&] { controller->PushPanel(GameState::FinalScene); },
         "PushPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        journal.clear();
        c.move();
        world.Step();
        EXPECT_TRUE(log.Contains(c.error, engine::LogLevel::Error));
        EXPECT_EQ(controller->navigationStack, Stack{GameState::MainMenu});
        EXPECT_EQ(Visible(), std::vector<GameState>{GameState::MainMenu});
        // Neither a hook nor an event may run, so a move has to be checked before the current
        // panel is hidden. Otherwise a refused push would leave the screen empty.
        EXPECT_TRUE(journal.empty());
    }
}

TEST_P(Navigation, ASecondPanelForTheSameStateIsRejectedAtRegistration) {
    BuildScene({}, {GameState::Frying});
    EXPECT_TRUE(log.Contains("a second panel for state Frying", engine::LogLevel::Error));
    // The creating message appears twice although the second panel is refused, so it is logged
    // before the check for a duplicate.
    EXPECT_EQ(log.Count("Creating Menu Frying"), 2);
    controller->PushPanel(GameState::MeatSelection);
    controller->PushPanel(GameState::Frying);
    world.Step();
    ASSERT_EQ(Visible(), std::vector<GameState>{GameState::Frying});
    // Index 2 is the road's own Frying panel and index 5 the extra one; the one registered first
    // keeps the state.
    EXPECT_EQ(controller->panelsTable.at(GameState::Frying), controller->panels[2]);
}

TEST_P(Navigation, ALaterControllerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    BuildScene();
    engine::Ref<GameNavigationController> later;
    world.LoadScene([&](World& w) {
        GameObject* o = w.CreateObject("Navigation");
        o->tag = GameNavigationController::kTag;
        later = o->AddComponent<GameNavigationController>();
    });
    // The later controller is gone after this Step, which the Ref shows by turning false. The
    // first one must keep its stack, not start again.
    world.Step();
    EXPECT_FALSE(later);
    EXPECT_EQ(GameNavigationController::Instance(), controller);
    EXPECT_EQ(world.FindObjectsOfType<GameNavigationController>().size(), 1u);
    EXPECT_EQ(controller->navigationStack, Stack{GameState::MainMenu});
}

using ObjectsMode = Navigation;
// ObjectsMode is another name for the same fixture. Tests declared under it form a suite of their
// own, which is run with Objects only, so the Prefabs run never meets them.
INSTANTIATE_TEST_SUITE_P(Objects, ObjectsMode, ::testing::Values(Mode::Objects));

TEST_P(ObjectsMode, PanelsAreTheScenesOwnObjectsAndKeepWhatTheyHeld) {
    BuildScene();
    // The cast holds because BuildScene puts nothing but RecordingPanels into controller->panels.
    auto* meat = static_cast<RecordingPanel*>(controller->panelsTable.at(GameState::MeatSelection).get());
    controller->PushPanel(GameState::MeatSelection);
    EXPECT_TRUE(meat->gameObject()->activeSelf());
    // Set while the panel is shown; hiding only deactivates the object, so the value is still
    // there when it is pushed again.
    meat->taps = 4;
    controller->PopMenuToState(GameState::MainMenu);
    EXPECT_FALSE(meat->gameObject()->activeSelf());
    controller->PushPanel(GameState::MeatSelection);
    world.Step();
    EXPECT_EQ(Showing(GameState::MeatSelection), meat);
    EXPECT_EQ(meat->taps, 4);
}

using PrefabsMode = Navigation;
// Runs the tests under this name with Prefabs only, where createdPanels and the templates come
// into play.
INSTANTIATE_TEST_SUITE_P(Prefabs, PrefabsMode, ::testing::Values(Mode::Prefabs));

TEST_P(PrefabsMode, ShowingClonesTheTemplateUnderTheCameraAndHidingDestroysTheCopy) {
    BuildScene();
    BasePanel* tmpl = controller->panelsTable.at(GameState::MeatSelection);
    // The template gets an odd scale and place before it is shown, so the copy reveals which of
    // the two it keeps.
    tmpl->transform().localScale = {2, 2, 1};
    tmpl->transform().localPosition = {40, -20, 0};
    controller->PushPanel(GameState::MeatSelection);
    RecordingPanel* copy = Showing(GameState::MeatSelection);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tmpl);
    EXPECT_FALSE(tmpl->gameObject()->activeSelf());
    EXPECT_EQ(copy->gameObject()->name, "MeatSelectionPanel(Clone)");
    EXPECT_EQ(copy->gameObject()->parent(), camera);
    // The copy's local scale is set to 1, so the template's 2 is not carried over. Its position
    // still equals the template's {40, -20, 0}, although the camera above it is scaled by 0.5.
    EXPECT_EQ(copy->transform().localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(copy->transform().position(), (engine::Vec3{40, -20, 0}));
    EXPECT_EQ(controller->createdPanels.at(GameState::MeatSelection), copy);

    copy->taps = 4;
    engine::Ref<RecordingPanel> first = copy;
    controller->PopMenuToState(GameState::MainMenu);
    // The entry leaves createdPanels during the pop, while the object itself is checked only after
    // the Step. Code that needs the current copy should look it up there and not keep an old
    // pointer.
    EXPECT_EQ(controller->createdPanels.count(GameState::MeatSelection), 0u);
    world.Step();
    EXPECT_FALSE(first);
    controller->PushPanel(GameState::MeatSelection);
    world.Step();
    RecordingPanel* fresh = Showing(GameState::MeatSelection);
    ASSERT_NE(fresh, nullptr);
    // The taps counted on the destroyed copy are lost, because the new copy is made from the
    // template, whose count is still 0. State that has to outlast a hide must live outside the
    // panel in this mode.
    EXPECT_EQ(fresh->taps, 0);
    EXPECT_EQ(world.FindObjectsOfType<RecordingPanel>().size(), 1u);
}

}  // namespace
