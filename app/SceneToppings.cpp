#include "app/Scene.h"
#include "app/SceneEffects.h"
#include "app/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/render/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Tweens.h"
#include "paint/EatingPaint.h"
#include "panels/DrinkSip.h"
#include "panels/EatenUpCelebration.h"
#include "panels/ScaleUpDown.h"
#include "panels/Toppings.h"

using namespace paint;
using namespace panels;

using engine::Action;
using engine::GameObject;

namespace scene {
namespace {

// The canvas draws over the screen's own pictures (the snapshot covers them exactly) and under the
// buttons that eating shows.
constexpr int kCanvasQueue = 3050;
constexpr int kOverCanvasQueue = 3100;
// Bites are aimed at the canvas alone.
constexpr int kCanvasLayer = 8;
// Where the burger stands on the plate, in UI units: the hand points there while there is burger to eat.
constexpr engine::Vec2 kBurgerOnPlate{60, -70};
constexpr engine::Vec2 kHomePosition{560, 280};
// The lowest buttons' pictures end above the bottom edge where a network banner shows with the mode off.
constexpr float kLowButtonsY = -210;

// A unit quad under a parent scaled so that the panel's 1024-unit-high canvas fills the 1280x720 frame.
EatingPaint* EatingCanvas(GameObject* panel) {
    GameObject* canvasRoot = Node(panel, "CanvasRoot");
    canvasRoot->transform.localScale = {720.0f / 1024, 720.0f / 1024, 1};
    GameObject* canvas = Node(canvasRoot, "EatingCanvas");
    canvas->layer = kCanvasLayer;
    auto quad = std::make_shared<engine::Mesh>();
    quad->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    quad->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    quad->triangles = {0, 1, 2, 0, 2, 3};
    canvas->AddComponent<engine::MeshFilter>()->mesh = quad;
    canvas->AddComponent<engine::MeshCollider>();
    auto material = std::make_shared<engine::Material>("EatingCanvas");
    material->renderQueue = kCanvasQueue;
    canvas->AddComponent<engine::MeshRenderer>()->SetMaterial(material);
    auto* paint = canvas->AddComponent<EatingPaint>();
    paint->createCanvasMesh = false;
    paint->connectBrushStokes = false;
    paint->paintLayerMask = 1u << kCanvasLayer;
    // A bite for the mouse's every press and for every finger that lands.
    paint->enableTouch = true;
    paint->biteEachFinger = true;
    // The bite: the image brush with neither its alpha nor additive colours erases what it covers.
    paint->drawMode = DrawMode1::CustomBrush;
    paint->useCustomBrushes = true;
    paint->useCustomBrushAlpha = false;
    paint->useAdditiveColors = false;
    if (auto bite = engine::Texture2D::Load("brush/bite")) {
        paint->customBrushes.push_back(std::move(bite));
    }
    paint->SetEnabled(false);
    return paint;
}

}  // namespace

GameObject* BuildToppings(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "ToppingsPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<Toppings>();
    panel->storeBundleIdentifier = s.settings.bundleId;
    Picture(o, "Background", "backgrounds/toppings", {0, 0}, 0);
    Picture(o, "Plate", "toppings/plate", {60, -200}, 1);

    auto* sip = o->AddComponent<DrinkSip>();
    for (int i = 1; i <= Toppings::kChoices; ++i) {
        panel->drinks.emplace_back(Picture(o, "Drink" + std::to_string(i),
                                           "toppings/drink/0" + std::to_string(i), {-370, -90}, 2, false)
                                       ->gameObject());
        sip->emptyGlasses.emplace_back(Picture(o, "EmptyGlass" + std::to_string(i),
                                               "toppings/drink_empty/0" + std::to_string(i), {-370, -90}, 1,
                                               false)
                                           ->gameObject());
    }
    sip->drinks = panel->drinks;
    GameObject* adons = Node(o, "adons", {430, -160});
    for (int i = 1; i <= Toppings::kChoices; ++i) {
        panel->adons.emplace_back(Picture(adons, "Adon" + std::to_string(i),
                                          "toppings/adon/0" + std::to_string(i), {0, 0}, 2, false)
                                      ->gameObject());
    }

    GameObject* drinkBtn = SpriteButton(o, "DrinkBtn", "button_drink", {-560, kLowButtonsY}, 8,
                                        Action::Bind<&Toppings::DrinkBtnClicked>(panel))
                               ->gameObject();
    GameObject* adonBtn = SpriteButton(o, "AdonBtn", "button_adon", {-560, kLowButtonsY + 180}, 8,
                                       Action::Bind<&Toppings::AdonBtnClicked>(panel))
                              ->gameObject();
    GameObject* nextBtn = SpriteButton(o, "NextBtn", "button_next", {560, kLowButtonsY}, 8,
                                       Action::Bind<&Toppings::NextBtnClicked>(panel))
                              ->gameObject();
    const auto* nextPulse = nextBtn->AddComponent<ScaleUpDown>();
    // A fingertip also at the small end of its pulse.
    FingerSized(nextBtn, kFingerTip / nextPulse->bigScale.x);
    GameObject* backBtn = SpriteButton(o, "BackBtn", "button_back", {-560, 280}, 8,
                                       Action::Bind<&Toppings::PrevBtnClicked>(panel))
                              ->gameObject();
    for (GameObject* button : {drinkBtn, adonBtn, backBtn}) {
        FingerSized(button);
    }
    panel->drinkBtn = drinkBtn;
    panel->adonBtn = adonBtn;
    panel->nextBtn = nextBtn;
    panel->thingsToTurnOff = {drinkBtn, adonBtn, nextBtn, backBtn};

    panel->mpaint = EatingCanvas(o);
    sip->paint = panel->mpaint;

    engine::UIPanel* finalBtn = PanelRoot(o, "FinalBtn", 1, false);
    finalBtn->renderQueue = kOverCanvasQueue;
    GameObject* homeBtn = SpriteButton(finalBtn->gameObject(), "HomeBtn", "button_home", kHomePosition, 1,
                                       Action::Bind<&Toppings::HomeBtnClicked>(panel))
                              ->gameObject();
    FingerSized(homeBtn);
    auto* homePulse = homeBtn->AddComponent<ScaleUpDown>();
    homePulse->bigScale = {1.08f, 1.08f, 1};
    homePulse->SetEnabled(false);
    GameObject* biteSpot = Node(finalBtn->gameObject(), "BiteSpot", kBurgerOnPlate);
    // Clear of home also while home pulses at its largest.
    FingerSized(SpriteButton(finalBtn->gameObject(), "RateBtn", "button_rate", {370, 280}, 1,
                             Action::Bind<&Toppings::RateUsBtnClicked>(panel))
                    ->gameObject());
    FingerSized(SpriteButton(finalBtn->gameObject(), "BackToMakingBtn", "button_back", {-560, 280}, 1,
                             Action::Bind<&Toppings::PrevBtnClicked>(panel))
                    ->gameObject());
    panel->finalBtn = finalBtn->gameObject();

    // The end of the burger: the mascot jumps in with confetti; from then on the hand shows the way home.
    engine::UIPanel* party = PanelRoot(o, "Celebration", 2, false);
    party->renderQueue = kOverCanvasQueue;
    // Between the back and the rate buttons, clear of the drink, the burger and the side.
    constexpr engine::Vec2 kMascot{-20, 175};
    GameObject* mascot = Animation(party->gameObject(), "Mascot", "mascot", 4, 6, kMascot, 1);
    mascot->transform.localScale = {0.6f, 0.6f, 1};
    auto* jumpIn = mascot->AddComponent<engine::TweenPosition>();
    jumpIn->from = {kMascot.x, 560, 0};
    jumpIn->to = {kMascot.x, kMascot.y, 0};
    jumpIn->duration = 0.25f;
    jumpIn->method = engine::UITweener::Method::EaseOut;
    Sparkles(party->gameObject(), "Confetti", kBurgerOnPlate, 2, 0);
    Sparkles(party->gameObject(), "MascotConfetti", kMascot, 2, 0);
    GameObject* homeSpot = Node(party->gameObject(), "HomeSpot", kHomePosition);
    auto* celebration = o->AddComponent<EatenUpCelebration>();
    celebration->paint = panel->mpaint;
    celebration->celebration = party->gameObject();
    celebration->homePulse = homePulse;
    // The bite spot goes with the celebration, which hides it; the hand then points home.
    celebration->biteSpot = biteSpot;

    IdleHand(o, {homeSpot, biteSpot, nextBtn}, kOverCanvasQueue + 10);
    return o;
}

}  // namespace scene
