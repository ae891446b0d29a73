#pragma once

#include <filesystem>

#include "app/GameSession.h"

// A game session for a program with no player: headless at a fixed step, test ads that close themselves, a
// fixed ad seed, links only logged, and the mediation server at a closed loopback port, so that the ad
// networks start by the fallback timer and nothing leaves the machine.
struct HeadlessGame {
    static constexpr const char* kClosedServer = "http://127.0.0.1:9/GSrvrsControl/";

    // Points the persistent data at `dataDir` and the resources at the built assets; returns the options.
    // A session after an earlier one in the same process starts as in a fresh process: the singletons,
    // which refuse to come back once their game has quit, may be created again.
    static GameSession::Options Prepare(const std::filesystem::path& dataDir, unsigned adSeed = 7);
};
