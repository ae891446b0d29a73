#include "app/GameSession.h"
#include "tests/app/OfflineGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/Application.h"
#include "tests/support/TempFolder.h"

// On real time a session waits out each frame's slot, so that no loop over a session (the game's, the soak
// runner's, a benchmark's) needs pacing of its own.
TEST(GameSessionPacing, ARealTimeSessionTakesAtLeastASixtiethOfASecondAFrame) {
    test_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    GameSession::Options options = OfflineOptions();
    options.fixedStep = false;
    GameSession session(options);
    constexpr int kFrames = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        session.Step();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, engine::FramePacer::kSixtyHertz * kFrames);
}
