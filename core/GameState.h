/*
 * Defines the states that key the panel tables and the navigation stack, along with the text that
 * log lines print for them.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// The game's screens.
enum class GameState : std::int32_t {
    MainMenu = 0,
    BreadSelection = 1,
    MeatSelection = 2,
    Frying = 3,
    Making = 4,
    Toppings = 5,
    FinalScene = 6,
};

// The enumerator's name, as the log lines show it.
constexpr std::string_view GameStateName(GameState state) {
    switch (state) {
        case GameState::MainMenu:
            return "MainMenu";
        case GameState::BreadSelection:
            return "BreadSelection";
        case GameState::MeatSelection:
            return "MeatSelection";
        case GameState::Frying:
            return "Frying";
        case GameState::Making:
            return "Making";
        case GameState::Toppings:
            return "Toppings";
        case GameState::FinalScene:
            return "FinalScene";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to GameState. Leaving out a
    // default case lets compilers warn when a new state lacks its name.
    return "Unknown";
}

}  // namespace core
