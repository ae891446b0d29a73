/*
 * Builds a burger layer by layer against one running height, `offset`. Every ingredient handler
 * ends in PlaceLayer, which copies the kind's template at that height and records the rise in
 * `offsetToRemove`, so that DeleteBtnClicked can take it back. Update watches the same height and
 * finishes the stack through DoneBtnClicked once the limit is reached. A tap on a locked
 * ingredient places nothing; RewardUser repeats the tap after the unlock. ShowNextPanel leaves the
 * burger with the game manager before it opens the toppings.
 */
#include "panels/SandwichMaking.h"

#include <algorithm>
#include <string>

#include "core/Catalogue.h"
#include "core/GameManager.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIWidget.h"
#include "panels/GameServices.h"
#include "panels/PadlockFeedback.h"
#include "panels/SceneObjects.h"
#include "panels/WidgetPictures.h"

namespace panels {

namespace {

// Every layer raises `offset` by this after it is placed; the kind's lift makes up the rest of its height.
constexpr float kLayerStep = 10;

// Pointers to members, not to objects: one constant table serves every panel instance, and
// `this->*` picks the instance's own field.
struct NamedKind {
    std::string_view kind;
    engine::Ref<engine::UITexture> SandwichMaking::*layerTemplate;
    std::vector<engine::Ref<engine::GameObject>> SandwichMaking::*buttons;
};

// A kind with fields of its own needs its row here. Without it the lookups fall through to
// `otherKinds`, and VisitRefs passes over the named fields.
constexpr NamedKind kNamedKinds[] = {
    {"salad", &SandwichMaking::saladTxt, &SandwichMaking::salads},
    {"sauce", &SandwichMaking::sauceTxt, &SandwichMaking::sauces},
    {"meat", &SandwichMaking::meatTxt, &SandwichMaking::meats},
    {"cheese", &SandwichMaking::cheeseTxt, &SandwichMaking::cheese},
    {"onion", &SandwichMaking::onionTxt, &SandwichMaking::onions},
    {"veg", &SandwichMaking::vegTxt, &SandwichMaking::vegtables},
    {"cucumber", &SandwichMaking::cucumberTxt, &SandwichMaking::cucumber},
    {"olive", &SandwichMaking::oliveTxt, &SandwichMaking::olives},
};

const NamedKind* FindNamed(std::string_view kind) {
    auto found = std::ranges::find(kNamedKinds, kind, &NamedKind::kind);
    return found == std::end(kNamedKinds) ? nullptr : &*found;
}

}  // namespace

// The named templates and button rows are reached through kNamedKinds; any other reference field
// added to the class needs its own line here.
void SandwichMaking::VisitRefs(engine::RefVisitor& v) {
    ItemSelectionPanel::VisitRefs(v);
    v(ingredients);
    v(itemClone);
    v(breadDownPiece);
    v(breadUpPiece);
    for (const NamedKind& named : kNamedKinds) {
        v(this->*named.layerTemplate);
        v(this->*named.buttons);
    }
    for (auto& [kind, widgets] : otherKinds) {
        v(widgets.layerTemplate);
        v(widgets.buttons);
    }
    v(sandwich);
    v(sideGrid);
    v(buttonsGrid);
    v(doneBtn);
    v(nextBtn);
    v(deleteBtn);
    v(confettiParticles);
    v(categoryTabs);
    v(categoryGrids);
}

engine::Ref<engine::UITexture>& SandwichMaking::LayerTemplate(std::string_view kind) {
    if (const NamedKind* named = FindNamed(kind)) {
        return this->*named->layerTemplate;
    }
    // An unknown kind gets an empty entry instead of an error, so the caller must test the
    // template for null. The returned reference survives later insertions, because a std::map does
    // not move its entries.
    return otherKinds.try_emplace(std::string(kind)).first->second.layerTemplate;
}

std::vector<engine::Ref<engine::GameObject>>& SandwichMaking::Buttons(std::string_view kind) {
    if (const NamedKind* named = FindNamed(kind)) {
        return this->*named->buttons;
    }
    return otherKinds.try_emplace(std::string(kind)).first->second.buttons;
}

void SandwichMaking::Start() {
    panels::HideCrossPromo("SandwichMaking");
    for (std::size_t i = 0; i < categoryGrids.size(); ++i) {
        if (categoryGrids[i] && categoryGrids[i]->activeSelf()) {
            MarkChosenTab(i);
        }
    }
    // These two lists run in parallel, one entry per layer, and must be cleared, grown and shrunk
    // together.
    ingredients.clear();
    offsetToRemove.clear();
    core::GameManager* game = panels::Game("SandwichMaking");
    if (!game) {
        return;
    }
    const std::string bread = "bread/" + game->sandwichName;
    // The bun pictures sit in a folder per bread: a sandwichName of "rye" gives "bread/rye/Down"
    // and "bread/rye/Up".
    panels::ShowPicture(breadDownPiece, bread + "/Down", true, "breadDownPiece");
    panels::ShowPicture(breadUpPiece, bread + "/Up", true, "breadUpPiece");
    for (const core::CatalogueKind& kind : core::catalogue::StackingKinds()) {
        applyGameStateOnDecorationList(Buttons(kind.kind), game->Table(kind.kind));
    }
}

// The limit is tested here and not in PlaceLayer, so the layer that crosses it is still placed in
// full. With layers of no lift, 48 of them raise `offset` from -300 by 10 each to 180, and the
// stack is finished. The reset has to follow DoneBtnClicked, which reads `offset` to find where
// the top bun lands.
void SandwichMaking::Update() {
    if (offset >= kHeightLimit) {
        DoneBtnClicked();
        // Fires once: the stack is finished and the grids are hidden.
        offset = 0;
    }
}

void SandwichMaking::IngredientClicked(engine::GameObject* item, const std::string& kind) {
    PlaceLayer(item, kind);
}

void SandwichMaking::SaladItemClicked(engine::GameObject* item) {
    PlaceLayer(item, "salad");
}
void SandwichMaking::SauceItemClicked(engine::GameObject* item) {
    PlaceLayer(item, "sauce");
}
void SandwichMaking::MeatItemClicked(engine::GameObject* item) {
    PlaceLayer(item, "meat");
}
void SandwichMaking::CheeseItemClicked(engine::GameObject* item) {
    PlaceLayer(item, "cheese");
}
void SandwichMaking::OnionItemClicked(engine::GameObject* item) {
    PlaceLayer(item, "onion");
}
void SandwichMaking::VegItemClicked(engine::GameObject* item) {
    PlaceLayer(item, "veg");
}
void SandwichMaking::CucumberItemClicked(engine::GameObject* item) {
    PlaceLayer(item, "cucumber");
}
void SandwichMaking::OliveItemClicked(engine::GameObject* item) {
    PlaceLayer(item, "olive");
}

void SandwichMaking::PlaceLayer(engine::GameObject* button, std::string_view kind) {
    // The log names the handler of the kind, as when each kind had its own.
    const std::string handler = "SandwichMaking." + core::catalogue::Capitalised(kind) + "ItemClicked";
    core::LockUnlockItems* item = RecordClickedItem(button, handler);
    if (!item) {
        return;
    }
    // The locked tap ends here without touching the stack; the layer follows from RewardUser if
    // the item gets unlocked.
    if (item->isLocked) {
        OfferUnlockVideo(handler);
        return;
    }
    engine::UITexture* widget = LayerTemplate(kind).get();
    if (!SC_CHECK_LINE(widget, engine::LogLevel::Warning,
                       handler + ": the " + std::string(kind) + " template is not set; no layer is placed")) {
        return;
    }
    const core::CatalogueKind* table = core::catalogue::Find(kind);
    // A word missing from the catalogue normally stops at the template check above, since its
    // `otherKinds` entry is empty. This catches a template wired up for a kind that cannot be
    // stacked.
    SC_ASSERT(table && table->layer.stacks, "an ingredient handler names a kind that does not stack");
    const core::CatalogueLayer& layerKind = table->layer;
    std::string path = "items/" + std::string(kind) + "/";
    if (layerKind.perBread) {
        core::GameManager* game = panels::Game(handler);
        path += (game ? game->sandwichName : std::string()) + "/";
    }
    // The button's object name is the last part of the picture path: a cheese button named "3"
    // gives "items/cheese/3", and a kind drawn per bread has the bread's name before the last
    // part.
    path += button->name;

    // The lift goes in before the layer is placed and the step after it. With a lift of 5 and
    // `offset` at -300, the layer sits at -295, `offset` ends at -285 and 15 is recorded for the
    // delete button.
    offset += layerKind.lift;
    // The picture is set on the template first, so that the copy made next already carries it. The
    // copy goes under the template's parent, which keeps all heights in one coordinate space.
    panels::ShowPicture(widget, path, layerKind.resizeToPicture, kind);
    engine::GameObject* templateObject = widget->gameObject();
    engine::GameObject* layer = world().Instantiate(templateObject, templateObject->parent(), false);
    itemClone = layer;
    layer->transform.localPosition = {layerKind.x, offset, 0};
    // At a catalogue scale of 1 the copy keeps whatever scale the template has.
    if (layerKind.scale != 1) {
        layer->transform.localScale = {layerKind.scale, layerKind.scale, layerKind.scale};
    }
    layer->SetActive(true);
    ingredients.emplace_back(layer);
    offset += kLayerStep;
    offsetToRemove.push_back(static_cast<int>(layerKind.lift + kLayerStep));
    panels::SetShown(doneBtn, true, "doneBtn");
    panels::PlayIngredientSound(layerKind.plop);
    ShowParticles();
}

void SandwichMaking::ShowParticles() {
    if (!SC_CHECK_LINE(confettiParticles, engine::LogLevel::Warning,
                       "SandwichMaking: 'confettiParticles' is not set; no confetti is shown")) {
        return;
    }
    // Each placement gets its own copy, so quick taps do not have to share or restart one effect.
    world().Instantiate(confettiParticles.get(), gameObject(), false)->SetActive(true);
}

// The hiding comes last, so an object passed both as `active` and among the others ends up hidden.
// The tabs' shades are left alone, unlike in TabClicked.
void SandwichMaking::ItemsClicked(engine::GameObject* active, engine::GameObject* deActive1,
                                  engine::GameObject* deActive2, engine::GameObject* deActive3,
                                  engine::GameObject* deActive4, engine::GameObject* deActive5,
                                  engine::GameObject* deActive6, engine::GameObject* deActive7) {
    panels::PlayButtonClickSound();
    panels::SetShown(active, true, "the active category");
    for (engine::GameObject* other :
         {deActive1, deActive2, deActive3, deActive4, deActive5, deActive6, deActive7}) {
        panels::SetShown(other, false, "a deactivated category");
    }
}

void SandwichMaking::TabClicked(engine::GameObject* tab) {
    std::size_t index = 0;
    while (index < categoryTabs.size() && categoryTabs[index].get() != tab) {
        ++index;
    }
    // An unknown tab leaves `index` at the list's size and fails here. `tab` is tested as well
    // because a null one would match an empty slot in categoryTabs.
    if (!engine::Check(tab && index < categoryTabs.size() && index < categoryGrids.size(),
                       engine::LogLevel::Warning, "the tab has no grid in categoryTabs/categoryGrids")) {
        return;
    }
    panels::PlayButtonClickSound();
    for (std::size_t i = 0; i < categoryGrids.size(); ++i) {
        panels::SetShown(categoryGrids[i], i == index, "categoryGrids[" + std::to_string(i) + "]");
    }
    MarkChosenTab(index);
}

void SandwichMaking::MarkChosenTab(std::size_t chosen) {
    // The chosen tab in full colour, the others dimmed: a child sees which strip is shown.
    for (std::size_t i = 0; i < categoryTabs.size(); ++i) {
        // Empty slots and tabs without a widget are skipped, so they do not shift the pairing of
        // tab and grid indices.
        if (auto* widget = categoryTabs[i] ? categoryTabs[i]->GetComponent<engine::UIWidget>() : nullptr) {
            const float shade = i == chosen ? 1.0f : kUnchosenTabShade;
            widget->color = {shade, shade, shade, 1};
        }
    }
}

void SandwichMaking::DeleteBtnClicked() {
    panels::PlayButtonClickSound();
    // With no layer left, back() below would be undefined behaviour, and `offset` must not sink
    // under its start.
    if (ingredients.empty()) {
        return;
    }
    // The height is given back even when the layer object is already gone, which keeps both lists
    // and `offset` in step.
    if (engine::GameObject* top = ingredients.back().get()) {
        world().Destroy(top);
    }
    offset -= static_cast<float>(offsetToRemove.back());
    ingredients.pop_back();
    offsetToRemove.pop_back();
}

void SandwichMaking::DoneBtnClicked() {
    panels::PlayButtonClickSound();
    panels::ShowCrossPromo();
    panels::SetShown(sideGrid, false, "sideGrid");
    panels::SetShown(buttonsGrid, false, "buttonsGrid");
    panels::SetShown(deleteBtn, false, "deleteBtn");
    panels::SetShown(doneBtn, false, "doneBtn");
    panels::SetShown(nextBtn, true, "nextBtn");
    // The controls are switched before this test, so a missing bun still leaves the next button to
    // go on with.
    if (!engine::Check(static_cast<bool>(breadUpPiece), engine::LogLevel::Warning,
                       "'breadUpPiece' is not set; no top bun drops")) {
        return;
    }
    engine::GameObject* bun = breadUpPiece->gameObject();
    auto* drop = bun->GetComponent<engine::TweenPosition>();
    if (engine::Check(drop != nullptr, engine::LogLevel::Warning,
                      "the top bun has no TweenPosition; it is shown in place")) {
        // `offset` is already one step above the last layer, so the bun stops two steps above it:
        // last layer at 100, `offset` 110, bun at 120. The target must be set before SetActive, as
        // showing the bun starts its tween.
        drop->to.y = offset + kLayerStep;
    }
    bun->SetActive(true);
}

void SandwichMaking::ShowNextPanel() {
    panels::PlayButtonClickSound();
    if (core::GameManager* game = panels::Game()) {
        // Must come before PushPanel: the toppings screen copies the burger from the game manager
        // when it starts.
        game->sandwich = sandwich;
    }
    panels::PushPanel(core::GameState::Toppings);
}

void SandwichMaking::PrevBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PopMenuToState(core::GameState::Frying);
}

void SandwichMaking::RewardUser() {
    if (!itemToUnlock) {
        return;
    }
    panels::OpenPadlock(itemToUnlock.get());
    itemToUnlock->SaveData();
    PointHintAtUnlocked();
    // The child asked for this layer: it goes on the burger, while there is one being built.
    if (buttonsGrid && buttonsGrid->activeInHierarchy() && !itemToUnlock->isLocked) {
        // The component's `name` is the kind word here, while its object's name picks the picture.
        // An item still locked must not get this far, or PlaceLayer would offer the video again.
        IngredientClicked(itemToUnlock->gameObject(), itemToUnlock->name);
    }
}

}  // namespace panels
