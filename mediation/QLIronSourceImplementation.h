#pragma once

#include <string>

#include "mediation/BasicAdNetwork.h"
#include "sdk/IronSource.h"

namespace mediation {

// Adapter between the mediation core and the IronSource SDK: interstitials, rewarded videos and the banner.
// The SDK fetches rewarded videos by itself; their availability changes reach the core whether or not a video
// was requested.
class QLIronSourceImplementation : public BasicAdNetwork {
    ENGINE_COMPONENT(QLIronSourceImplementation)

  public:
    QLIronSourceImplementation() = default;

    std::string appKeyAndroid;
    std::string appKeyIOS;
    std::string appKey;
    sdk::IronSourceBannerPosition bannerPosition = sdk::IronSourceBannerPosition::Bottom;

    std::string_view Key() const override { return "QLIronSource"; }
    int DefaultPriority() const override { return 1; }
    bool ShowsBanners() const override { return true; }
    void InitializeAdNetwork() override;
    void RequestBanner() override;
    void DestroyBanner() override;
    void HideBanner() override;
    void DisplayBanner() override;
    void RequestInterstitial() override;
    void RequestVideoAd() override;
    void ShowInterstitialAd() override;
    void ShowVideoAd() override;
    bool IsInterstitialRequested() const override { return interstitialRequested; }
    bool IsInterstitialLoaded() const override { return interstitialLoaded; }
    bool IsVideoAdRequested() const override { return videoRequested; }
    bool IsVideoAdLoaded() const override { return videoLoaded; }

  protected:
    // Subscribes the SDK event handlers, again on every enable; they are never unsubscribed.
    void OnEnable() override;
    void OnApplicationPause(bool paused) override;

  private:
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const sdk::IronSourceError& error);
    void InterstitialAdShowSucceededEvent() {}
    void InterstitialAdShowFailedEvent(const sdk::IronSourceError& error);
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent() {}
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent() {}
    void RewardedVideoAdEndedEvent() {}
    void RewardedVideoAdRewardedEvent(const sdk::IronSourcePlacement& placement);
    void RewardedVideoAdShowFailedEvent(const sdk::IronSourceError& error);

    bool interstitialRequested = false;
    bool interstitialLoaded = false;
    bool videoRequested = false;
    bool videoLoaded = false;
};

}  // namespace mediation
