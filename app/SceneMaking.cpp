#include <iterator>
#include <string>

#include "app/BurgerCarrier.h"
#include "app/Scene.h"
#include "app/SceneEffects.h"
#include "app/SceneItems.h"
#include "app/SceneKit.h"
#include "app/SceneOverlayMenu.h"
#include "core/Catalogue.h"
#include "core/DataProvider.h"
#include "engine/GameObject.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIScrollView.h"
#include "panels/LandingBounce.h"
#include "panels/MyScrollView.h"
#include "panels/SandwichMaking.h"

using namespace core;
using namespace panels;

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

// The category tabs under the back button and the item strip's page arrows, in the screen's own pixels.
struct ControlsLayout {
    engine::Vec2 tabsCentre;
    int tabRows;  // the tabs fill columns of this many, top to bottom
    engine::Vec2 tabStep;
    float tabScale;
    engine::Vec2 tabColumnScale;  // of the tabs' background picture
    float arrowScale;             // the arrows are drawn at 80 px
    float arrowGap;               // from the strip's outer cell edge to an arrow's centre
};

// Two columns of four tabs at 100 px; arrows at 96 px, a child's tap target.
constexpr ControlsLayout kFullFrameControls{{-530, -20}, 4, {110, 98}, 1, {1.8f, 0.72f}, 1.2f, 45};
// The child-directed layout draws the screen at ad_strip::kGameScale: the tabs and arrows grow back to at
// least 96 frame pixels, and the tabs take three columns to fit between the back button and the tray.
constexpr ControlsLayout kShrunkScreenControls{{-452, 0}, 3, {118, 118}, 1.125f, {2.9f, 0.65f}, 1.36f, 55};

// A picture for a kind's hidden template until the first layer replaces it: item 01 (on bread 01).
std::string FirstPicture(const CatalogueKind& table) {
    return "items/" + std::string(table.kind) + (table.layer.perBread ? "/01/01" : "/01");
}

// One kind's scrolling row of ingredient buttons with its two page arrows.
GameObject* ItemStrip(GameObject* parent, const std::string& name,
                      const std::vector<LockUnlockItems>& records, const Action& onClick,
                      std::vector<Ref<GameObject>>& buttons, const ControlsLayout& layout) {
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
    const float arrowX = kCell * kItemsPerPage / 2 + layout.arrowGap;
    pager->previousArrow = PictureButton(strip, "PrevArrow", "ui/arrow_left", {-arrowX, 0}, 22,
                                         Action::Bind<&MyScrollView::PreviousPage>(pager))
                               ->gameObject()
                               ->GetComponent<engine::UITexture>();
    pager->nextArrow = PictureButton(strip, "NextArrow", "ui/arrow_right", {arrowX, 0}, 22,
                                     Action::Bind<&MyScrollView::NextPage>(pager))
                           ->gameObject()
                           ->GetComponent<engine::UITexture>();
    for (engine::UITexture* arrow : {pager->previousArrow.get(), pager->nextArrow.get()}) {
        arrow->gameObject()->transform.localScale = {layout.arrowScale, layout.arrowScale, 1};
    }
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

    for (const CatalogueKind& kind : catalogue::StackingKinds()) {
        Ref<engine::UITexture>& layerTemplate = panel->LayerTemplate(kind.kind);
        layerTemplate =
            Picture(layers, catalogue::Capitalised(kind.kind) + "Txt", FirstPicture(kind), {0, 0}, 11, false);
        // Every copy lands with a small bounce when it is placed.
        layerTemplate->gameObject()->AddComponent<LandingBounce>();
    }
    engine::UITexture* up = Picture(sandwich, "BreadUp", "bread/" + bread + "/Up", {0, 190}, 12, false);
    panel->breadUpPiece = up;
    auto* drop = up->gameObject()->AddComponent<engine::TweenPosition>();
    drop->from = {0, 560, 0};
    drop->to = {0, 190, 0};
    drop->duration = 0.25f;
    drop->method = engine::UITweener::Method::EaseIn;
    // Then it squashes onto the stack and hops back up.
    auto* landing = up->gameObject()->AddComponent<LandingBounce>();
    landing->delay = drop->duration + 0.02f;
    landing->dropHeight = 0;
    landing->squash = 0.88f;
    landing->hopHeight = 14;
    landing->settleSeconds = 0.22f;

    // The item tray with one strip per kind; the tabs on the left choose the strip.
    const ControlsLayout& layout = s.settings.childDirected ? kShrunkScreenControls : kFullFrameControls;
    GameObject* buttonsGrid = Node(o, "ButtonsGrid", {40, -255});
    Picture(buttonsGrid, "Tray", "ui/item_tray", {0, 0}, 1);
    GameObject* sideGrid = Node(o, "SideGrid", layout.tabsCentre);
    Picture(sideGrid, "Column", "ui/tab_column", {0, 0}, 1)->gameObject()->transform.localScale = {
        layout.tabColumnScale.x, layout.tabColumnScale.y, 1};
    const int kindCount = static_cast<int>(catalogue::StackingKinds().size());
    const int tabColumns = (kindCount + layout.tabRows - 1) / layout.tabRows;
    int i = 0;
    for (const CatalogueKind& kind : catalogue::StackingKinds()) {
        const std::string name = catalogue::Capitalised(kind.kind);
        GameObject* strip =
            ItemStrip(buttonsGrid, name, DataProvider::BuildTable(kind),
                      Action::Bind<&SandwichMaking::IngredientClicked>(panel, std::string(kind.kind)),
                      panel->Buttons(kind.kind), layout);
        SetArrowThresholds(strip, o);
        strip->SetActive(i == 0);
        const auto column = static_cast<float>(i / layout.tabRows);
        const auto row = static_cast<float>(i % layout.tabRows);
        const engine::Vec2 at{layout.tabStep.x * (column - static_cast<float>(tabColumns - 1) / 2),
                              layout.tabStep.y * (static_cast<float>(layout.tabRows - 1) / 2 - row)};
        GameObject* tab = PictureButton(sideGrid, name + "Tab", std::string(kind.tabPicture), at, 3,
                                        Action::Bind<&SandwichMaking::TabClicked>(panel))
                              ->gameObject();
        tab->transform.localScale = {layout.tabScale, layout.tabScale, 1};
        panel->categoryTabs.emplace_back(tab);
        panel->categoryGrids.emplace_back(strip);
        ++i;
    }
    panel->sideGrid = sideGrid;
    panel->buttonsGrid = buttonsGrid;

    panel->deleteBtn = SpriteButton(o, "DeleteBtn", "button_delete", {560, 115}, 8,
                                    Action::Bind<&SandwichMaking::DeleteBtnClicked>(panel))
                           ->gameObject();
    panel->doneBtn = SpriteButton(o, "DoneBtn", "button_done", {560, -50}, 8,
                                  Action::Bind<&SandwichMaking::DoneBtnClicked>(panel), false)
                         ->gameObject();
    panel->nextBtn = SpriteButton(o, "NextBtn", "button_next", {560, -50}, 8,
                                  Action::Bind<&SandwichMaking::ShowNextPanel>(panel), false)
                         ->gameObject();
    SpriteButton(o, "BackBtn", "button_back", {-560, 280}, 8,
                 Action::Bind<&SandwichMaking::PrevBtnClicked>(panel));
    OverlayMenu(o);
    std::vector<GameObject*> hintTargets = {panel->nextBtn.get()};
    for (const CatalogueKind& kind : catalogue::StackingKinds()) {
        hintTargets.push_back(panel->Buttons(kind.kind).front().get());
    }
    IdleHand(o, hintTargets);
    panel->confettiParticles =
        Sparkles(o, "Confetti", {kBurgerPosition.x, kBurgerPosition.y + 40}, 30, 1.6f, false);
    return o;
}

}  // namespace scene
