#pragma once

#include <cstddef>
#include <optional>

#include "core/GameState.h"
#include "engine/World.h"

// What lives in a World at one moment: every object (active or not) and the screen panels on show.
struct SceneCensus {
    std::size_t objects = 0;
    // Active panel copies under "Camera" that cover the whole screen (pop-ups left out).
    std::size_t visiblePanels = 0;
    // The screen on top of the navigation stack, when there is a controller.
    std::optional<core::GameState> screen;
    // Whether the eating canvas takes bites now.
    bool eating = false;
    // Eaten (fully transparent) pixels of the eating canvas, counted on every 8th row and column.
    std::size_t bittenSamples = 0;

    static SceneCensus Of(const engine::World& world);
};
