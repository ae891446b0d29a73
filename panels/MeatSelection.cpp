/*
 * Fills the shape screen from the game manager's list and routes a tap on a shape either to the
 * unlock video or onward to frying.
 */
#include "panels/MeatSelection.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "panels/GameServices.h"

namespace panels {

void MeatSelection::Start() {
    panels::HideCrossPromo("MeatSelection");
    if (core::GameManager* game = panels::Game("MeatSelection")) {
        applyGameStateOnDecorationList(shapes, game->shapesList);
    }
    ShowAd();
}

void MeatSelection::ShowAd() {
    panels::ShowRateControlledInterstitial();
}

void MeatSelection::ItemClicked(engine::GameObject* item) {
    core::LockUnlockItems* shape = RecordClickedItem(item);
    if (!shape) {
        return;
    }
    // The lock is tested before anything is stored, so a tap on a locked shape leaves the chosen
    // meat name as it was.
    if (shape->isLocked) {
        OfferUnlockVideo();
        return;
    }
    core::GameManager* game = panels::Game();
    if (!game) {
        return;
    }
    panels::PlayButtonClickSound();
    // Stored before the push, so the name is already in place when the frying panel is requested.
    game->meatName = item->name;
    panels::PushPanel(core::GameState::Frying);
}

void MeatSelection::PrevBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PopMenuToState(core::GameState::MainMenu);
}

}  // namespace panels
