/*
 * Serves rewarded videos and interstitials from the Vantor Ads service by polling it.
 * InitializeAdNetwork passes on the privacy settings, initialises the service and starts
 * VantorAdsCheckLoop. The request methods only raise a flag; the loop notices it, asks whether the
 * placement is ready and reports the outcome to the QLUtilities core. A forced video is shown by
 * the loop itself. Video results come back through ShowResultHandler to HandleShowResult. Videos
 * and interstitials have separate flags and timers, so both can be pending at once.
 */
#include "mediation/QLVantorAdsImplementation.h"

#include "engine/GameObject.h"
#include "mediation/QL.h"
#include "mediation/QLUtilities.h"

namespace mediation {

// The consent and child settings are sent before Initialize so that the service already has them
// when it starts. The check loop is started last.
void QLVantorAdsImplementation::InitializeAdNetwork() {
    sdk::VantorAds& ads = sdk::VantorAds::Service();
    sdk::VantorMetaData gdpr("gdpr");
    gdpr.Set("consent", StoredConsent() ? "true" : "false");
    ads.SetMetaData(gdpr);
    // When no child flag is available, the whole privacy category is left out instead of being
    // sent as false. When there is one, both keys get the same value.
    if (const auto child = ChildFlag()) {
        sdk::VantorMetaData privacy{std::string(sdk::VantorAds::kPrivacyCategory)};
        privacy.Set(std::string(sdk::VantorAds::kChildDirectedKey), *child);
        privacy.Set(std::string(sdk::VantorAds::kUnderAgeKey), *child);
        ads.SetMetaData(privacy);
    }
    ads.Initialize(ANDROIDID, TEST_MODE);
    StartCoroutine(VantorAdsCheckLoop());
}

// Wakes every 0.1 seconds and touches the service's placements only while a request is pending.
engine::Routine QLVantorAdsImplementation::VantorAdsCheckLoop() {
    for (;;) {
        co_await engine::WaitForSeconds{0.1};
        sdk::VantorAds& ads = sdk::VantorAds::Service();
        if (videoRequested) {
            videoLoaded = ads.IsReady(rewardedVideoPlacementString);
            if (videoLoaded) {
                // Clearing the timer gives the next request its full waiting time.
                timeOut = 0;
                videoRequested = false;
                videoLoaded = true;
                // A forced video is shown as soon as it is ready, and the core is not told that it
                // loaded; it first hears of it through the show result.
                if (videoForced) {
                    QL::Log("Vantor Video Forced Show");
                    ads.Show(rewardedVideoPlacementString, ShowResultHandler());
                } else {
                    QL::Log("Vantor Video Loaded");
                    if (QLUtilities* core = Core()) {
                        core->VideoAdLoadSuccess(this);
                    }
                }
            } else {
                timeOut += 0.1f;
                // Each miss adds 0.1, so about 40 misses in a row, roughly 4 seconds, count as a
                // failed load.
                if (timeOut >= 4.0f) {
                    QL::Log("Vantor Video Failed Timed Out");
                    videoRequested = true;
                    videoLoaded = false;
                    videoForced = false;
                    timeOut = 0;
                    if (QLUtilities* core = Core()) {
                        core->VideoAdLoadFailed(this);
                    }
                }
            }
        }
        if (interstitialRequested) {
            interstitialLoaded = ads.IsReady(videoPlacementString);
            if (interstitialLoaded) {
                timeOutInterstitial = 0;
                interstitialRequested = false;
                interstitialLoaded = true;
                QL::Log("Vantor Interstitial Loaded");
                if (QLUtilities* core = Core()) {
                    core->InterstitialLoadSuccess(this);
                }
            } else {
                // Counted apart from the video's timer, so a slow video does not shorten the wait
                // for an interstitial.
                timeOutInterstitial += 0.1f;
                if (timeOutInterstitial >= 4.0f) {
                    QL::Log("Vantor Interstitial Failed Timed Out");
                    timeOutInterstitial = 0;
                    interstitialRequested = true;
                    interstitialLoaded = false;
                    if (QLUtilities* core = Core()) {
                        core->InterstitialLoadFailed(this);
                    }
                }
            }
        }
    }
}

void QLVantorAdsImplementation::RequestVideoAd() {
    // A repeated request while one is pending is ignored and does not restart its timer.
    if (videoRequested) {
        return;
    }
    QL::Log("VantorAds Video Requested");
    videoRequested = true;
}

void QLVantorAdsImplementation::RequestInterstitial() {
    if (interstitialRequested) {
        return;
    }
    QL::Log("VantorAds Interstitial Requested");
    interstitialRequested = true;
}

// Does not ask whether the placement is ready; that is up to the caller. The flags are cleared
// right after the call, without waiting for the result, so the next video can be requested while
// this one plays.
void QLVantorAdsImplementation::ShowVideoAd() {
    QL::Log("VantorAds Video Show");
    sdk::VantorAds::Service().Show(rewardedVideoPlacementString, ShowResultHandler());
    videoRequested = false;
    videoLoaded = false;
}

void QLVantorAdsImplementation::ShowInterstitialAd() {
    QL::Log("VantorAds Interstitial Show");
    // No result handler is passed, so HandleShowResult is not called for interstitials.
    sdk::VantorAds::Service().Show(videoPlacementString);
    interstitialRequested = false;
    interstitialLoaded = false;
    // The core's completion runs as soon as the interstitial has started, not when it closes.
    if (QLUtilities* core = Core()) {
        core->InterstitialCompleted();
    }
}

// Does nothing while a video is pending or already loaded. Otherwise it raises the same request
// flag as RequestVideoAd, with videoForced telling the loop to show the video itself.
void QLVantorAdsImplementation::ShowForcedVideoAd() {
    if (videoRequested || videoLoaded) {
        return;
    }
    QL::Log("VantorAds Video Forced");
    videoForced = true;
    videoRequested = true;
    videoLoaded = false;
}

// Only a finished video reaches VideoAdCompleted; a skipped or failed one reaches VideoAdClosed.
// The core gets one of the two calls for each result, never both.
void QLVantorAdsImplementation::HandleShowResult(sdk::VantorShowResult result) {
    if (result != sdk::VantorShowResult::Finished) {
        // No reward, but the show is over all the same.
        QL::Log(result == sdk::VantorShowResult::Skipped ? "Vantor Ads Video Skipped"
                                                         : "Vantor Ads Video Failed");
        if (QLUtilities* core = Core()) {
            core->VideoAdClosed(this);
        }
        return;
    }
    QL::Log("Vantor Ads Video Completed");
    videoRequested = false;
    videoLoaded = false;
    videoForced = false;
    if (QLUtilities* core = Core()) {
        core->VideoAdCompleted(this);
    }
}

// The callback may run after this component has been destroyed, so it holds an engine reference
// and tests it, where a plain `this` would dangle.
sdk::VantorAds::ResultCallback QLVantorAdsImplementation::ShowResultHandler() {
    return [self = engine::Ref<QLVantorAdsImplementation>(this)](sdk::VantorShowResult result) {
        if (self) {
            self->HandleShowResult(result);
        }
    };
}

}  // namespace mediation
