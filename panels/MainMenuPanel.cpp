#include "panels/MainMenuPanel.h"

#include "engine/Application.h"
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
    engine::Application::OpenURL("market://search?q=pub:Brackel");
}
