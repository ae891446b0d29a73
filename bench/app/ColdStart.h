#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The game started as a fresh process on a fresh data folder, run to its first frame and quit
// (`--fixed-step --quit-after` one step), as a player's first launch is. Before the start the game's
// binary and its asset files are dropped from the page cache, so that no run reads them warm from an
// earlier one; the shared libraries stay, other processes map them.
struct ColdStart {
    struct Run {
        double wallMs = 0;
        double cpuMs = 0;  // user and system time of the child
        long peakResidentKb = 0;
    };

    std::filesystem::path game;  // the game's binary; its assets are those found beside it
    bool headless = true;

    // One start. Fails, with `error` set, when the game does not start, exits other than 0 or leaves
    // no store behind (it did not run its session to the end).
    std::optional<Run> Measure(std::string* error) const;
};
