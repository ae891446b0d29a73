#pragma once

#include <span>
#include <string_view>

#include "app/Scene.h"
#include "core/GameState.h"

// One row per screen of the game. The scene assembly registers a panel for every row with navigation, in
// this order; autoplay and every check that walks the game's screens go over every row. A new screen is its
// state in core::GameState, its panel, its builder in the scene and one row here.
struct ScreenRow {
    core::GameState state;
    // Builds the screen's template (inactive) under the navigation's template folder.
    engine::GameObject* (*build)(const scene::Screens&);
    // Where the screen stands on the road of a burger, from the menu (0) on; screens may share a place.
    int roadPlace;
    // Whether the autoplay road shows it; a screen off the road is shown by navigation where the road
    // passes its place.
    bool autoplayVisits;

    std::string_view name() const { return core::GameStateName(state); }
};

std::span<const ScreenRow> ScreenTable();

// The row of `state`; nullptr for a state without a screen.
const ScreenRow* FindScreen(core::GameState state);
