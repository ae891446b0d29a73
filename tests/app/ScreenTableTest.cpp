// The screen table against the game it describes: navigation registers one panel per row, each standing for
// its row's state, and the autoplay road shows exactly the screens the table says it visits.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScreenTable.h"
#include "core/BasePanel.h"
#include "core/GameNavigationController.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/app/OfflineGame.h"
#include "tests/support/TempFolder.h"

using core::GameState;

TEST(ScreenTable, NavigationRegistersEveryRowsPanelForItsState) {
    test_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    // Starts capturing before the session is built, so that the lines logged while the panels are
    // created are in it.
    engine::LogCapture log;
    GameSession session(OfflineOptions());
    session.Step();

    std::vector<std::string> created, expected;
    for (const auto& e : log.entries()) {
        if (e.message.starts_with("Creating Menu ")) {
            created.push_back(e.message);
        }
    }
    auto* nav = core::GameNavigationController::Instance();
    ASSERT_NE(nav, nullptr);
    std::vector<GameState> registered;
    // Registration order counts: these states are compared with the table's rows as a sequence,
    // not as a set.
    for (const auto& panel : nav->panels) {
        ASSERT_TRUE(panel);
        registered.push_back(panel->state);
    }
    std::vector<GameState> rows;
    for (const ScreenRow& row : ScreenTable()) {
        rows.push_back(row.state);
        expected.push_back("Creating Menu " + std::string(row.name()));
        // Compares addresses, so the lookup must return the table's own row. Two rows sharing a
        // state would fail here, because one lookup cannot give both.
        EXPECT_EQ(FindScreen(row.state), &row);
    }
    EXPECT_EQ(registered, rows) << "a builder stands in the row of another state";
    EXPECT_EQ(created, expected);
    EXPECT_EQ(FindScreen(GameState::FinalScene), nullptr);
}

TEST(ScreenTable, TheRoadShowsTheScreensMarkedVisitedAndStopsOnEveryScreen) {
    // A first run asks for consent and has the shape locked, a later run neither; the table must
    // hold for both roads.
    for (bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun ? "first run" : "later run");
        AutoplayRoad road;
        road.askConsent = firstRun;
        road.shapeLocked = firstRun;
        std::set<GameState> shown, stoppedOn, visited, all;
        for (const RoadShot& shot : road.Shots()) {
            shown.insert(shot.screen);
        }
        for (const ScreenStop& stop : road.Stops()) {
            stoppedOn.insert(stop.screen);
            // A stop carries a push exactly when no shot of the road shows its screen, so `shown`
            // has to be complete before this loop.
            EXPECT_EQ(stop.push.has_value(), !shown.count(stop.screen)) << stop.label;
            for (const ScriptCommand& c : stop.input.commands) {
                // Strictly earlier: an input due at the stop's own time fails too.
                EXPECT_LT(c.at, stop.at) << stop.label;
                EXPECT_NE(c.kind, ScriptCommand::Kind::Shot) << stop.label;
            }
        }
        for (const ScreenRow& row : ScreenTable()) {
            all.insert(row.state);
            if (row.autoplayVisits) {
                visited.insert(row.state);
            }
        }
        // Equal sets check both directions: a marked row the road never shows fails, and so does a
        // shown screen whose row is not marked. Several shots of one screen count once.
        EXPECT_EQ(shown, visited);
        EXPECT_EQ(stoppedOn, all);
    }
}
