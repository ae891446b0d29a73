#pragma once

#include <string>
#include <string_view>

#include "core/GameState.h"
#include "core/SoundManager.h"
#include "engine/Action.h"
#include "engine/Assert.h"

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

// Who makes a call, as the log names it when the call is skipped: the calling function by default
// ("Frying.NextBtnClicked"), so the name follows a rename, or a name given.
class Caller {
  public:
    Caller(const engine::SourceLocation& where = engine::SourceLocation::current())
        : name_(engine::MethodName(where)) {}
    Caller(std::string_view name) : name_(name) {}
    Caller(const std::string& name) : name_(name) {}
    Caller(const char* name) : name_(name) {}
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

// The game manager, or nullptr (logged) when there is none.
core::GameManager* Game(Caller caller = {});
// The navigation controller, or nullptr (logged) when the scene has none.
core::GameNavigationController* Navigation(Caller caller = {});
// The mediation library's instance, or nullptr (logged) when the scene has none.
mediation::QLUtilities* Mediation(Caller caller = {});

void PlayButtonClickSound();
// One of the sound manager's effects, e.g. PlaySound(&SoundManager::PlayOilSound); nothing without a manager.
void PlaySound(void (core::SoundManager::*play)());
void PlayIngredientSound(core::SoundManager::IngredientFamily family);
void PushPanel(core::GameState state, Caller caller = {});
void PopMenuToState(core::GameState state, Caller caller = {});

void HideCrossPromo(Caller caller = {});
// Every ad placement off the screen, and back, around a picture of the game.
void HideAdPlacements(Caller caller = {});
void RestoreAdPlacements(Caller caller = {});
void ShowCrossPromo(Caller caller = {});
// A rate-controlled interstitial without a completion action; the mediation core decides whether it shows.
void ShowRateControlledInterstitial(Caller caller = {});
// A natural break in play (a burger eaten up and celebrated): for children the one place an interstitial
// may come.
void ShowInterstitialAtBreak(Caller caller = {});
// Asks for a rewarded video whose completion runs `reward`; `notAvailable` runs instead when there is none.
void ShowRewardedVideo(engine::Action reward, Caller caller = {}, engine::Action notAvailable = {});

// The store page of this game, in the form of the build's store (the mediation library's target).
void OpenStorePage(std::string_view bundleIdentifier);
// The store's list of the publisher's games, in the form of the build's store.
void OpenPublisherGames(std::string_view publisher);

}  // namespace panels
