#include "panels/BreadSelection.h"

#include "core/GameManager.h"
#include "panels/GameServices.h"

void BreadSelection::Start() {
    if (GameManager* game = panels::Game("BreadSelection")) {
        applyGameStateOnDecorationList(breads, game->breadsList);
    }
}

void BreadSelection::ItemClicked(engine::GameObject* item) {
    LockUnlockItems* bread = RecordClickedItem(item, "BreadSelection.ItemClicked");
    if (!bread) {
        return;
    }
    if (bread->isLocked) {
        OfferUnlockVideo("BreadSelection.ItemClicked");
        return;
    }
    GameManager* game = panels::Game("BreadSelection.ItemClicked");
    if (!game) {
        return;
    }
    panels::PlayButtonClickSound();
    game->sandwichName = item->name;
    panels::PushPanel(GameState::MeatSelection, "BreadSelection.ItemClicked");
}
