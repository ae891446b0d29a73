/*
 * Builds the overlay menu by hand from buttons, tweens and sprites, clicks it through the buttons'
 * own click actions and reads the result after the animations have run. A click on the menu button
 * folds the others out and blocks the menu until toogleEnable is called, so the order of clicks,
 * waits and that call decides each outcome. The paused flag of the sound lives in the GameManager,
 * which all menus of one test share.
 */
#include <string>

#include "CoreFixture.h"
#include "core/BaseButtonsMenu.h"
#include "core/GameManager.h"
#include "engine/Action.h"
#include "engine/render/Collider.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"

using namespace core;

namespace {

using engine::GameObject;
using engine::TweenPosition;
using engine::TweenScale;
using engine::UIButton;
using engine::Vec3;

// The two ends of the fold tween, as local positions, and the scale at which the press tween
// stops.
constexpr Vec3 kFoldedIn{0, 0, 0};
constexpr Vec3 kFoldedOut{0, 120, 0};
constexpr Vec3 kPressed{1.2f, 1.2f, 1};

// The menu as a panel carries it: clickable buttons bound to the menu's handlers, with their tweens.
class OverlayMenu : public coretest::CoreFixture {
  protected:
    // The manager is made before any menu, so it is there when a menu starts and reads the sound
    // flag.
    OverlayMenu() {
        GameObject* holder = world.CreateObject("GameManager");
        holder->tag = GameManager::kTag;
        manager = holder->AddComponent<GameManager>();
    }

    // The handler is a template argument because Bind takes the member function at compile time;
    // the menu is the object it is called on. The menu pointer must therefore outlive the button's
    // clicks.
    template <auto Handler>
    GameObject* AddButton(GameObject* parent, const std::string& name, bool folds, BaseButtonsMenu* menu) {
        GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<engine::BoxCollider>()->size = {80, 80, 0};
        o->AddComponent<UIButton>()->onClick.push_back(engine::Action::Bind<Handler>(menu));
        auto* press = o->AddComponent<TweenScale>();
        press->to = kPressed;
        press->duration = 0.1f;
        // Both tweens begin switched off, so nothing moves until the menu starts them.
        press->SetEnabled(false);
        // The menu button gets no position tween: it stays in place while the other three fold.
        if (folds) {
            auto* fold = o->AddComponent<TweenPosition>();
            fold->from = kFoldedIn;
            fold->to = kFoldedOut;
            fold->duration = 0.25f;
            fold->SetEnabled(false);
        }
        return o;
    }

    BaseButtonsMenu* BuildMenu(bool backVisible = false, bool nextVisible = false) {
        GameObject* panel = world.CreateObject("Panel");
        GameObject* root = world.CreateObject("ButtonsMenu", panel);
        auto* menu = root->AddComponent<BaseButtonsMenu>();
        menu->isBackButtonVisible = backVisible;
        menu->isNextButtonVisible = nextVisible;
        menu->MenuButton = AddButton<&BaseButtonsMenu::OnMenuButtonClicked>(root, "Menu", false, menu);
        menu->HomeButton = AddButton<&BaseButtonsMenu::OnHomeButtonClicked>(root, "Home", true, menu);
        menu->ReplayButton = AddButton<&BaseButtonsMenu::OnReplayButtonClicked>(root, "Replay", true, menu);
        menu->SoundButton = AddButton<&BaseButtonsMenu::OnSoundButtonClicked>(root, "Sound", true, menu);
        // The picture is set both on the sprite and on the button, which keeps its own name for
        // each state.
        menu->SoundButton->AddComponent<engine::UISprite>()->spriteName = BaseButtonsMenu::kSoundOnSprite;
        menu->SoundButton->GetComponent<UIButton>()->SetSprites(BaseButtonsMenu::kSoundOnSprite);
        menu->backButton = world.CreateObject("Back", root);
        menu->nextButton = world.CreateObject("Next", root);
        // Stepped only after the flags and buttons are set, so the menu's first frame finds them
        // complete.
        world.Step();
        return menu;
    }

    static void Click(GameObject* button) { button->GetComponent<UIButton>()->Click(); }

    // Half a second outlasts the fold of 0.25 s and the press of 0.1 s, so positions and scales
    // are read at their end values.
    void Settle() { world.StepSeconds(0.5); }

    static void ExpectFolded(const BaseButtonsMenu& menu, Vec3 where) {
        for (GameObject* b : {menu.HomeButton.get(), menu.ReplayButton.get(), menu.SoundButton.get()}) {
            EXPECT_EQ(b->transform.localPosition, where) << b->name;
        }
    }

    static void ExpectSoundPicture(const BaseButtonsMenu& menu, const std::string& sprite) {
        EXPECT_EQ(menu.SoundButton->GetComponent<engine::UISprite>()->spriteName, sprite);
        const UIButton* button = menu.SoundButton->GetComponent<UIButton>();
        // The four state names are checked beside the visible sprite, because a name left behind
        // would bring the old picture back at the next hover or press.
        for (const std::string* state :
             {&button->normalSprite, &button->hoverSprite, &button->pressedSprite, &button->disabledSprite}) {
            EXPECT_EQ(*state, sprite);
        }
    }

    GameManager* manager = nullptr;
};

// The first click leaves isEnable false. The second is then dropped before it logs or moves
// anything, so the line is counted once and the buttons stay out.
TEST_F(OverlayMenu, ASecondMenuClickWithoutToogleEnableDoesNothing) {
    BaseButtonsMenu* menu = BuildMenu();
    Click(menu->MenuButton);
    Settle();
    EXPECT_TRUE(menu->isMenuExpanded);
    EXPECT_FALSE(menu->isEnable);
    ExpectFolded(*menu, kFoldedOut);
    EXPECT_EQ(menu->MenuButton->transform.localScale, kPressed);

    Click(menu->MenuButton);
    Settle();
    EXPECT_TRUE(menu->isMenuExpanded);
    ExpectFolded(*menu, kFoldedOut);
    EXPECT_EQ(log.Count("Menu Button Clicked"), 1);
}

TEST_F(OverlayMenu, ToogleEnableBetweenClicksFoldsOutAndInAgain) {
    BaseButtonsMenu* menu = BuildMenu();
    Click(menu->MenuButton);
    Settle();
    // Called after the fold has ended; it lifts the block that the first click set, so the second
    // click is accepted and folds the buttons back in.
    menu->toogleEnable();
    EXPECT_TRUE(menu->isEnable);
    Click(menu->MenuButton);
    Settle();
    EXPECT_FALSE(menu->isMenuExpanded);
    ExpectFolded(*menu, kFoldedIn);
    EXPECT_EQ(log.Count("Menu Button Clicked"), 2);
}

TEST_F(OverlayMenu, HomeAndReplayOnlyAnimateAndLog) {
    BaseButtonsMenu* menu = BuildMenu();
    struct Case {
        GameObject* button;
        const char* line;
    };
    const Case cases[] = {{menu->HomeButton, "Home Button Clicked"},
                          {menu->ReplayButton, "Replay Button Clicked"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A scale that the tween never passes through, so a press that started from the current
        // scale would show up in the check right after the click.
        c.button->transform.localScale = {3, 3, 3};
        Click(c.button);
        // The press starts from the tween's beginning, not from wherever the scale was.
        EXPECT_EQ(c.button->transform.localScale, (Vec3{1, 1, 1}));
        Settle();
        EXPECT_EQ(c.button->transform.localScale, kPressed);
        EXPECT_TRUE(log.Contains(c.line, engine::LogLevel::Info));
    }
    EXPECT_FALSE(menu->isMenuExpanded);
    // Unlike the menu button, these two neither block the menu nor change its fold state.
    EXPECT_TRUE(menu->isEnable);
    EXPECT_FALSE(manager->isSoundPaused);
}

TEST_F(OverlayMenu, TheSoundButtonTogglesTheFlagAndItsPictureInEveryState) {
    BaseButtonsMenu* menu = BuildMenu();
    Click(menu->SoundButton);
    EXPECT_TRUE(manager->isSoundPaused);
    ExpectSoundPicture(*menu, "button_mute");

    // Built while the sound is paused. No click reaches this menu, so the mute picture can only
    // come from the manager's flag.
    BaseButtonsMenu* later = BuildMenu();
    ExpectSoundPicture(*later, "button_mute");

    Click(menu->SoundButton);
    EXPECT_FALSE(manager->isSoundPaused);
    ExpectSoundPicture(*menu, "button_sound");
    // One frame is enough to leave scale 1 without depending on how far the 0.1 s press has come.
    world.Step();
    EXPECT_GT(menu->SoundButton->transform.localScale.x, 1.0f) << "the press animation runs";
}

// In the enabled round, disabling clears isMenuExpanded and the buttons end at 0; in the blocked
// round, the flag stays true and they remain at 120.
TEST_F(OverlayMenu, DisablingAFoldedOutMenuFoldsItInOnlyWhileItIsEnabled) {
    for (bool enabledAgain : {true, false}) {
        SCOPED_TRACE(enabledAgain ? "enabled" : "blocked");
        BaseButtonsMenu* menu = BuildMenu();
        Click(menu->MenuButton);
        Settle();
        if (enabledAgain) {
            menu->toogleEnable();
        }
        // The parent panel is switched off, not the menu itself, as happens when a whole screen is
        // hidden.
        GameObject* panel = menu->gameObject()->parent();
        panel->SetActive(false);
        EXPECT_EQ(menu->isMenuExpanded, !enabledAgain);
        panel->SetActive(true);
        // The check waits until the panel is active again and any movement has had time to finish.
        Settle();
        ExpectFolded(*menu, enabledAgain ? kFoldedIn : kFoldedOut);
    }
}

TEST_F(OverlayMenu, BackAndNextButtonsShowOnlyWhenTheirFlagIsSet) {
    struct Case {
        bool back, next;
    };
    // All four combinations, so that neither flag can act on the other's button.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.back) + std::to_string(c.next));
        BaseButtonsMenu* menu = BuildMenu(c.back, c.next);
        EXPECT_EQ(menu->backButton->activeSelf(), c.back);
        EXPECT_EQ(menu->nextButton->activeSelf(), c.next);

        // Shows the button whatever its flag says. Disabling the menu then puts both buttons back
        // to their flags, so the showing lasts only until the menu is next hidden.
        menu->showNextButton();
        EXPECT_TRUE(menu->nextButton->activeSelf());
        menu->gameObject()->SetActive(false);
        // activeSelf is read because the menu above is now off, which would make both buttons
        // inactive in the hierarchy whatever their own state.
        EXPECT_EQ(menu->nextButton->activeSelf(), c.next);
        EXPECT_EQ(menu->backButton->activeSelf(), c.back);
    }
}

}  // namespace
