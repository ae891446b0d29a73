#include "panels/MainMenuPanel.h"

#include "panels/GameServices.h"

void MainMenuPanel::Start() {
    panels::HideCrossPromo("MainMenuPanel");
}

void MainMenuPanel::PlayBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PushPanel(GameState::MeatSelection, "MainMenuPanel.PlayBtnClicked");
}

void MainMenuPanel::RateUsBtnClicked() {
    panels::PlayButtonClickSound();
    panels::OpenStorePage(storeBundleIdentifier);
}

void MainMenuPanel::MorefunBtnClicked() {
    panels::PlayButtonClickSound();
    panels::OpenPublisherGames("Brackel");
}
