#include "panels/SandwichMaking.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Tweens.h"
#include "panels/GameServices.h"
#include "panels/PadlockFeedback.h"
#include "panels/SceneObjects.h"
#include "panels/WidgetPictures.h"

// How one ingredient kind is stacked: where its picture comes from, which template it copies, how far it
// sits from the current top and how much it raises the next layer.
struct SandwichMaking::LayerKind {
    std::string_view handler;
    std::string_view folder;  // below "items/"
    bool perBread;            // the picture folder also depends on the bread (sauces)
    engine::Ref<engine::UITexture> SandwichMaking::*templateWidget;
    float preAdjustment;  // applied to `offset` before placing
    float x;
    bool resizeToPicture;
    int recordedHeight;  // offset after the layer = offset before + recordedHeight
    bool shrunk;         // sauces are drawn at 0.8 scale
    SoundManager::IngredientFamily family;
};

namespace {

// Every layer raises `offset` by this after it is placed; the pre-adjustment makes up the kind's height.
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
    GameManager* game = panels::Game("SandwichMaking");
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
    static constexpr LayerKind kSauce{"SauceItemClicked",
                                      "sauce",
                                      true,
                                      &SandwichMaking::sauceTxt,
                                      -5,
                                      -2.5f,
                                      false,
                                      5,
                                      true,
                                      SoundManager::IngredientFamily::Saucy};
    PlaceLayer(item, kSauce);
}

void SandwichMaking::SaladItemClicked(engine::GameObject* item) {
    static constexpr LayerKind kSalad{"SaladItemClicked",
                                      "salad",
                                      false,
                                      &SandwichMaking::saladTxt,
                                      0,
                                      0,
                                      false,
                                      10,
                                      false,
                                      SoundManager::IngredientFamily::Leafy};
    PlaceLayer(item, kSalad);
}

void SandwichMaking::MeatItemClicked(engine::GameObject* item) {
    static constexpr LayerKind kMeat{"MeatItemClicked",
                                     "meat",
                                     false,
                                     &SandwichMaking::meatTxt,
                                     10,
                                     0,
                                     false,
                                     20,
                                     false,
                                     SoundManager::IngredientFamily::Meaty};
    PlaceLayer(item, kMeat);
}

void SandwichMaking::CheeseItemClicked(engine::GameObject* item) {
    static constexpr LayerKind kCheese{"CheeseItemClicked",
                                       "cheese",
                                       false,
                                       &SandwichMaking::cheeseTxt,
                                       0,
                                       0,
                                       true,
                                       10,
                                       false,
                                       SoundManager::IngredientFamily::Cheesy};
    PlaceLayer(item, kCheese);
}

void SandwichMaking::OnionItemClicked(engine::GameObject* item) {
    static constexpr LayerKind kOnion{"OnionItemClicked",
                                      "onion",
                                      false,
                                      &SandwichMaking::onionTxt,
                                      0,
                                      14,
                                      true,
                                      10,
                                      false,
                                      SoundManager::IngredientFamily::Crunchy};
    PlaceLayer(item, kOnion);
}

void SandwichMaking::VegItemClicked(engine::GameObject* item) {
    static constexpr LayerKind kVeg{"VegItemClicked",
                                    "veg",
                                    false,
                                    &SandwichMaking::vegTxt,
                                    0,
                                    14,
                                    true,
                                    10,
                                    false,
                                    SoundManager::IngredientFamily::Crunchy};
    PlaceLayer(item, kVeg);
}

void SandwichMaking::CucumberItemClicked(engine::GameObject* item) {
    static constexpr LayerKind kCucumber{"CucumberItemClicked",
                                         "cucumber",
                                         false,
                                         &SandwichMaking::cucumberTxt,
                                         0,
                                         14,
                                         true,
                                         10,
                                         false,
                                         SoundManager::IngredientFamily::Crunchy};
    PlaceLayer(item, kCucumber);
}

void SandwichMaking::OliveItemClicked(engine::GameObject* item) {
    static constexpr LayerKind kOlive{"OliveItemClicked",
                                      "olive",
                                      false,
                                      &SandwichMaking::oliveTxt,
                                      0,
                                      8,
                                      true,
                                      10,
                                      false,
                                      SoundManager::IngredientFamily::Crunchy};
    PlaceLayer(item, kOlive);
}

void SandwichMaking::PlaceLayer(engine::GameObject* button, const LayerKind& kind) {
    const std::string handler = "SandwichMaking." + std::string(kind.handler);
    LockUnlockItems* item = RecordClickedItem(button, handler);
    if (!item) {
        return;
    }
    if (item->isLocked) {
        OfferUnlockVideo(handler);
        return;
    }
    engine::UITexture* widget = (this->*kind.templateWidget).get();
    if (!widget) {
        engine::Log::Warning(handler + ": the " + std::string(kind.folder) +
                             " template is not set; no layer is placed");
        return;
    }
    std::string path = "items/" + std::string(kind.folder) + "/";
    if (kind.perBread) {
        GameManager* game = panels::Game(handler);
        path += (game ? game->sandwichName : std::string()) + "/";
    }
    path += button->name;

    offset += kind.preAdjustment;
    panels::ShowPicture(widget, path, kind.resizeToPicture, kind.folder);
    engine::GameObject* templateObject = widget->gameObject();
    engine::GameObject* layer = world().Instantiate(templateObject, templateObject->parent(), false);
    itemClone = layer;
    layer->transform.localPosition = {kind.x, offset, 0};
    if (kind.shrunk) {
        layer->transform.localScale = {0.8f, 0.8f, 0.8f};
    }
    layer->SetActive(true);
    ingredients.emplace_back(layer);
    offset += kLayerStep;
    offsetToRemove.push_back(kind.recordedHeight);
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
    if (GameManager* game = panels::Game("SandwichMaking.ShowNextPanel")) {
        game->sandwich = sandwich;
    }
    panels::PushPanel(GameState::Toppings, "SandwichMaking.ShowNextPanel");
}

void SandwichMaking::PrevBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PopMenuToState(GameState::Frying, "SandwichMaking.PrevBtnClicked");
}

void SandwichMaking::RewardUser() {
    if (itemToUnlock) {
        panels::OpenPadlock(itemToUnlock.get());
        itemToUnlock->SaveData();
    }
}
