/*
 * Keeps the game's screens in one constant array and finds a row by scanning it, so the span and
 * row pointers handed out stay valid for the whole run and must not be freed.
 */
#include "app/ScreenTable.h"

using core::GameState;

namespace {

constexpr ScreenRow kScreens[] = {
    {GameState::MainMenu, &scene::BuildMainMenu, 0, true},
    // The play button goes past the bread screen.
    {GameState::BreadSelection, &scene::BuildBreadSelection, 1, false},
    {GameState::MeatSelection, &scene::BuildMeatSelection, 2, true},
    {GameState::Frying, &scene::BuildFrying, 3, true},
    {GameState::Making, &scene::BuildSandwichMaking, 4, true},
    {GameState::Toppings, &scene::BuildToppings, 5, true},
};

}  // namespace

std::span<const ScreenRow> ScreenTable() {
    return kScreens;
}

const ScreenRow* FindScreen(GameState state) {
    for (const ScreenRow& row : kScreens) {
        if (row.state == state) {
            return &row;
        }
    }
    return nullptr;
}
