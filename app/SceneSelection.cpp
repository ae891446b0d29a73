#include "app/Scene.h"
#include "app/SceneEffects.h"
#include "app/SceneItems.h"
#include "app/SceneKit.h"
#include "core/DataProvider.h"
#include "engine/GameObject.h"
#include "engine/render/Collider.h"
#include "engine/ui/TapSettle.h"
#include "engine/ui/Tweens.h"
#include "panels/BreadSelection.h"
#include "panels/MainMenuPanel.h"
#include "panels/MeatSelection.h"
#include "panels/ParentsArea.h"
#include "panels/ScaleUpDown.h"

using namespace core;
using namespace panels;

using engine::Action;
using engine::GameObject;

namespace scene {

GameObject* BuildMainMenu(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "MainMenuPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<MainMenuPanel>();
    panel->storeBundleIdentifier = s.settings.bundleId;
    Picture(o, "Background", "backgrounds/menu", {0, 0}, 0);
    Picture(o, "Title", "menu/title", {0, 220}, 2);
    constexpr engine::Vec2 kPlayAt{220, -80};
    Picture(o, "Mascot", "menu/mascot", {-300, -90}, 2);
    engine::UIButton* play = SpriteButton(o, "PlayBtn", "button_play", kPlayAt, 3,
                                          Action::Bind<&MainMenuPanel::PlayBtnClicked>(panel));
    play->gameObject()->AddComponent<ScaleUpDown>();
    FingerSized(SpriteButton(o, "RateBtn", "button_rate", {-540, -240}, 3,
                             Action::Bind<&MainMenuPanel::RateUsBtnClicked>(panel))
                    ->gameObject());
    FingerSized(SpriteButton(o, "MoreGamesBtn", "button_more", {540, -240}, 3,
                             Action::Bind<&MainMenuPanel::MorefunBtnClicked>(panel))
                    ->gameObject());
    if (s.settings.childDirected) {
        // Out of the way, and away from where the back button sits on every other screen: it is for the
        // grown-ups, behind the parental gate. Drawn at 80 px, shown at 112, its hit area a fingertip
        // that stays inside the frame.
        GameObject* parents =
            PictureButton(o, "ParentsBtn", "adult/parents_icon", {570, 290}, 3, Action([] {
                              if (auto* area = engine::World::Current().FindObjectOfType<ParentsArea>()) {
                                  area->IconClicked();
                              }
                          }))
                ->gameObject();
        parents->transform.localScale = {1.4f, 1.4f, 1};
        FingerSized(parents);
    }

    // Asked by the back key before the game quits, in pictures: the menu darkens, mascot and all, but for
    // its green play button, which stays, and a red cross to leave comes beside it. The dialog's own play
    // button lies exactly over the menu's, so nothing is seen twice.
    engine::UIPanel* dialog = PanelRoot(o, "QuitDialog", 40, false);
    dialog->gameObject()->AddComponent<engine::TapSettle>();
    engine::UITexture* shade =
        Solid(dialog->gameObject(), "Shade", 1280, 720, {0.1f, 0.06f, 0.04f, 0.55f}, {0, 0}, 0);
    shade->gameObject()->AddComponent<engine::BoxCollider>();  // keeps taps off the menu below
    // The round red cross, drawn at 80 px, shown at a child's 120 px.
    GameObject* quit = PictureButton(dialog->gameObject(), "QuitBtn", "ql/button_close", {-20, -200}, 2,
                                     Action::Bind<&MainMenuPanel::QuitBtnClicked>(panel))
                           ->gameObject();
    quit->transform.localScale = {1.5f, 1.5f, 1};
    FingerSized(quit);
    SpriteButton(dialog->gameObject(), "StayBtn", "button_play", kPlayAt, 2,
                 Action::Bind<&MainMenuPanel::StayBtnClicked>(panel));
    panel->quitDialog = dialog->gameObject();
    IdleHand(o, {dialog->gameObject()->FindChild("StayBtn"), play->gameObject()});
    return o;
}

GameObject* BuildBreadSelection(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "BreadSelectionPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<BreadSelection>();
    Picture(o, "Background", "backgrounds/bread", {0, 0}, 0);
    panel->breads = ItemRow(o, DataProvider::GetBreadsData(), {0, -20}, 280, 2,
                            Action::Bind<&BreadSelection::ItemClicked>(panel));
    IdleHand(o, {panel->breads.front().get()});
    return o;
}

GameObject* BuildMeatSelection(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "MeatSelectionPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<MeatSelection>();
    Picture(o, "Background", "backgrounds/shape", {0, 0}, 0);
    panel->shapes = ItemRow(o, DataProvider::GetMeatShapeData(), {0, -30}, 280, 2,
                            Action::Bind<&MeatSelection::ItemClicked>(panel));
    FingerSized(SpriteButton(o, "BackBtn", "button_back", {-560, 280}, 3,
                             Action::Bind<&MeatSelection::PrevBtnClicked>(panel))
                    ->gameObject());
    IdleHand(o, {panel->shapes.front().get()});
    return o;
}

}  // namespace scene
