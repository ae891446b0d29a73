#include "app/Scene.h"
#include "app/SceneItems.h"
#include "app/SceneKit.h"
#include "core/DataProvider.h"
#include "engine/ui/Tweens.h"
#include "panels/BreadSelection.h"
#include "panels/MainMenuPanel.h"
#include "panels/MeatSelection.h"
#include "panels/ParentsArea.h"
#include "panels/ScaleUpDown.h"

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
    Picture(o, "Mascot", "menu/mascot", {-300, -90}, 2);
    engine::UIButton* play = SpriteButton(o, "PlayBtn", "button_play", {220, -80}, 3,
                                          Action::Bind<&MainMenuPanel::PlayBtnClicked>(panel));
    play->gameObject()->AddComponent<ScaleUpDown>();
    SpriteButton(o, "RateBtn", "button_rate", {-540, -240}, 3,
                 Action::Bind<&MainMenuPanel::RateUsBtnClicked>(panel));
    SpriteButton(o, "MoreGamesBtn", "button_more", {540, -240}, 3,
                 Action::Bind<&MainMenuPanel::MorefunBtnClicked>(panel));
    if (s.settings.childDirected) {
        // Small and out of the way: it is for the grown-ups, behind the parental gate.
        PictureButton(o, "ParentsBtn", "adult/parents_icon", {-580, 300}, 3, Action([] {
                          if (auto* area = engine::World::Current().FindObjectOfType<ParentsArea>()) {
                              area->IconClicked();
                          }
                      }));
    }
    return o;
}

GameObject* BuildBreadSelection(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "BreadSelectionPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<BreadSelection>();
    Picture(o, "Background", "backgrounds/bread", {0, 0}, 0);
    panel->breads = ItemRow(o, DataProvider::GetBreadsData(), {0, -20}, 280, 2,
                            Action::Bind<&BreadSelection::ItemClicked>(panel));
    return o;
}

GameObject* BuildMeatSelection(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "MeatSelectionPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<MeatSelection>();
    Picture(o, "Background", "backgrounds/shape", {0, 0}, 0);
    panel->shapes = ItemRow(o, DataProvider::GetMeatShapeData(), {0, -30}, 280, 2,
                            Action::Bind<&MeatSelection::ItemClicked>(panel));
    SpriteButton(o, "BackBtn", "button_back", {-560, 280}, 3,
                 Action::Bind<&MeatSelection::PrevBtnClicked>(panel));
    return o;
}

}  // namespace scene
