#pragma once

#include <string>

#include "engine/Routine.h"
#include "mediation/BasicAdNetwork.h"
#include "sdk/VantorAds.h"

namespace mediation {

// Adapter between the mediation core and the Vantor Ads service: rewarded videos and interstitials, no
// banners. The service loads its placements by itself and only answers whether one is ready, so a check
// routine polls the requested placements every 0.1 s of game time and reports a failure when a request has
// waited about 4 s; the request stays open and a later ready placement is still reported as a success.
class QLVantorAdsImplementation : public BasicAdNetwork {
    ENGINE_COMPONENT(QLVantorAdsImplementation)

  public:
    QLVantorAdsImplementation() = default;

    std::string ANDROIDID;
    std::string IOSID;
    std::string rewardedVideoPlacementString = "rewardedVideo";
    std::string videoPlacementString = "video";
    bool TEST_MODE = false;

    std::string_view Key() const override { return "QLVantorAds"; }
    int DefaultPriority() const override { return 2; }
    void InitializeAdNetwork() override;
    void RequestInterstitial() override;
    void RequestVideoAd() override;
    void ShowInterstitialAd() override;
    void ShowVideoAd() override;
    void ShowForcedVideoAd() override;
    bool IsInterstitialRequested() const override { return interstitialRequested; }
    bool IsInterstitialLoaded() const override { return interstitialLoaded; }
    bool IsVideoAdRequested() const override { return videoRequested; }
    bool IsVideoAdLoaded() const override { return videoLoaded; }

    // The result of a shown rewarded video; only a finished one earns the reward.
    void HandleShowResult(sdk::VantorShowResult result);

  private:
    engine::Routine VantorAdsCheckLoop();
    // Delivers a show result only while this adapter still exists.
    sdk::VantorAds::ResultCallback ShowResultHandler();

    bool videoRequested = false;
    bool videoLoaded = false;
    bool interstitialRequested = false;
    bool interstitialLoaded = false;
    bool videoForced = false;
    // Seconds waited, counted in 32-bit steps of 0.1: forty of them stay just below 4, so a timeout comes
    // with the 41st check.
    float timeOut = 0;
    float timeOutInterstitial = 0;
};

}  // namespace mediation
