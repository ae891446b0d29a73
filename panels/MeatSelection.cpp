#include "panels/MeatSelection.h"

#include "core/GameManager.h"
#include "panels/GameServices.h"

void MeatSelection::Start() {
    panels::HideCrossPromo("MeatSelection");
    if (GameManager* game = panels::Game("MeatSelection")) {
        applyGameStateOnDecorationList(shapes, game->shapesList);
    }
    ShowAd();
}

void MeatSelection::ShowAd() {
    panels::ShowRateControlledInterstitial("MeatSelection.ShowAd");
}

void MeatSelection::ItemClicked(engine::GameObject* item) {
    LockUnlockItems* shape = RecordClickedItem(item, "MeatSelection.ItemClicked");
    if (!shape) {
        return;
    }
    if (shape->isLocked) {
        OfferUnlockVideo("MeatSelection.ItemClicked");
        return;
    }
    GameManager* game = panels::Game("MeatSelection.ItemClicked");
    if (!game) {
        return;
    }
    panels::PlayButtonClickSound();
    game->meatName = item->name;
    panels::PushPanel(GameState::Frying, "MeatSelection.ItemClicked");
}

void MeatSelection::PrevBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PopMenuToState(GameState::MainMenu, "MeatSelection.PrevBtnClicked");
}
