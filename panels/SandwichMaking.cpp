#include "panels/SandwichMaking.h"

#include <string>

#include "core/Catalogue.h"
#include "core/GameManager.h"
#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Tweens.h"
#include "panels/GameServices.h"
#include "panels/PadlockFeedback.h"
#include "panels/SceneObjects.h"
#include "panels/WidgetPictures.h"

namespace panels {

// One ingredient kind's button handler: the kind word names its pictures and its catalogue layer.
struct SandwichMaking::LayerKind {
    std::string_view handler;
    std::string_view kind;
    engine::Ref<engine::UITexture> SandwichMaking::*templateWidget;
    core::SoundManager::IngredientFamily family;  // the plop a tap on this kind makes
};

namespace {

// Every layer raises `offset` by this after it is placed; the kind's lift makes up the rest of its height.
constexpr float kLayerStep = 10;

}  // namespace

void SandwichMaking::VisitRefs(engine::RefVisitor& v) {
    ItemSelectionPanel::VisitRefs(v);
    v(ingredients);
    v(itemClone);
    v(breadDownPiece);
    v(breadUpPiece);
    v(saladTxt);
    v(sauceTxt);
    v(meatTxt);
    v(cheeseTxt);
    v(vegTxt);
    v(onionTxt);
    v(oliveTxt);
    v(cucumberTxt);
    v(sandwich);
    v(sideGrid);
    v(buttonsGrid);
    v(doneBtn);
    v(nextBtn);
    v(deleteBtn);
    v(confettiParticles);
    v(salads);
    v(sauces);
    v(meats);
    v(cheese);
    v(onions);
    v(olives);
    v(cucumber);
    v(vegtables);
    v(categoryTabs);
    v(categoryGrids);
}

void SandwichMaking::Start() {
    panels::HideCrossPromo("SandwichMaking");
    ingredients.clear();
    offsetToRemove.clear();
    core::GameManager* game = panels::Game("SandwichMaking");
    if (!game) {
        return;
    }
    const std::string bread = "bread/" + game->sandwichName;
    panels::ShowPicture(breadDownPiece, bread + "/Down", true, "breadDownPiece");
    panels::ShowPicture(breadUpPiece, bread + "/Up", true, "breadUpPiece");
    applyGameStateOnDecorationList(salads, game->saladList);
    applyGameStateOnDecorationList(sauces, game->sauceList);
    applyGameStateOnDecorationList(meats, game->meatList);
    applyGameStateOnDecorationList(cheese, game->cheeseList);
    applyGameStateOnDecorationList(onions, game->onionList);
    applyGameStateOnDecorationList(olives, game->olivesList);
    applyGameStateOnDecorationList(cucumber, game->cucumberList);
    applyGameStateOnDecorationList(vegtables, game->vegList);
}

void SandwichMaking::Update() {
    if (offset >= kHeightLimit) {
        DoneBtnClicked();
        // Fires once: the stack is finished and the grids are hidden.
        offset = 0;
    }
}

void SandwichMaking::SauceItemClicked(engine::GameObject* item) {
    static constexpr LayerKind k{"SauceItemClicked", "sauce", &SandwichMaking::sauceTxt,
                                 core::SoundManager::IngredientFamily::Saucy};
    PlaceLayer(item, k);
}

void SandwichMaking::SaladItemClicked(engine::GameObject* item) {
    static constexpr LayerKind k{"SaladItemClicked", "salad", &SandwichMaking::saladTxt,
                                 core::SoundManager::IngredientFamily::Leafy};
    PlaceLayer(item, k);
}

void SandwichMaking::MeatItemClicked(engine::GameObject* item) {
    static constexpr LayerKind k{"MeatItemClicked", "meat", &SandwichMaking::meatTxt,
                                 core::SoundManager::IngredientFamily::Meaty};
    PlaceLayer(item, k);
}

void SandwichMaking::CheeseItemClicked(engine::GameObject* item) {
    static constexpr LayerKind k{"CheeseItemClicked", "cheese", &SandwichMaking::cheeseTxt,
                                 core::SoundManager::IngredientFamily::Cheesy};
    PlaceLayer(item, k);
}

void SandwichMaking::OnionItemClicked(engine::GameObject* item) {
    static constexpr LayerKind k{"OnionItemClicked", "onion", &SandwichMaking::onionTxt,
                                 core::SoundManager::IngredientFamily::Crunchy};
    PlaceLayer(item, k);
}

void SandwichMaking::VegItemClicked(engine::GameObject* item) {
    static constexpr LayerKind k{"VegItemClicked", "veg", &SandwichMaking::vegTxt,
                                 core::SoundManager::IngredientFamily::Crunchy};
    PlaceLayer(item, k);
}

void SandwichMaking::CucumberItemClicked(engine::GameObject* item) {
    static constexpr LayerKind k{"CucumberItemClicked", "cucumber", &SandwichMaking::cucumberTxt,
                                 core::SoundManager::IngredientFamily::Crunchy};
    PlaceLayer(item, k);
}

void SandwichMaking::OliveItemClicked(engine::GameObject* item) {
    static constexpr LayerKind k{"OliveItemClicked", "olive", &SandwichMaking::oliveTxt,
                                 core::SoundManager::IngredientFamily::Crunchy};
    PlaceLayer(item, k);
}

void SandwichMaking::PlaceLayer(engine::GameObject* button, const LayerKind& kind) {
    const std::string handler = "SandwichMaking." + std::string(kind.handler);
    core::LockUnlockItems* item = RecordClickedItem(button, handler);
    if (!item) {
        return;
    }
    if (item->isLocked) {
        OfferUnlockVideo(handler);
        return;
    }
    engine::UITexture* widget = (this->*kind.templateWidget).get();
    if (!widget) {
        engine::Log::Warning(handler + ": the " + std::string(kind.kind) +
                             " template is not set; no layer is placed");
        return;
    }
    const core::CatalogueKind* table = core::catalogue::Find(kind.kind);
    SC_ASSERT(table && table->layer.stacks, "an ingredient handler names a kind that does not stack");
    const core::CatalogueLayer& layerKind = table->layer;
    std::string path = "items/" + std::string(kind.kind) + "/";
    if (layerKind.perBread) {
        core::GameManager* game = panels::Game(handler);
        path += (game ? game->sandwichName : std::string()) + "/";
    }
    path += button->name;

    offset += layerKind.lift;
    panels::ShowPicture(widget, path, layerKind.resizeToPicture, kind.kind);
    engine::GameObject* templateObject = widget->gameObject();
    engine::GameObject* layer = world().Instantiate(templateObject, templateObject->parent(), false);
    itemClone = layer;
    layer->transform.localPosition = {layerKind.x, offset, 0};
    if (layerKind.scale != 1) {
        layer->transform.localScale = {layerKind.scale, layerKind.scale, layerKind.scale};
    }
    layer->SetActive(true);
    ingredients.emplace_back(layer);
    offset += kLayerStep;
    offsetToRemove.push_back(static_cast<int>(layerKind.lift + kLayerStep));
    panels::SetShown(doneBtn, true, "doneBtn");
    panels::PlayIngredientSound(kind.family);
    ShowParticles();
}

void SandwichMaking::ShowParticles() {
    if (!confettiParticles) {
        engine::Log::Warning("SandwichMaking: 'confettiParticles' is not set; no confetti is shown");
        return;
    }
    world().Instantiate(confettiParticles.get(), gameObject(), false)->SetActive(true);
}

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
    if (!tab || index >= categoryTabs.size() || index >= categoryGrids.size()) {
        engine::Log::Warning("SandwichMaking.TabClicked: the tab has no grid in categoryTabs/categoryGrids");
        return;
    }
    panels::PlayButtonClickSound();
    for (std::size_t i = 0; i < categoryGrids.size(); ++i) {
        panels::SetShown(categoryGrids[i], i == index, "categoryGrids[" + std::to_string(i) + "]");
    }
}

void SandwichMaking::DeleteBtnClicked() {
    panels::PlayButtonClickSound();
    if (ingredients.empty()) {
        return;
    }
    if (engine::GameObject* top = ingredients.back().get()) {
        world().Destroy(top);
    }
    offset -= static_cast<float>(offsetToRemove.back());
    ingredients.pop_back();
    offsetToRemove.pop_back();
}

void SandwichMaking::DoneBtnClicked() {
    panels::PlayButtonClickSound();
    panels::ShowCrossPromo("SandwichMaking.DoneBtnClicked");
    panels::SetShown(sideGrid, false, "sideGrid");
    panels::SetShown(buttonsGrid, false, "buttonsGrid");
    panels::SetShown(deleteBtn, false, "deleteBtn");
    panels::SetShown(doneBtn, false, "doneBtn");
    panels::SetShown(nextBtn, true, "nextBtn");
    if (!breadUpPiece) {
        engine::Log::Warning("SandwichMaking.DoneBtnClicked: 'breadUpPiece' is not set; no top bun drops");
        return;
    }
    engine::GameObject* bun = breadUpPiece->gameObject();
    if (auto* drop = bun->GetComponent<engine::TweenPosition>()) {
        drop->to.y = offset + kLayerStep;
    } else {
        engine::Log::Warning(
            "SandwichMaking.DoneBtnClicked: the top bun has no TweenPosition; it is shown in place");
    }
    bun->SetActive(true);
}

void SandwichMaking::ShowNextPanel() {
    panels::PlayButtonClickSound();
    if (core::GameManager* game = panels::Game("SandwichMaking.ShowNextPanel")) {
        game->sandwich = sandwich;
    }
    panels::PushPanel(core::GameState::Toppings, "SandwichMaking.ShowNextPanel");
}

void SandwichMaking::PrevBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PopMenuToState(core::GameState::Frying, "SandwichMaking.PrevBtnClicked");
}

void SandwichMaking::RewardUser() {
    if (itemToUnlock) {
        panels::OpenPadlock(itemToUnlock.get());
        itemToUnlock->SaveData();
    }
}

}  // namespace panels
