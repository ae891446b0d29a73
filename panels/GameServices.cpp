/*
 * Forwards the panels' requests to the navigation, sound and mediation singletons. Each function
 * looks its instance up anew, so no pointer is kept here between calls. Game, Navigation and
 * Mediation log a missing service and return nullptr, and the panel, promotion, advert and link
 * calls go through the last two. The sound functions ask SoundManager directly and do nothing,
 * without a log line, when there is none.
 */
#include "panels/GameServices.h"

#include <string>

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "mediation/QLUtilities.h"

namespace panels {

namespace {

// Builds the one warning that the three lookups share; the caller's name comes first, so the log
// shows which panel's request was dropped.
void LogMissing(const Caller& caller, std::string_view what) {
    engine::Log::Warning(caller.name() + ": there is no " + std::string(what) +
                         " in the scene; the call is skipped");
}

}  // namespace

// The result can be nullptr even though the miss is logged, so each user still has to test it.
core::GameManager* Game(Caller caller) {
    core::GameManager* game = core::GameManager::Instance();
    if (!game) {
        LogMissing(caller, "GameManager");
    }
    return game;
}

core::GameNavigationController* Navigation(Caller caller) {
    core::GameNavigationController* navigation = core::GameNavigationController::Instance();
    if (!navigation) {
        LogMissing(caller, "GameNavigationController");
    }
    return navigation;
}

mediation::QLUtilities* Mediation(Caller caller) {
    mediation::QLUtilities* mediation = mediation::QLUtilities::Instance();
    if (!mediation) {
        LogMissing(caller, "QLUtilities");
    }
    return mediation;
}

void PlayButtonClickSound() {
    if (core::SoundManager* sound = core::SoundManager::Instance()) {
        sound->PlayButtonClickSound();
    }
}

// Takes a pointer to a member function, so one null check serves every SoundManager effect that
// has no parameters and returns nothing; an effect with a parameter needs its own wrapper, as
// PlayIngredientSound has.
void PlaySound(void (core::SoundManager::*play)()) {
    if (core::SoundManager* sound = core::SoundManager::Instance()) {
        (sound->*play)();
    }
}

void PlayIngredientSound(core::SoundManager::IngredientFamily family) {
    if (core::SoundManager* sound = core::SoundManager::Instance()) {
        sound->PlayIngredientSound(family);
    }
}

void PushPanel(core::GameState state, Caller caller) {
    // The caller is passed on explicitly: left to its default, the log would name PushPanel
    // instead of the panel that called it. The other wrappers with a caller parameter do the same.
    if (core::GameNavigationController* navigation = Navigation(caller)) {
        navigation->PushPanel(state);
    }
}

void PopMenuToState(core::GameState state, Caller caller) {
    if (core::GameNavigationController* navigation = Navigation(caller)) {
        navigation->PopMenuToState(state);
    }
}

void HideCrossPromo(Caller caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->HideCrossPromo();
    }
}

void HideAdPlacements(Caller caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->HideAdPlacements();
    }
}

void RestoreAdPlacements(Caller caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->RestoreAdPlacements();
    }
}

void ShowCrossPromo(Caller caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->ShowCrossPromo();
    }
}

void ShowRateControlledInterstitial(Caller caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->ShowInterstitialAd(true, {});
    }
}

void ShowInterstitialAtBreak(Caller caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->ShowInterstitialAtBreak();
    }
}

// Both actions are moved into the mediation call. Without a mediation instance neither of them
// runs, so notAvailable reports a missing video, not a missing service.
void ShowRewardedVideo(engine::Action reward, Caller caller, engine::Action notAvailable) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->ShowVideoAd(std::move(reward), std::move(notAvailable));
    }
}

void OpenStorePage(std::string_view bundleIdentifier) {
    // There is no caller parameter here, so the log names this function itself.
    if (mediation::QLUtilities* mediation = Mediation("OpenStorePage")) {
        engine::Application::OpenURL(mediation->StoreLink(bundleIdentifier));
    }
}

void OpenPublisherGames(std::string_view publisher) {
    if (mediation::QLUtilities* mediation = Mediation("OpenPublisherGames")) {
        engine::Application::OpenURL(mediation->PublisherGamesLink(publisher));
    }
}

}  // namespace panels
