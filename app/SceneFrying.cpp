#include "app/Scene.h"
#include "app/SceneEffects.h"
#include "app/SceneKit.h"
#include "app/SceneOverlayMenu.h"
#include "engine/GameObject.h"
#include "engine/render/Collider.h"
#include "engine/ui/Tweens.h"
#include "panels/Frying.h"
#include "panels/NotYet.h"
#include "panels/ScaleUpDown.h"

using namespace panels;

using engine::Action;
using engine::GameObject;

namespace scene {
namespace {

// The burner of the frying background is at (0, -150); the pan's floor sits over it.
constexpr engine::Vec2 kBurner{0, -150};
// The stove's switch, clear of the next button's hit area that comes beside it.
constexpr engine::Vec2 kSwitch{400, -240};

// A pulse that plays only once its step has made the object tappable.
void AddDormantPulse(GameObject* o) {
    // Call this after the object's scale is set, because both ends are taken from it: the meat
    // button at 0.8 swings between 0.8 and 0.896.
    auto* pulse = o->AddComponent<engine::TweenScale>();
    pulse->from = o->transform.localScale;
    pulse->to = o->transform.localScale * 1.12f;
    pulse->duration = 0.5f;
    pulse->style = engine::UITweener::Style::PingPong;
    pulse->SetEnabled(false);
}

void DisableClickArea(GameObject* o) {
    // Only the collider is switched off, so the picture stays visible but takes no taps. An object
    // without a collider is left alone.
    if (auto* collider = o->GetComponent<engine::BoxCollider>()) {
        collider->SetEnabled(false);
    }
}

}  // namespace

GameObject* BuildFrying(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "FryingPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<Frying>();
    Picture(o, "Background", "backgrounds/frying", {0, 0}, 0);

    GameObject* panBtn =
        PictureButton(o, "PanBtn", "frying/pan", {-400, -190}, 2, Action::Bind<&Frying::PanClicked>(panel))
            ->gameObject();
    panBtn->transform.localScale = {0.5f, 0.5f, 1};
    auto* panPulse = panBtn->AddComponent<ScaleUpDown>();
    panPulse->normalScale = {0.5f, 0.5f, 1};
    panPulse->bigScale = {0.45f, 0.45f, 1};

    // The pan's floor is 50 px left of and 18 px below its picture's centre.
    GameObject* pan =
        Picture(o, "Pan", "frying/pan", {kBurner.x + 50, kBurner.y + 18}, 2, false)->gameObject();
    GameObject* oil = Picture(o, "Oil", "frying/oil", kBurner, 3, false)->gameObject();
    GameObject* meat = Picture(o, "Meat", "meat/01", {kBurner.x, kBurner.y + 5}, 4, false)->gameObject();
    GameObject* meatBaked =
        Picture(o, "MeatBaked", "meat/01Baked", {kBurner.x, kBurner.y + 5}, 5, false)->gameObject();
    // The patty browns while it cooks.
    auto* browning = meatBaked->AddComponent<engine::TweenAlpha>();
    browning->from = 0;
    browning->to = 1;
    browning->duration = static_cast<float>(Frying::kCookingSeconds);
    browning->ignoreTimeScale = false;

    GameObject* oilBtn = PictureButton(o, "OilBtn", "frying/oil_bottle", {430, -20}, 3,
                                       Action::Bind<&Frying::OilClicked>(panel))
                             ->gameObject();
    DisableClickArea(oilBtn);
    AddDormantPulse(oilBtn);

    GameObject* offBtn = PictureButton(o, "OffBtn", "frying/switch_off", kSwitch, 3,
                                       Action::Bind<&Frying::OffBtnClicked>(panel))
                             ->gameObject();
    DisableClickArea(offBtn);
    FingerSized(offBtn);
    GameObject* onBtn = Picture(o, "OnBtn", "frying/switch_on", kSwitch, 3, false)->gameObject();

    GameObject* meatBtn =
        PictureButton(o, "MeatBtn", "meatBtn/01", {-460, 30}, 3, Action::Bind<&Frying::MeatClicked>(panel))
            ->gameObject();
    meatBtn->transform.localScale = {0.8f, 0.8f, 1};
    DisableClickArea(meatBtn);
    AddDormantPulse(meatBtn);

    GameObject* smoke = Animation(o, "Smoke", "smoke", 6, 8, {kBurner.x, kBurner.y + 170}, 6, false);
    GameObject* pointer =
        Picture(o, "Pointer", "fx/pointer", {kSwitch.x, kSwitch.y + 125}, 7, false)->gameObject();
    pointer->AddComponent<ScaleUpDown>();
    GameObject* particles = Sparkles(o, "Particles", {0, -60}, 8, 0, false);
    // Its picture ends above the bottom edge where a network banner shows with the mode off.
    GameObject* nextBtn = SpriteButton(o, "NextBtn", "button_next", {565, -210}, 8,
                                       Action::Bind<&Frying::NextBtnClicked>(panel), false)
                              ->gameObject();
    const auto* nextPulse = nextBtn->AddComponent<ScaleUpDown>();
    // A fingertip also at the small end of its pulse.
    FingerSized(nextBtn, kFingerTip / nextPulse->bigScale.x);
    FingerSized(SpriteButton(o, "BackBtn", "button_back", {-560, 280}, 8,
                             Action::Bind<&Frying::PrevBtnClicked>(panel))
                    ->gameObject());

    // Tapped before their turn, or again, the steps answer that it is not their turn.
    auto* notYet = o->AddComponent<NotYetTaps>();
    for (GameObject* step : {oilBtn, offBtn, onBtn, meatBtn, pan, meat}) {
        notYet->controls.emplace_back(step);
    }
    OverlayMenu(o);
    // The stove switch has the screen's own pointer.
    IdleHand(o, {panBtn, oilBtn, meatBtn, nextBtn});
    panel->panBtn = panBtn;
    panel->oilBtn = oilBtn;
    panel->meatBtn = meatBtn;
    panel->pan = pan;
    panel->oil = oil;
    panel->meat = meat;
    panel->meatBaked = meatBaked;
    panel->offBtn = offBtn;
    panel->onBtn = onBtn;
    panel->smoke = smoke;
    panel->pointer = pointer;
    panel->particles = particles;
    panel->nextBtn = nextBtn;
    return o;
}

}  // namespace scene
