/*
 * Builds a corner menu of four buttons stacked on one spot and hands them to a BaseButtonsMenu
 * component on their common parent. Home, replay and sound each carry a position tween leading out
 * to the left, left disabled here, so building the menu moves nothing. Each of these three also
 * holds two click actions: the component's own handler first, then a local one that navigates or
 * plays sound. The local actions look up their singletons at the moment of the click, so the menu
 * can be built before those exist.
 */
#include "app/SceneOverlayMenu.h"

#include "app/SceneKit.h"
#include "core/BaseButtonsMenu.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Tweens.h"

using namespace core;

using engine::Action;
using engine::GameObject;

namespace scene {
namespace {

constexpr engine::Vec2 kMenuPosition{560, 285};
// One finger pitch per slot, so the spacing of the unfolded buttons follows the touch size used
// elsewhere.
constexpr float kFoldStep = kFingerPitch;
constexpr float kFoldSeconds = 0.25f;

void AddPressTween(GameObject* button) {
    auto* press = button->AddComponent<engine::TweenScale>();
    press->from = {0.85f, 0.85f, 1};
    press->to = {1, 1, 1};
    press->duration = 0.15f;
    // Stays off until something enables it; the end scale of 1 leaves the button at full size
    // after a press.
    press->SetEnabled(false);
}

GameObject* FoldingButton(GameObject* menu, const char* name, const char* sprite, int slot, Action onClick) {
    // Depth 20 keeps the folded button under the menu button, which has depth 21 at the same
    // position.
    GameObject* button =
        SpriteButton(menu, name, sprite, kMenuPosition, 20, std::move(onClick))->gameObject();
    FingerSized(button);
    auto* fold = button->AddComponent<engine::TweenPosition>();
    fold->from = {kMenuPosition.x, kMenuPosition.y, 0};
    // Slot 1 ends one step left of the menu button, slot 3 at x = 560 - 3 * kFoldStep; y stays
    // 285.
    fold->to = {kMenuPosition.x - kFoldStep * static_cast<float>(slot), kMenuPosition.y, 0};
    fold->duration = kFoldSeconds;
    fold->method = engine::UITweener::Method::EaseOut;
    fold->SetEnabled(false);
    AddPressTween(button);
    return button;
}

void GoBackTo(GameState state) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayButtonClickSound();
    }
    // Checked apart from the sound, so a missing SoundManager does not stop the navigation.
    if (GameNavigationController* nav = GameNavigationController::Instance()) {
        nav->PopMenuToState(state);
    }
}

// The picture has just been switched; the music follows it.
void FollowSoundPicture() {
    GameManager* game = GameManager::Instance();
    SoundManager* sound = SoundManager::Instance();
    if (!game || !sound) {
        return;
    }
    // The switch clicks either way: before the sound goes off, after it comes back.
    if (game->isSoundPaused) {
        sound->PlayButtonClickSound();
        sound->PlayMuteSound();
    } else {
        sound->PlayUnMuteSound();
        sound->PlayButtonClickSound();
    }
}

}  // namespace

void OverlayMenu(GameObject* panel) {
    GameObject* root = Node(panel, "ButtonsMenu");
    auto* menu = root->AddComponent<BaseButtonsMenu>();
    menu->HomeButton = FoldingButton(root, "HomeButton", "button_home", 1,
                                     Action::Bind<&BaseButtonsMenu::OnHomeButtonClicked>(menu));
    menu->HomeButton->GetComponent<engine::UIButton>()->onClick.push_back(
        Action([] { GoBackTo(GameState::MeatSelection); }));
    menu->ReplayButton = FoldingButton(root, "ReplayButton", "button_replay", 2,
                                       Action::Bind<&BaseButtonsMenu::OnReplayButtonClicked>(menu));
    menu->ReplayButton->GetComponent<engine::UIButton>()->onClick.push_back(
        Action([] { GoBackTo(GameState::MeatSelection); }));
    menu->SoundButton = FoldingButton(root, "SoundButton", "button_sound", 3,
                                      Action::Bind<&BaseButtonsMenu::OnSoundButtonClicked>(menu));
    // Must come after OnSoundButtonClicked, since FollowSoundPicture reads isSoundPaused as the
    // state already switched to.
    menu->SoundButton->GetComponent<engine::UIButton>()->onClick.push_back(Action(FollowSoundPicture));
    // The menu button works again once the fold has finished.
    menu->SoundButton->GetComponent<engine::TweenPosition>()->onFinished.push_back(
        Action::Bind<&BaseButtonsMenu::toogleEnable>(menu));
    GameObject* menuButton = SpriteButton(root, "MenuButton", "button_menu", kMenuPosition, 21,
                                          Action::Bind<&BaseButtonsMenu::OnMenuButtonClicked>(menu))
                                 ->gameObject();
    FingerSized(menuButton);
    AddPressTween(menuButton);
    menu->MenuButton = menuButton;
}

}  // namespace scene
