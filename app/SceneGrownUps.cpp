// The grown-ups' pop-ups of the child-directed mode: the parental gate and the parents' area. Calm panels
// over a dimmed game, plain text, a number pad with 100 px keys, a clear close button.

#include <algorithm>
#include <array>
#include <vector>

#include "app/AdStrip.h"
#include "app/Scene.h"
#include "app/SceneKit.h"
#include "core/GameNavigationController.h"
#include "engine/GameObject.h"
#include "engine/render/Collider.h"
#include "engine/ui/TapSettle.h"
#include "panels/ParentalGate.h"
#include "panels/ParentsArea.h"

using namespace core;
using namespace panels;

using engine::Action;
using engine::GameObject;

namespace scene {
namespace {

// Over the library's pop-ups, under the ad service's own overlay.
constexpr int kGrownUpsQueue = 4000;
constexpr engine::Color kText{0.16f, 0.2f, 0.26f, 1};
constexpr engine::Color kShade{0.05f, 0.06f, 0.08f, 0.72f};
constexpr float kKeyStep = 108;  // 100 px keys, 8 px apart
// Every tap area of the pop-ups is at least a finger's 96 px tall, however thin its picture.
constexpr float kTapHeight = 100;
constexpr float kRowStep = 100;

void TallTapArea(engine::UIButton* button) {
    auto* area = button->gameObject()->GetComponent<engine::BoxCollider>();
    auto* picture = button->gameObject()->GetComponent<engine::UITexture>();
    area->size = {static_cast<float>(picture->width),
                  std::max(kTapHeight, static_cast<float>(picture->height)), 0};
}

// Centred above the ad strip, where the banner never covers its controls; the shade covers the whole frame.
GameObject* DimmedPopUp(GameObject* parent, const std::string& name, int depth) {
    engine::UIPanel* root = PanelRoot(parent, name, depth, false);
    root->renderQueue = kGrownUpsQueue;
    GameObject* o = root->gameObject();
    o->AddComponent<engine::TapSettle>();  // the tap that opened it presses none of its keys
    o->transform.localPosition = {ad_strip::kGameCentre.x, ad_strip::kGameCentre.y, 0};
    // The shade also keeps taps away from the game below.
    Solid(o, "Shade", 1280, 720, kShade, {-ad_strip::kGameCentre.x, -ad_strip::kGameCentre.y}, 0)
        ->gameObject()
        ->AddComponent<engine::BoxCollider>();
    Picture(o, "Panel", "adult/panel", {0, 0}, 1);
    return o;
}

engine::UILabel* Text(GameObject* parent, const std::string& name, const std::string& text, int size,
                      engine::Vec2 at) {
    return Label(parent, name, text, size, at, 3, kText);
}

// Text of several lines, each centred on `at`'s x: a label of several lines is drawn as wide as the widest
// picture a label may have, its text at the left, far to the left of `at`.
void Lines(GameObject* parent, const std::string& name, const std::vector<std::string>& lines, int size,
           engine::Vec2 at) {
    GameObject* block = Node(parent, name, at);
    const float step = static_cast<float>(size) * 1.25f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float y = step * ((static_cast<float>(lines.size()) - 1) / 2 - static_cast<float>(i));
        Text(block, "Line" + std::to_string(i + 1), lines[i], size, {0, y});
    }
}

void Key(GameObject* pad, const std::string& name, const std::string& caption, engine::Vec2 at,
         Action onClick) {
    engine::UIButton* key = PictureButton(pad, name, "adult/key", at, 2, std::move(onClick));
    Text(key->gameObject(), "Caption", caption, 40, {0, 0});
}

ParentalGate* BuildGate(GameObject* root, unsigned seed) {
    GameObject* popUp = DimmedPopUp(root, "ParentalGatePopUp", 20);
    auto* gate = root->AddComponent<ParentalGate>();
    gate->seed = seed;
    gate->panel = popUp;
    gate->noteLabel = Text(popUp, "Note", "For grown-ups", 30, {-210, 210});
    PictureButton(popUp, "GateClose", "adult/close", {420, 248}, 3,
                  Action::Bind<&ParentalGate::CloseClicked>(gate));

    GameObject* asking = Node(popUp, "Asking", {0, 0});
    gate->askingView = asking;
    gate->questionLabel = Text(asking, "Question", "", 34, {-210, 110});
    gate->questionLabel->wrapWidth = 480;
    gate->answerLabel = Label(asking, "Answer", "_ _ _ _", 64, {-210, -10}, 3, kText);
    Lines(asking, "Hint", {"Type the number on the keys,", "then press OK."}, 28, {-210, -150});
    GameObject* pad = Node(asking, "Pad", {250, -20});
    gate->pad = pad;
    engine::Ref<ParentalGate> target = gate;
    gate->digitKeys.resize(GateRules::kKeys);
    for (int digit = 0; digit <= 9; ++digit) {
        // The gate moves the digits to new places for every question; these are the places.
        const int place = digit == 0 ? 10 : digit - 1;
        const int row = place / 3, column = digit == 0 ? 1 : place % 3;
        engine::UIButton* key = PictureButton(
            pad, "GateKey" + std::to_string(digit), "adult/key",
            {(static_cast<float>(column) - 1) * kKeyStep, (1.5f - static_cast<float>(row)) * kKeyStep}, 2,
            Action([target, digit] {
                if (target) {
                    target->DigitClicked(digit);
                }
            }));
        Text(key->gameObject(), "Caption", std::to_string(digit), 40, {0, 0});
        gate->digitKeys[static_cast<std::size_t>(digit)] = key->gameObject();
    }
    Key(pad, "GateErase", "Del", {-kKeyStep, -1.5f * kKeyStep},
        Action::Bind<&ParentalGate::EraseClicked>(gate));
    Key(pad, "GateOk", "OK", {kKeyStep, -1.5f * kKeyStep}, Action::Bind<&ParentalGate::OkClicked>(gate));

    // While the gate is shut: a padlock in a ring that shrinks to nothing as the time runs out.
    GameObject* locked = Node(popUp, "Locked", {0, -10}, false);
    gate->lockView = locked;
    gate->ring = Picture(locked, "Ring", "adult/ring", {0, 0}, 2)->gameObject();
    Picture(locked, "Padlock", "adult/lock", {0, 0}, 3);
    return gate;
}

engine::UITexture* SwitchRow(GameObject* panel, const std::string& name,
                             const std::vector<std::string>& caption, float y, Action onClick) {
    Lines(panel, name + "Label", caption, 30, {-120, y});
    engine::UIButton* button =
        PictureButton(panel, name, "adult/switch_off", {300, y}, 3, std::move(onClick));
    TallTapArea(button);
    return button->gameObject()->GetComponent<engine::UITexture>();
}

ParentsArea* BuildParentsArea(GameObject* root, ParentalGate* gate) {
    GameObject* popUp = DimmedPopUp(root, "ParentsAreaPopUp", 10);
    auto* area = root->AddComponent<ParentsArea>();
    area->gate = gate;
    area->panel = popUp;
    Text(popUp, "Title", "For parents", 40, {-120, 236});
    PictureButton(popUp, "ParentsClose", "adult/close", {420, 248}, 3,
                  Action::Bind<&ParentsArea::CloseClicked>(area));
    area->musicSwitch = SwitchRow(popUp, "MusicSwitch", {"Music"}, 1.5f * kRowStep,
                                  Action::Bind<&ParentsArea::MusicClicked>(area));
    area->soundSwitch = SwitchRow(popUp, "SoundSwitch", {"Sounds"}, 0.5f * kRowStep,
                                  Action::Bind<&ParentsArea::SoundClicked>(area));
    // No switch: for a game made for children no answer in here is a parent's verified consent.
    Lines(popUp, "AdsNote",
          {"A game for children shows only", "ads that are not chosen from", "anyone's data."}, 28,
          {-30, -1.2f * kRowStep});
    engine::UIButton* privacy = PictureButton(popUp, "PrivacyPolicyBtn", "adult/button_wide", {270, -252}, 3,
                                              Action::Bind<&ParentsArea::PrivacyClicked>(area));
    TallTapArea(privacy);
    Label(privacy->gameObject(), "Caption", "Privacy policy", 30, {0, 4}, 3, {1, 1, 1, 1});
    return area;
}

// The back key closes the top pop-up (the gate, which may stand over the area) instead of leaving a screen.
void TakeBackKey(engine::World& world, ParentalGate* gate, ParentsArea* area) {
    GameObject* navigation = world.FindWithTag(GameNavigationController::kTag);
    auto* controller = navigation ? navigation->GetComponent<GameNavigationController>() : nullptr;
    if (!controller) {
        return;
    }
    controller->backKeyTakers.emplace_back(
        [gate = engine::Ref<ParentalGate>(gate)] { return gate && gate->BackKeyPressed(); });
    controller->backKeyTakers.emplace_back(
        [area = engine::Ref<ParentsArea>(area)] { return area && area->BackKeyPressed(); });
}

}  // namespace

void BuildGrownUps(engine::World& world, const BuildSettings& settings) {
    GameObject* root = world.CreateObject("GrownUps");
    world.DontDestroyOnLoad(root);
    ParentalGate* gate = BuildGate(root, settings.gateSeed);
    ParentsArea* area = BuildParentsArea(root, gate);
    TakeBackKey(world, gate, area);
}

}  // namespace scene
