#pragma once

#include <string_view>

#include "core/GameState.h"
#include "core/SoundManager.h"
#include "engine/Action.h"

namespace core {
class GameManager;
class GameNavigationController;
}  // namespace core
namespace mediation {
class QLUtilities;
}  // namespace mediation

// The calls every panel makes into the game core and the mediation library. Each one checks that its
// service exists: a scene without it logs the skipped call instead of crashing.
namespace panels {

// The game manager, or nullptr (logged) when there is none.
core::GameManager* Game(std::string_view caller);
// The navigation controller, or nullptr (logged) when the scene has none.
core::GameNavigationController* Navigation(std::string_view caller);
// The mediation library's instance, or nullptr (logged) when the scene has none.
mediation::QLUtilities* Mediation(std::string_view caller);

void PlayButtonClickSound();
// One of the sound manager's effects, e.g. PlaySound(&SoundManager::PlayOilSound); nothing without a manager.
void PlaySound(void (core::SoundManager::*play)());
void PlayIngredientSound(core::SoundManager::IngredientFamily family);
void PushPanel(core::GameState state, std::string_view caller);
void PopMenuToState(core::GameState state, std::string_view caller);

void HideCrossPromo(std::string_view caller);
// Every ad placement off the screen, and back, around a picture of the game.
void HideAdPlacements(std::string_view caller);
void RestoreAdPlacements(std::string_view caller);
void ShowCrossPromo(std::string_view caller);
// A rate-controlled interstitial without a completion action; the mediation core decides whether it shows.
void ShowRateControlledInterstitial(std::string_view caller);
// Asks for a rewarded video whose completion runs `reward`; `notAvailable` runs instead when there is none.
void ShowRewardedVideo(engine::Action reward, std::string_view caller, engine::Action notAvailable = {});

// The store page of this game, in the form of the build's store (the mediation library's target).
void OpenStorePage(std::string_view bundleIdentifier);
// The store's list of the publisher's games, in the form of the build's store.
void OpenPublisherGames(std::string_view publisher);

}  // namespace panels
