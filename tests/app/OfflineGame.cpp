/*
 * Builds the options and the led-through session that the app tests share. The path to the
 * assembly screen has a fixed order: data folder, session, first step, consent, then the panels
 * one after another and a last step.
 */
#include "tests/app/OfflineGame.h"

#include <gtest/gtest.h>

#include <string>

#include "core/GameNavigationController.h"
#include "engine/Application.h"
#include "mediation/QLUtilities.h"

GameSession::Options OfflineOptions() {
    GameSession::Options options;
    std::string error;
    EXPECT_TRUE(options.settings.Merge(SC_SHIPPED_SETTINGS, &error)) << error;
    // Set after the merge, which would otherwise put the shipped address back.
    options.settings.mediationBaseUrl = "http://127.0.0.1:9/";
    return options;
}

std::unique_ptr<GameSession> StartOnTheAssemblyScreen(const std::filesystem::path& data) {
    // Has to be set before the session is made, so that the session keeps its data there.
    engine::Application::SetPersistentDataPath(data);
    auto session = std::make_unique<GameSession>(OfflineOptions());
    session->Step();
    mediation::QLUtilities::Instance()->ConsentReceived(true);
    for (core::GameState state :
         {core::GameState::MeatSelection, core::GameState::Frying, core::GameState::Making}) {
        core::GameNavigationController::Instance()->PushPanel(state);
    }
    session->Step();
    return session;
}
