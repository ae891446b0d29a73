// The child-directed mode's prompt before a rewarded video: the locked item, a big play button and a close
// cross on a calm panel over a shaded game, no words.

#include "app/AdStrip.h"
#include "app/Scene.h"
#include "app/SceneKit.h"
#include "core/GameNavigationController.h"
#include "engine/render/Collider.h"
#include "engine/ui/TapSettle.h"
#include "panels/RewardPrompt.h"

using namespace panels;

using engine::Action;
using engine::GameObject;

namespace scene {
namespace {

// Over the screens and the library's canvases, under the grown-ups' pop-ups and the ad service's overlay.
constexpr int kPromptQueue = 3900;
constexpr int kPromptDepth = 30;
constexpr engine::Color kShade{0.1f, 0.06f, 0.04f, 0.55f};
constexpr float kItemSize = 180;

}  // namespace

void BuildRewardPrompt(engine::World& world) {
    GameObject* root = world.CreateObject("RewardPromptRoot");
    world.DontDestroyOnLoad(root);
    auto* prompt = root->AddComponent<RewardPrompt>();

    engine::UIPanel* panel = PanelRoot(root, "RewardPrompt", kPromptDepth, false);
    panel->renderQueue = kPromptQueue;
    GameObject* popUp = panel->gameObject();
    popUp->AddComponent<engine::TapSettle>();
    popUp->transform.localPosition = {ad_strip::kGameCentre.x, ad_strip::kGameCentre.y, 0};
    prompt->panel = popUp;
    // The shade over the game (not over the ad strip) keeps taps away from the screen below; a tap on it
    // closes nothing, so a stray tap does not cost the child the question.
    Solid(popUp, "Shade", 1280, 720 - static_cast<int>(ad_strip::kHeight), kShade, {0, 0}, 0)
        ->gameObject()
        ->AddComponent<engine::BoxCollider>();
    Picture(popUp, "Panel", "ql/message_panel", {0, 0}, 1);
    engine::UITexture* item = Picture(popUp, "Item", "ui/lock", {-150, -30}, 2);
    item->width = static_cast<int>(kItemSize);
    item->height = static_cast<int>(kItemSize);
    prompt->itemPicture = item;
    Picture(popUp, "ItemLock", "ui/lock", {-150 + kItemSize / 2 - 20, kItemSize / 2 - 50}, 3);
    PictureButton(popUp, "RewardPlayBtn", "ui/prompt_play", {150, -30}, 2,
                  Action::Bind<&RewardPrompt::PlayClicked>(prompt));
    FingerSized(PictureButton(popUp, "RewardCloseBtn", "ui/prompt_close", {330, 180}, 3,
                              Action::Bind<&RewardPrompt::CloseClicked>(prompt))
                    ->gameObject());

    GameObject* navigation = world.FindWithTag(core::GameNavigationController::kTag);
    if (auto* controller =
            navigation ? navigation->GetComponent<core::GameNavigationController>() : nullptr) {
        controller->backKeyTakers.emplace_back(
            [target = engine::Ref<RewardPrompt>(prompt)] { return target && target->BackKeyPressed(); });
    }
}

}  // namespace scene
