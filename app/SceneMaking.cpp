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

// Where the burger stands on the counter, and how big: layers run from y -300 to about 190 inside it. The
// burger keeps this place on the toppings screen; here the counter moves it right of the tabs.
constexpr engine::Vec2 kBurgerPosition{60, 95};
constexpr float kBurgerScale = 0.65f;
constexpr engine::Vec2 kCounter{250, 20};

// How far a child's finger reaches on this screen, in its own pixels: each control's hit area and the space
// between two. The child-directed layout, drawn at ad_strip::kGameScale, needs a whole fingertip; the full
// frame keeps its tray clear of the bottom edge where a network banner shows, with controls of 120 px and
// some room over the 40 px between two.
struct Reach {
    float tip, gap;
    float pitch() const { return tip + gap; }
    // The tray's and the tabs' panels are drawn for the fingertip reach.
    float panelScale() const { return pitch() / kFingerPitch; }
};
constexpr Reach kFullFrameReach{120, 44};
constexpr Reach kShrunkScreenReach{kFingerTip, kFingerGap};

// The lower edge of the back button's and the overlay menu button's hit areas (at y 280 and 285).
constexpr float kTopButtonsFloor = 280 - kFingerTip / 2;
// A little room between the screen's left edge and the first tab column.
constexpr float kLeftMargin = 10;

// The tray along the bottom: a page of items between its two arrows.
constexpr int kItemsPerPage = 5;
constexpr float kArrowScale = 1.36f;  // the arrows are drawn at 80 px

// The category tabs fill two rows, left-aligned, between the back button and the tray; the delete and the
// done button (and next in its place) stand on the same rows on the right. With the mode off a promotion
// video may show at the top in the middle, so the upper row keeps left of it.
constexpr int kShrunkScreenTabRows[] = {4, 4};
constexpr int kFullFrameTabRows[] = {3, 5};
constexpr float kTabScale = 1.2f;  // the tabs are drawn at 100 px
// Each row of tabs on a panel drawn for four at the fingertip reach.
constexpr int kTabsPanelDrawnFor = 4;
constexpr float kRightColumnX = 560;

// A picture for a kind's hidden template until the first layer replaces it: item 01 (on bread 01).
std::string FirstPicture(const CatalogueKind& table) {
    return "items/" + std::string(table.kind) + (table.layer.perBread ? "/01/01" : "/01");
}

// One kind's scrolling row of ingredient buttons with its two page arrows.
GameObject* ItemStrip(GameObject* parent, const std::string& name,
                      const std::vector<LockUnlockItems>& records, const Action& onClick,
                      std::vector<Ref<GameObject>>& buttons, const Reach& reach) {
    const float cell = reach.pitch();
    GameObject* strip = Node(parent, name + "Items", {0, 0});
    engine::UIPanel* view = PanelRoot(strip, "ScrollView", 20);
    view->clipping = engine::UIPanel::Clipping::Clip;
    view->baseClipRegion = {0, 0, cell * kItemsPerPage, reach.tip + 10};
    view->gameObject()->AddComponent<engine::UIScrollView>()->movement =
        engine::UIScrollView::Movement::Horizontal;
    GameObject* gridObject = Node(view->gameObject(), "Grid", {-cell * (kItemsPerPage - 1) / 2.0f, 0});
    auto* grid = gridObject->AddComponent<engine::UIGrid>();
    grid->cellWidth = cell;
    grid->cellHeight = cell;
    for (const auto& record : records) {
        buttons.emplace_back(ItemButton(gridObject, record, {0, 0}, 3, onClick));
        FingerSized(buttons.back().get(), reach.tip);
    }
    auto* pager = gridObject->AddComponent<MyScrollView>();
    pager->elementsPerPage = kItemsPerPage;
    // The arrows stand one cell beyond the page's outer items.
    const float arrowX = cell * (kItemsPerPage + 1) / 2;
    pager->previousArrow = PictureButton(strip, "PrevArrow", "ui/arrow_left", {-arrowX, 0}, 22,
                                         Action::Bind<&MyScrollView::PreviousPage>(pager))
                               ->gameObject()
                               ->GetComponent<engine::UITexture>();
    pager->nextArrow = PictureButton(strip, "NextArrow", "ui/arrow_right", {arrowX, 0}, 22,
                                     Action::Bind<&MyScrollView::NextPage>(pager))
                           ->gameObject()
                           ->GetComponent<engine::UITexture>();
    for (engine::UITexture* arrow : {pager->previousArrow.get(), pager->nextArrow.get()}) {
        arrow->gameObject()->transform.localScale = {kArrowScale, kArrowScale, 1};
        FingerSized(arrow->gameObject(), reach.tip);
    }
    return strip;
}

// The pager judges its arrows by where the items are in the world. The shown copy of the panel stands at
// the template root's own position at unit scale, and the scene's camera sits on the axis, so the items'
// world x is the template root's x plus their offset inside it. The previous arrow shows once the first
// item has left its first-page cell by more than half a cell, the next arrow while the last item has not
// yet come within half a cell of its last-page cell.
void SetArrowThresholds(GameObject* strip, GameObject* panelRoot, float cell) {
    GameObject* view = strip->FindChild("ScrollView");
    auto* pager = view ? view->FindChild("Grid")->GetComponent<MyScrollView>() : nullptr;
    if (!pager) {
        return;
    }
    const float viewX = panelRoot->transform.localPosition.x +
                        panelRoot->transform.InverseTransformPoint(view->transform.position()).x;
    const float edgeCell = cell * (kItemsPerPage - 1) / 2.0f;
    pager->previousArrowPosition = {viewX - edgeCell - cell / 2, 0, 0};
    pager->nextArrowPosition = {viewX + edgeCell + cell / 2, 0, 0};
}

}  // namespace

GameObject* BuildSandwichMaking(const Screens& s) {
    engine::UIPanel* root = PanelRoot(s.parent, "MakingPanel", 0, false);
    GameObject* o = root->gameObject();
    auto* panel = o->AddComponent<SandwichMaking>();
    Picture(o, "Background", "backgrounds/making", {0, 0}, 0);

    // The burger: buns and layers, handed on to the toppings when it is finished.
    GameObject* counter = Node(o, "Counter", kCounter);
    GameObject* sandwich = Node(counter, "sandwich", kBurgerPosition);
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
    const Reach& reach = s.settings.childDirected ? kShrunkScreenReach : kFullFrameReach;
    const float pitch = reach.pitch();
    const float topRow = kTopButtonsFloor - reach.gap - reach.tip / 2;
    const auto& tabRows = s.settings.childDirected ? kShrunkScreenTabRows : kFullFrameTabRows;
    const auto rowCount = static_cast<float>(std::size(tabRows));
    const float firstTabX = -640 + kLeftMargin + reach.tip / 2;
    GameObject* buttonsGrid = Node(o, "ButtonsGrid", {0, topRow - pitch * rowCount});
    Picture(buttonsGrid, "Tray", "ui/item_tray", {0, 0}, 1)->gameObject()->transform.localScale = {
        reach.panelScale(), reach.panelScale(), 1};
    GameObject* sideGrid = Node(o, "SideGrid", {firstTabX, topRow});
    for (std::size_t row = 0; row < std::size(tabRows); ++row) {
        const auto tabs = static_cast<float>(tabRows[row]);
        Picture(sideGrid, "TabPanel", "ui/tab_panel",
                {pitch * (tabs - 1) / 2, -pitch * static_cast<float>(row)}, 1)
            ->gameObject()
            ->transform.localScale = {reach.panelScale() * tabs / kTabsPanelDrawnFor, reach.panelScale(), 1};
    }
    int i = 0;
    for (const CatalogueKind& kind : catalogue::StackingKinds()) {
        const std::string name = catalogue::Capitalised(kind.kind);
        GameObject* strip =
            ItemStrip(buttonsGrid, name, DataProvider::BuildTable(kind),
                      Action::Bind<&SandwichMaking::IngredientClicked>(panel, std::string(kind.kind)),
                      panel->Buttons(kind.kind), reach);
        SetArrowThresholds(strip, o, pitch);
        strip->SetActive(i == 0);
        int row = 0, column = i;
        while (row + 1 < static_cast<int>(std::size(tabRows)) && column >= tabRows[row]) {
            column -= tabRows[row++];
        }
        const engine::Vec2 at{pitch * static_cast<float>(column), -pitch * static_cast<float>(row)};
        GameObject* tab = PictureButton(sideGrid, name + "Tab", std::string(kind.tabPicture), at, 3,
                                        Action::Bind<&SandwichMaking::TabClicked>(panel))
                              ->gameObject();
        tab->transform.localScale = {kTabScale, kTabScale, 1};
        FingerSized(tab, reach.tip);
        panel->categoryTabs.emplace_back(tab);
        panel->categoryGrids.emplace_back(strip);
        ++i;
    }
    panel->sideGrid = sideGrid;
    panel->buttonsGrid = buttonsGrid;

    panel->deleteBtn = SpriteButton(o, "DeleteBtn", "button_delete", {kRightColumnX, topRow}, 8,
                                    Action::Bind<&SandwichMaking::DeleteBtnClicked>(panel))
                           ->gameObject();
    panel->doneBtn = SpriteButton(o, "DoneBtn", "button_done", {kRightColumnX, topRow - pitch}, 8,
                                  Action::Bind<&SandwichMaking::DoneBtnClicked>(panel), false)
                         ->gameObject();
    panel->nextBtn = SpriteButton(o, "NextBtn", "button_next", {kRightColumnX, topRow - pitch}, 8,
                                  Action::Bind<&SandwichMaking::ShowNextPanel>(panel), false)
                         ->gameObject();
    GameObject* backBtn = SpriteButton(o, "BackBtn", "button_back", {-560, 280}, 8,
                                       Action::Bind<&SandwichMaking::PrevBtnClicked>(panel))
                              ->gameObject();
    for (GameObject* button : {panel->deleteBtn.get(), panel->doneBtn.get(), panel->nextBtn.get(), backBtn}) {
        FingerSized(button, reach.tip);
    }
    OverlayMenu(o);
    std::vector<GameObject*> hintTargets = {panel->nextBtn.get()};
    for (const CatalogueKind& kind : catalogue::StackingKinds()) {
        hintTargets.push_back(panel->Buttons(kind.kind).front().get());
    }
    IdleHand(o, hintTargets);
    panel->confettiParticles =
        Sparkles(counter, "Confetti", {kBurgerPosition.x, kBurgerPosition.y + 40}, 30, 1.6f, false);
    return o;
}

}  // namespace scene
