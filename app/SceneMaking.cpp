#include <array>

#include "app/BurgerCarrier.h"
#include "app/Scene.h"
#include "app/SceneEffects.h"
#include "app/SceneItems.h"
#include "app/SceneKit.h"
#include "app/SceneOverlayMenu.h"
#include "core/DataProvider.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIScrollView.h"
#include "panels/MyScrollView.h"
#include "panels/SandwichMaking.h"

using engine::Action;
using engine::GameObject;
using engine::Ref;

namespace scene {
namespace {

// Where the burger stands on the counter, and how big: layers run from y -300 to about 190 inside it.
constexpr engine::Vec2 kBurgerPosition{60, 95};
constexpr float kBurgerScale = 0.65f;
constexpr int kItemsPerPage = 7;
constexpr float kCell = 120;

struct Kind {
    const char* name;  // the tab's and the grid's name
    std::vector<LockUnlockItems> (*records)();
    Action (*bindClick)(SandwichMaking*);  // the kind's click handler bound to a panel
    std::vector<Ref<GameObject>> SandwichMaking::*buttons;
    Ref<engine::UITexture> SandwichMaking::*layerTemplate;
    const char* firstPicture;  // a picture for the hidden template until the first layer replaces it
};

template <void (SandwichMaking::*Method)(GameObject*)>
Action Handler(SandwichMaking* panel) {
    return Action::Bind<Method>(panel);
}

// One kind's scrolling row of ingredient buttons with its two page arrows.
GameObject* ItemStrip(GameObject* parent, const std::string& name,
                      const std::vector<LockUnlockItems>& records, const Action& onClick,
                      std::vector<Ref<GameObject>>& buttons) {
    GameObject* strip = Node(parent, name + "Items", {0, 0});
    engine::UIPanel* view = PanelRoot(strip, "ScrollView", 20);
    view->clipping = engine::UIPanel::Clipping::Clip;
    view->baseClipRegion = {0, 0, kCell * kItemsPerPage, 140};
    view->gameObject()->AddComponent<engine::UIScrollView>()->movement =
        engine::UIScrollView::Movement::Horizontal;
    GameObject* gridObject = Node(view->gameObject(), "Grid", {-kCell * (kItemsPerPage - 1) / 2.0f, 0});
    auto* grid = gridObject->AddComponent<engine::UIGrid>();
    grid->cellWidth = kCell;
    grid->cellHeight = kCell;
    for (const auto& record : records) {
        buttons.emplace_back(ItemButton(gridObject, record, {0, 0}, 3, onClick));
    }
    auto* pager = gridObject->AddComponent<MyScrollView>();
    pager->elementsPerPage = kItemsPerPage;
    pager->previousArrow =
        PictureButton(strip, "PrevArrow", "ui/arrow_left", {-kCell * kItemsPerPage / 2 - 45, 0}, 22,
                      Action::Bind<&MyScrollView::PreviousPage>(pager))
            ->gameObject()
            ->GetComponent<engine::UITexture>();
    pager->nextArrow =
        PictureButton(strip, "NextArrow", "ui/arrow_right", {kCell * kItemsPerPage / 2 + 45, 0}, 22,
                      Action::Bind<&MyScrollView::NextPage>(pager))
            ->gameObject()
            ->GetComponent<engine::UITexture>();
    return strip;
}

// The pager judges its arrows by where the items are in the world. The shown copy of the panel stands at
// the template root's own position at unit scale, and the scene's camera sits on the axis, so the items'
// world x is the template root's x plus their offset inside it. The previous arrow shows once the first
// item has left its first-page cell by more than half a cell, the next arrow while the last item has not
// yet come within half a cell of its last-page cell.
void SetArrowThresholds(GameObject* strip, GameObject* panelRoot) {
    GameObject* view = strip->FindChild("ScrollView");
    auto* pager = view ? view->FindChild("Grid")->GetComponent<MyScrollView>() : nullptr;
    if (!pager) {
        return;
    }
    const float viewX = panelRoot->transform.localPosition.x +
                        panelRoot->transform.InverseTransformPoint(view->transform.position()).x;
    const float edgeCell = kCell * (kItemsPerPage - 1) / 2.0f;
    pager->previousArrowPosition = {viewX - edgeCell - kCell / 2, 0, 0};
    pager->nextArrowPosition = {viewX + edgeCell + kCell / 2, 0, 0};
}

}  // namespace

GameObject* BuildSandwichMaking(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "MakingPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<SandwichMaking>();
    Picture(o, "Background", "backgrounds/making", {0, 0}, 0);

    // The burger: buns and layers, handed on to the toppings when it is finished.
    GameObject* sandwich = Node(o, "sandwich", kBurgerPosition);
    sandwich->transform.localScale = {kBurgerScale, kBurgerScale, 1};
    panel->sandwich = sandwich;
    o->AddComponent<BurgerCarrier>()->sandwich = sandwich;
    const std::string bread = s.settings.sandwichName;
    panel->breadDownPiece = Picture(sandwich, "BreadDown", "bread/" + bread + "/Down", {0, -345}, 10);
    GameObject* layers = Node(sandwich, "Layers");

    const std::array<Kind, 8> kinds = {{
        {"Salad", &DataProvider::GetSaladData, &Handler<&SandwichMaking::SaladItemClicked>,
         &SandwichMaking::salads, &SandwichMaking::saladTxt, "items/salad/01"},
        {"Sauce", &DataProvider::GetSaucesData, &Handler<&SandwichMaking::SauceItemClicked>,
         &SandwichMaking::sauces, &SandwichMaking::sauceTxt, "items/sauce/01/01"},
        {"Meat", &DataProvider::GetMeatData, &Handler<&SandwichMaking::MeatItemClicked>,
         &SandwichMaking::meats, &SandwichMaking::meatTxt, "items/meat/01"},
        {"Cheese", &DataProvider::GetCheeseData, &Handler<&SandwichMaking::CheeseItemClicked>,
         &SandwichMaking::cheese, &SandwichMaking::cheeseTxt, "items/cheese/01"},
        {"Onion", &DataProvider::GetOnionData, &Handler<&SandwichMaking::OnionItemClicked>,
         &SandwichMaking::onions, &SandwichMaking::onionTxt, "items/onion/01"},
        {"Veg", &DataProvider::GetVegtableData, &Handler<&SandwichMaking::VegItemClicked>,
         &SandwichMaking::vegtables, &SandwichMaking::vegTxt, "items/veg/01"},
        {"Cucumber", &DataProvider::GetCucumberData, &Handler<&SandwichMaking::CucumberItemClicked>,
         &SandwichMaking::cucumber, &SandwichMaking::cucumberTxt, "items/cucumber/01"},
        {"Olive", &DataProvider::GetOlivesData, &Handler<&SandwichMaking::OliveItemClicked>,
         &SandwichMaking::olives, &SandwichMaking::oliveTxt, "items/olive/01"},
    }};
    for (const Kind& k : kinds) {
        panel->*k.layerTemplate =
            Picture(layers, std::string(k.name) + "Txt", k.firstPicture, {0, 0}, 11, false);
    }
    engine::UITexture* up = Picture(sandwich, "BreadUp", "bread/" + bread + "/Up", {0, 190}, 12, false);
    panel->breadUpPiece = up;
    auto* drop = up->gameObject()->AddComponent<engine::TweenPosition>();
    drop->from = {0, 560, 0};
    drop->to = {0, 190, 0};
    drop->duration = 0.6f;
    drop->method = engine::UITweener::Method::BounceOut;

    // The item tray with one strip per kind; the tabs on the left choose the strip.
    GameObject* buttonsGrid = Node(o, "ButtonsGrid", {40, -255});
    Picture(buttonsGrid, "Tray", "ui/item_tray", {0, 0}, 1);
    GameObject* sideGrid = Node(o, "SideGrid", {-575, 10});
    Picture(sideGrid, "Column", "ui/tab_column", {0, 0}, 1);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Kind& k = kinds[i];
        GameObject* strip =
            ItemStrip(buttonsGrid, k.name, k.records(), k.bindClick(panel), panel->*k.buttons);
        SetArrowThresholds(strip, o);
        strip->SetActive(i == 0);
        std::string tabPicture =
            std::string("ui/tab_") + static_cast<char>(std::tolower(k.name[0])) + (k.name + 1);
        GameObject* tab = PictureButton(sideGrid, std::string(k.name) + "Tab", tabPicture,
                                        {0, 255 - 70.0f * static_cast<float>(i)}, 3,
                                        Action::Bind<&SandwichMaking::TabClicked>(panel))
                              ->gameObject();
        tab->transform.localScale = {0.68f, 0.68f, 1};
        panel->categoryTabs.emplace_back(tab);
        panel->categoryGrids.emplace_back(strip);
    }
    panel->sideGrid = sideGrid;
    panel->buttonsGrid = buttonsGrid;

    panel->deleteBtn = SpriteButton(o, "DeleteBtn", "button_delete", {560, 130}, 8,
                                    Action::Bind<&SandwichMaking::DeleteBtnClicked>(panel))
                           ->gameObject();
    panel->doneBtn = SpriteButton(o, "DoneBtn", "button_done", {560, -10}, 8,
                                  Action::Bind<&SandwichMaking::DoneBtnClicked>(panel), false)
                         ->gameObject();
    panel->nextBtn = SpriteButton(o, "NextBtn", "button_next", {560, -10}, 8,
                                  Action::Bind<&SandwichMaking::ShowNextPanel>(panel), false)
                         ->gameObject();
    SpriteButton(o, "BackBtn", "button_back", {-440, 285}, 8,
                 Action::Bind<&SandwichMaking::PrevBtnClicked>(panel));
    OverlayMenu(o);
    panel->confettiParticles =
        Sparkles(o, "Confetti", {kBurgerPosition.x, kBurgerPosition.y + 40}, 30, 1.6f, false);
    return o;
}

}  // namespace scene
