/*
 * Handles the first screen's buttons by passing their requests to the shared panel services, or to
 * the application for quitting. The quit dialog is optional, so code that touches it tests it
 * first.
 */
#include "panels/MainMenuPanel.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "panels/GameServices.h"

namespace panels {

void MainMenuPanel::Start() {
    panels::HideCrossPromo("MainMenuPanel");
}

void MainMenuPanel::PlayBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PushPanel(core::GameState::MeatSelection);
}

void MainMenuPanel::RateUsBtnClicked() {
    panels::PlayButtonClickSound();
    panels::OpenStorePage(storeBundleIdentifier);
}

void MainMenuPanel::MorefunBtnClicked() {
    panels::PlayButtonClickSound();
    panels::OpenPublisherGames("Brackel");
}

// The dialog's own active flag decides the toggle, so a second back press hides it; false tells
// the caller not to quit yet.
bool MainMenuPanel::AllowQuit() {
    if (!quitDialog) {
        return true;
    }
    quitDialog->SetActive(!quitDialog->activeSelf());
    return false;
}

void MainMenuPanel::StayBtnClicked() {
    panels::PlayButtonClickSound();
    if (quitDialog) {
        quitDialog->SetActive(false);
    }
}

void MainMenuPanel::QuitBtnClicked() {
    panels::PlayButtonClickSound();
    engine::Application::Quit();
}

}  // namespace panels
