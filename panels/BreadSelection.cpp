/*
 * Hands the bread buttons and the game's bread list over at start, then turns a click into either
 * an unlock offer or the step to meat selection.
 */
#include "panels/BreadSelection.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "panels/GameServices.h"

namespace panels {

void BreadSelection::Start() {
    if (core::GameManager* game = panels::Game("BreadSelection")) {
        applyGameStateOnDecorationList(breads, game->breadsList);
    }
}

void BreadSelection::ItemClicked(engine::GameObject* item) {
    core::LockUnlockItems* bread = RecordClickedItem(item);
    if (!bread) {
        return;
    }
    if (bread->isLocked) {
        OfferUnlockVideo();
        return;
    }
    core::GameManager* game = panels::Game();
    if (!game) {
        return;
    }
    panels::PlayButtonClickSound();
    // Stored before the push, so the choice is already in place when the next panel opens.
    game->sandwichName = item->name;
    panels::PushPanel(core::GameState::MeatSelection);
}

}  // namespace panels
