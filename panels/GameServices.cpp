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

void LogMissing(std::string_view caller, std::string_view what) {
    engine::Log::Warning(std::string(caller) + ": there is no " + std::string(what) +
                         " in the scene; the call is skipped");
}

}  // namespace

core::GameManager* Game(std::string_view caller) {
    core::GameManager* game = core::GameManager::Instance();
    if (!game) {
        LogMissing(caller, "GameManager");
    }
    return game;
}

core::GameNavigationController* Navigation(std::string_view caller) {
    core::GameNavigationController* navigation = core::GameNavigationController::Instance();
    if (!navigation) {
        LogMissing(caller, "GameNavigationController");
    }
    return navigation;
}

mediation::QLUtilities* Mediation(std::string_view caller) {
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

void PushPanel(core::GameState state, std::string_view caller) {
    if (core::GameNavigationController* navigation = Navigation(caller)) {
        navigation->PushPanel(state);
    }
}

void PopMenuToState(core::GameState state, std::string_view caller) {
    if (core::GameNavigationController* navigation = Navigation(caller)) {
        navigation->PopMenuToState(state);
    }
}

void HideCrossPromo(std::string_view caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->HideCrossPromo();
    }
}

void HideAdPlacements(std::string_view caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->HideAdPlacements();
    }
}

void RestoreAdPlacements(std::string_view caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->RestoreAdPlacements();
    }
}

void ShowCrossPromo(std::string_view caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->ShowCrossPromo();
    }
}

void ShowRateControlledInterstitial(std::string_view caller) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->ShowInterstitialAd(true, {});
    }
}

void ShowRewardedVideo(engine::Action reward, std::string_view caller, engine::Action notAvailable) {
    if (mediation::QLUtilities* mediation = Mediation(caller)) {
        mediation->ShowVideoAd(std::move(reward), std::move(notAvailable));
    }
}

void OpenStorePage(std::string_view bundleIdentifier) {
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
