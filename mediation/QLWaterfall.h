#pragma once

#include <string_view>
#include <vector>

#include "engine/Action.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace mediation {

class BasicAdNetwork;
class QLUtilities;

// The waterfall and display policy behind QLUtilities: asks the adapters for ads in priority order, queues
// the ready ones, shows them on the game's request (with pacing for interstitials), pauses the audio around
// a show, retries a kind whose every network failed, and decides which ad placements are on screen. The
// lists, queues and settings it works on are QLUtilities' public fields, passed in with each call.
class QLWaterfall {
  public:
    // Asks the top-priority adapter for an ad when it is idle for that kind.
    void RequestTopPriorityInterstitial(QLUtilities& ql);
    void RequestTopPriorityVideoAd(QLUtilities& ql);

    void InterstitialLoadSuccess(QLUtilities& ql, BasicAdNetwork* adapter);
    void InterstitialLoadFailed(QLUtilities& ql, BasicAdNetwork* adapter);
    void VideoAdLoadSuccess(QLUtilities& ql, BasicAdNetwork* adapter);
    void VideoAdLoadFailed(QLUtilities& ql, BasicAdNetwork* adapter);

    void ShowInterstitialAd(QLUtilities& ql, bool rateControlled, engine::Action completeAction);
    void ShowInterstitialAtBreak(QLUtilities& ql);
    // Child-directed: no interstitial in a session's first minutes.
    static constexpr double kNoInterstitialSeconds = 180;
    void ShowInterstitialWorker(QLUtilities& ql);
    void InterstitialCompleted(QLUtilities& ql);
    void InterstitialShowFailed(QLUtilities& ql);
    void ShowVideoAd(QLUtilities& ql, engine::Action completeAction, engine::Action notAvailableAction);
    void VideoAdCompleted(QLUtilities& ql);
    void VideoAdRewarded(QLUtilities& ql);
    void VideoAdClosed(QLUtilities& ql);

    void SetInterstitialAdButtonsUsable(QLUtilities& ql, bool usable);
    // The delayed pause or resume of all audio, in game time.
    void SetSoundOff(QLUtilities& ql);
    void SetSoundOn(QLUtilities& ql);

    void HideAdPlacements(QLUtilities& ql);
    void RestoreAdPlacements(QLUtilities& ql);
    // The first request of the banner when the networks start; a child-directed run showing a
    // cross-promotion asks once the promotion is hidden.
    void StartBanner(QLUtilities& ql);
    // Child-directed: one ad placement at a time. A cross-promotion on screen takes the banner's place; the
    // banner is requested again once the promotion is hidden.
    void ShareAdStrip(QLUtilities& ql);

    void VisitRefs(engine::RefVisitor& v);

  private:
    // The pacing of rate-controlled interstitials.
    void ShowPaced(QLUtilities& ql);

    static constexpr double kFirstRetrySeconds = 2;
    static constexpr double kLongestRetrySeconds = 64;
    struct LoadRetry {
        double nextDelay = kFirstRetrySeconds;
        bool pending = false;
    };

    // Starts the next retry of a kind whose every network failed, unless one is already waiting.
    using Request = void (QLWaterfall::*)(QLUtilities&);
    // Runs `request` again after the retry's next delay, unless retries are off or one is pending.
    void RetryLater(QLUtilities& ql, LoadRetry& retry, std::string_view kindName, Request request);
    engine::Routine RetryAfter(QLUtilities& ql, LoadRetry& retry, double seconds, Request request);
    engine::Routine SetAudioPausedWithDelay(bool paused);
    // Starts a full-screen show: marks it open and pauses the audio.
    void BeginShow(QLUtilities& ql, bool& showing);
    // Resumes the audio if `showing` marks an open show, and closes it.
    void EndShow(QLUtilities& ql, bool& showing);
    // Child-directed: the cross-promotion leaves the screen while a full-screen ad covers it, so that one
    // ad is on screen at a time, and comes back after.
    void CoverPromotions(QLUtilities& ql, bool covered);

    LoadRetry interstitialRetry_;
    LoadRetry videoRetry_;
    // A show of that kind paused the audio and has not ended yet.
    bool interstitialShowing_ = false;
    bool videoShowing_ = false;
    // The cross-promotion objects that HideAdPlacements took off the screen.
    std::vector<engine::Ref<engine::GameObject>> placementsHidden_;
    std::vector<engine::Ref<engine::GameObject>> promotionsCovered_;
    bool bannerGaveWayToCrossPromo_ = false;
};

}  // namespace mediation
