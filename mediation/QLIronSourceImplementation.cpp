/*
 * Turns ad requests into calls on the IronSource agent, and the agent's events into callbacks on
 * the mediation core. OnEnable subscribes the handlers, InitializeAdNetwork passes the privacy
 * settings and starts the SDK, and the request and show methods then drive the agent.
 * Interstitials and videos each have a requested and a loaded flag, written both by these methods
 * and by the event handlers. A handler that changes the flags does so before it reports to the
 * core. Banner calls go straight to the agent and keep no state here.
 */
#include "mediation/QLIronSourceImplementation.h"

#include "engine/GameObject.h"
#include "mediation/QL.h"
#include "mediation/QLUtilities.h"
#include "sdk/AdService.h"

namespace mediation {

void QLIronSourceImplementation::InitializeAdNetwork() {
    appKey = appKeyAndroid;
    sdk::IronSource& agent = sdk::IronSource::Agent();
    // Consent and the child flags go in before Init, so that the SDK already has them when it
    // starts.
    agent.SetConsent(StoredConsent());
    // ChildFlag may hold no value; then neither key is sent. Otherwise both keys get the same
    // value.
    if (const auto child = ChildFlag()) {
        agent.SetMetaData(std::string(sdk::IronSource::kChildDirectedKey), *child);
        agent.SetMetaData(std::string(sdk::IronSource::kUnderAgeKey), *child);
    }
    agent.Init(appKey);
    agent.ValidateIntegration();
}

void QLIronSourceImplementation::RequestBanner() {
    sdk::IronSource::Agent().LoadBanner(sdk::IronSourceBannerSize::Smart, bannerPosition);
}

void QLIronSourceImplementation::DestroyBanner() {
    sdk::IronSource::Agent().DestroyBanner();
}

void QLIronSourceImplementation::HideBanner() {
    sdk::IronSource::Agent().HideBanner();
}

void QLIronSourceImplementation::DisplayBanner() {
    sdk::IronSource::Agent().DisplayBanner();
}

void QLIronSourceImplementation::RequestInterstitial() {
    // A second request is dropped while one is pending. The ready, load-failed, show-failed and
    // closed events end the pending state, and so does showing the ad.
    if (interstitialRequested) {
        return;
    }
    QL::Log("IronSource Interstitial Requested");
    sdk::IronSource::Agent().LoadInterstitial();
    interstitialRequested = true;
    interstitialLoaded = false;
}

void QLIronSourceImplementation::ShowInterstitialAd() {
    QL::Log("IronSource Interstitial Show");
    sdk::IronSource::Agent().ShowInterstitial();
    // Both flags are cleared as soon as the show call returns, without waiting for its outcome, so
    // a new request is accepted from here on.
    interstitialRequested = false;
    interstitialLoaded = false;
}

void QLIronSourceImplementation::RequestVideoAd() {
    if (videoRequested) {
        return;
    }
    // The SDK fetches videos by itself; the request only waits for its next availability report.
    QL::Log("IronSource Video Requested");
    videoRequested = true;
    videoLoaded = false;
}

void QLIronSourceImplementation::ShowVideoAd() {
    QL::Log("IronSource Video Show");
    sdk::IronSource::Agent().ShowRewardedVideo();
    videoRequested = false;
    videoLoaded = false;
}

void QLIronSourceImplementation::OnEnable() {
    // Without a current ad service the agent is not touched: the method logs the error and returns
    // with nothing subscribed.
    if (!sdk::AdService::HasCurrent()) {
        QL::LogError(
            "QLIronSourceImplementation: the IronSource SDK is not available; no events will arrive");
        return;
    }
    sdk::IronSourceEvents& e = sdk::IronSource::Agent().events();
    e.interstitialReady.Subscribe(this, [this] { InterstitialAdReadyEvent(); });
    e.interstitialLoadFailed.Subscribe(
        this, [this](const sdk::IronSourceError& error) { InterstitialAdLoadFailedEvent(error); });
    e.interstitialShowSucceeded.Subscribe(this, [this] { InterstitialAdShowSucceededEvent(); });
    e.interstitialShowFailed.Subscribe(
        this, [this](const sdk::IronSourceError& error) { InterstitialAdShowFailedEvent(error); });
    e.interstitialClicked.Subscribe(this, [this] { InterstitialAdClickedEvent(); });
    e.interstitialOpened.Subscribe(this, [this] { InterstitialAdOpenedEvent(); });
    e.interstitialClosed.Subscribe(this, [this] { InterstitialAdClosedEvent(); });
    e.rewardedVideoOpened.Subscribe(this, [this] { RewardedVideoAdOpenedEvent(); });
    e.rewardedVideoClosed.Subscribe(this, [this] { RewardedVideoAdClosedEvent(); });
    e.rewardedVideoAvailabilityChanged.Subscribe(
        this, [this](bool available) { RewardedVideoAvailabilityChangedEvent(available); });
    e.rewardedVideoStarted.Subscribe(this, [this] { RewardedVideoAdStartedEvent(); });
    e.rewardedVideoEnded.Subscribe(this, [this] { RewardedVideoAdEndedEvent(); });
    e.rewardedVideoRewarded.Subscribe(
        this, [this](const sdk::IronSourcePlacement& placement) { RewardedVideoAdRewardedEvent(placement); });
    e.rewardedVideoShowFailed.Subscribe(
        this, [this](const sdk::IronSourceError& error) { RewardedVideoAdShowFailedEvent(error); });
}

void QLIronSourceImplementation::OnApplicationPause(bool paused) {
    // The pause callback may come while no ad service exists, so the same check as in OnEnable
    // guards the agent.
    if (sdk::AdService::HasCurrent()) {
        sdk::IronSource::Agent().OnApplicationPause(paused);
    }
}

void QLIronSourceImplementation::InterstitialAdReadyEvent() {
    QL::Log("IronSource Interstitial Loaded");
    // The flags are settled first, so if the core queries this adapter from within the callback it
    // already sees the ad as loaded. Without a core the flags still change and only the report is
    // dropped.
    interstitialRequested = false;
    interstitialLoaded = true;
    if (QLUtilities* core = Core()) {
        core->InterstitialLoadSuccess(this);
    }
}

void QLIronSourceImplementation::InterstitialAdLoadFailedEvent(const sdk::IronSourceError&) {
    QL::Log("IronSource Interstitial Failed");
    // Clearing the pending request before the report lets the core ask this adapter again from
    // within InterstitialLoadFailed; with the flag still set, RequestInterstitial would return at
    // once.
    interstitialRequested = false;
    interstitialLoaded = false;
    if (QLUtilities* core = Core()) {
        core->InterstitialLoadFailed(this);
    }
}

void QLIronSourceImplementation::InterstitialAdShowFailedEvent(const sdk::IronSourceError&) {
    QL::Log("IronSource Interstitial Show Failed");
    interstitialRequested = false;
    interstitialLoaded = false;
    if (QLUtilities* core = Core()) {
        // Unlike the load callbacks, this report does not say which adapter it came from.
        core->InterstitialShowFailed();
    }
}

void QLIronSourceImplementation::InterstitialAdClosedEvent() {
    interstitialRequested = false;
    interstitialLoaded = false;
    if (QLUtilities* core = Core()) {
        core->InterstitialCompleted();
    }
}

void QLIronSourceImplementation::RewardedVideoAvailabilityChangedEvent(bool available) {
    if (available) {
        QL::Log("IronSource Video Loaded");
        videoRequested = false;
        videoLoaded = true;
        if (QLUtilities* core = Core()) {
            core->VideoAdLoadSuccess(this);
        }
        return;
    }
    QL::Log("IronSource Video Failed");
    videoRequested = false;
    videoLoaded = false;
    if (QLUtilities* core = Core()) {
        core->VideoAdLoadFailed(this);
    }
}

void QLIronSourceImplementation::RewardedVideoAdClosedEvent() {
    // The video flags are left alone: ShowVideoAd cleared them, and an availability report since
    // then may already have set videoLoaded for the next video.
    if (QLUtilities* core = Core()) {
        core->VideoAdClosed(this);
    }
}

void QLIronSourceImplementation::RewardedVideoAdRewardedEvent(const sdk::IronSourcePlacement&) {
    // The countdown is over but the video is still on screen: the audio waits for the closed event.
    if (QLUtilities* core = Core()) {
        core->VideoAdRewarded(this);
    }
}

void QLIronSourceImplementation::RewardedVideoAdShowFailedEvent(const sdk::IronSourceError&) {
    QL::Log("IronSource Video Show Failed");
    if (QLUtilities* core = Core()) {
        // A video that could not be shown ends through the same core call as a closed one; no
        // reward is reported from here.
        core->VideoAdClosed(this);
    }
}

}  // namespace mediation
