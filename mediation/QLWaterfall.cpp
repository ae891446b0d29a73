#include "mediation/QLWaterfall.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UIButton.h"
#include "mediation/BasicAdNetwork.h"
#include "mediation/QL.h"
#include "mediation/QLUtilities.h"

namespace mediation {

namespace {

using AdNetworkList = QLUtilities::AdNetworkList;

// The state queries and the request operation of one ad kind, so that interstitials and rewarded videos
// share one waterfall.
struct AdKind {
    bool (BasicAdNetwork::*isRequested)() const;
    bool (BasicAdNetwork::*isLoaded)() const;
    void (BasicAdNetwork::*request)();
};

constexpr AdKind kInterstitial{&BasicAdNetwork::IsInterstitialRequested,
                               &BasicAdNetwork::IsInterstitialLoaded, &BasicAdNetwork::RequestInterstitial};
constexpr AdKind kVideo{&BasicAdNetwork::IsVideoAdRequested, &BasicAdNetwork::IsVideoAdLoaded,
                        &BasicAdNetwork::RequestVideoAd};

bool IsIdle(const BasicAdNetwork& adapter, const AdKind& kind) {
    return !(adapter.*kind.isRequested)() && !(adapter.*kind.isLoaded)();
}

// Position of the first entry of the adapter's class.
std::optional<std::size_t> FindClass(const AdNetworkList& list, const BasicAdNetwork& adapter) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->IsSameClassAs(adapter)) {
            return i;
        }
    }
    return std::nullopt;
}

void RequestTop(const std::optional<AdNetworkList>& prioritized, const AdKind& kind) {
    if (!prioritized || prioritized->empty()) {
        return;
    }
    BasicAdNetwork* top = prioritized->front().get();
    if (top && IsIdle(*top, kind)) {
        (top->*kind.request)();
    }
}

// Asks the first idle adapter below the failed one's class (from the top when its class is not listed);
// returns whether one was asked. The walk never wraps around, and a network named twice in the list is
// asked only at its first place: a pass asks each network at most once.
bool RequestBelow(const std::optional<AdNetworkList>& prioritized, const BasicAdNetwork& failed,
                  const AdKind& kind) {
    if (!prioritized) {
        return false;
    }
    std::optional<std::size_t> failedAt = FindClass(*prioritized, failed);
    for (std::size_t i = failedAt ? *failedAt + 1 : 0; i < prioritized->size(); ++i) {
        BasicAdNetwork* candidate = (*prioritized)[i].get();
        if (candidate && FindClass(*prioritized, *candidate) == i && IsIdle(*candidate, kind)) {
            (candidate->*kind.request)();
            return true;
        }
    }
    return false;
}

// Queues an adapter whose class is listed: at the front when its class is the top priority, else at the
// back. An adapter holds at most one ready ad of a kind, so it is queued at most once. Returns whether the
// adapter is queued.
bool Enqueue(const std::optional<AdNetworkList>& prioritized, AdNetworkList& queue, BasicAdNetwork* adapter) {
    if (!prioritized || !FindClass(*prioritized, *adapter)) {
        return false;
    }
    engine::Ref<BasicAdNetwork> entry(adapter);
    if (std::find(queue.begin(), queue.end(), entry) != queue.end()) {
        return true;
    }
    const engine::Ref<BasicAdNetwork>& top = prioritized->front();
    if (top && top->IsSameClassAs(*adapter)) {
        queue.insert(queue.begin(), entry);
    } else {
        queue.push_back(entry);
    }
    return true;
}

// Removes and returns the next adapter to show; destroyed adapters are dropped on the way.
BasicAdNetwork* TakeHead(AdNetworkList& queue) {
    std::erase_if(queue, [](const engine::Ref<BasicAdNetwork>& entry) { return !entry; });
    if (queue.empty()) {
        return nullptr;
    }
    BasicAdNetwork* head = queue.front().get();
    queue.erase(queue.begin());
    return head;
}

// Runs a copy, so that an action that replaces the stored one does not destroy itself while it runs.
void Run(const engine::Action& stored) {
    engine::Action action = stored;
    if (action) {
        action();
    }
}

// Shortest text that reads back as the same float: 50 prints as "50", 49.9 as "49.9".
std::string FormatNumber(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

constexpr double kAudioDelaySeconds = 0.01;

}  // namespace

// A non-static member on purpose: clang 14 with -fsanitize=function emits prologue data for a static or
// internal coroutine that its own assembler refuses ("Cannot represent a difference across sections").
engine::Routine QLWaterfall::SetAudioPausedWithDelay(bool paused) {
    co_await engine::WaitForSeconds{kAudioDelaySeconds};
    engine::AudioListener::SetPaused(paused);
}

void QLWaterfall::RequestTopPriorityInterstitial(QLUtilities& ql) {
    RequestTop(ql.interstitialImplementsPrioritized, kInterstitial);
}

void QLWaterfall::RequestTopPriorityVideoAd(QLUtilities& ql) {
    RequestTop(ql.videoAdImplementsPrioritized, kVideo);
}

void QLWaterfall::InterstitialLoadSuccess(QLUtilities& ql, BasicAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    if (Enqueue(ql.interstitialImplementsPrioritized, ql.interstitialQueue, adapter)) {
        interstitialRetry_.nextDelay = kFirstRetrySeconds;
        SetInterstitialAdButtonsUsable(ql, true);
    } else {
        QL::Log("Loaded BasicAdNetwork (" + std::string(adapter->ClassName()) +
                ") is not found in the interstitialImplementsPrioritized list");
    }
    RequestTopPriorityInterstitial(ql);
}

void QLWaterfall::InterstitialLoadFailed(QLUtilities& ql, BasicAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    // A failed adapter holds no ready ad: showing it would never complete and would leave audio paused.
    if (std::erase(ql.interstitialQueue, engine::Ref<BasicAdNetwork>(adapter)) > 0 &&
        ql.interstitialQueue.empty()) {
        SetInterstitialAdButtonsUsable(ql, false);
    }
    if (!RequestBelow(ql.interstitialImplementsPrioritized, *adapter, kInterstitial) &&
        ql.interstitialQueue.empty()) {
        RetryLater(ql, interstitialRetry_, "interstitial", &QLWaterfall::RequestTopPriorityInterstitial);
    }
}

void QLWaterfall::VideoAdLoadSuccess(QLUtilities& ql, BasicAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    if (Enqueue(ql.videoAdImplementsPrioritized, ql.videoAdQueue, adapter)) {
        videoRetry_.nextDelay = kFirstRetrySeconds;
    } else {
        QL::Log("Loaded BasicAdNetwork (" + std::string(adapter->ClassName()) +
                ") is not found in the videoImplementsPrioritized list");
    }
    RequestTopPriorityVideoAd(ql);
}

void QLWaterfall::VideoAdLoadFailed(QLUtilities& ql, BasicAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    std::erase(ql.videoAdQueue, engine::Ref<BasicAdNetwork>(adapter));
    if (!RequestBelow(ql.videoAdImplementsPrioritized, *adapter, kVideo) && ql.videoAdQueue.empty()) {
        RetryLater(ql, videoRetry_, "rewarded video", &QLWaterfall::RequestTopPriorityVideoAd);
    }
}

void QLWaterfall::RetryLater(QLUtilities& ql, LoadRetry& retry, std::string_view kindName, Request request) {
    if (!ql.retryFailedLoads || retry.pending) {
        return;
    }
    retry.pending = true;
    const double delay = retry.nextDelay;
    retry.nextDelay = std::min(delay * 2, kLongestRetrySeconds);
    QL::Log("Every " + std::string(kindName) + " network failed; asking again in " +
            FormatNumber(static_cast<float>(delay)) + " s");
    ql.StartCoroutine(RetryAfter(ql, retry, delay, request));
}

engine::Routine QLWaterfall::RetryAfter(QLUtilities& ql, LoadRetry& retry, double seconds, Request request) {
    co_await engine::WaitForSeconds{seconds};
    retry.pending = false;
    (this->*request)(ql);
}

void QLWaterfall::ShowInterstitialAd(QLUtilities& ql, bool rateControlled, engine::Action completeAction) {
    engine::Log::Info("IN SHOW INTERSTITIAL");
    ql.interstitialAdCompleteAction = std::move(completeAction);
    std::erase_if(ql.interstitialQueue, [](const engine::Ref<BasicAdNetwork>& entry) { return !entry; });
    if (ql.interstitialQueue.empty()) {
        RequestTopPriorityInterstitial(ql);
        return;
    }
    if (!rateControlled) {
        ShowInterstitialWorker(ql);
        return;
    }
    if (ql.CHILD_DIRECTED) {
        // A child gets no ad in the middle of play: only at the breaks the game names.
        QL::Log("Child-directed: no interstitial outside a break");
        return;
    }
    ShowPaced(ql);
}

void QLWaterfall::ShowInterstitialAtBreak(QLUtilities& ql) {
    if (!ql.CHILD_DIRECTED) {
        return;
    }
    std::erase_if(ql.interstitialQueue, [](const engine::Ref<BasicAdNetwork>& entry) { return !entry; });
    if (ql.interstitialQueue.empty()) {
        RequestTopPriorityInterstitial(ql);
        return;
    }
    if (ql.world().time().time < kNoInterstitialSeconds) {
        QL::Log("Child-directed: no interstitial in the session's first " +
                FormatNumber(static_cast<float>(kNoInterstitialSeconds)) + " s");
        return;
    }
    ShowPaced(ql);
}

void QLWaterfall::ShowPaced(QLUtilities& ql) {
    engine::Log::Info("YES RATE CONTROLLED");
    // In float, as the pacing is kept in float seconds; no integer overflow for a huge server rate.
    float minimumGap = static_cast<float>(ql.INTERSTITIALRATE) * 10.0f;
    engine::Log::Info("MINIMUM DIFFERENCE REQUIRED = " + FormatNumber(minimumGap));
    float now = static_cast<float>(ql.world().time().time);
    float difference = now - ql.timeInterstitialShown;
    engine::Log::Info("DIFFERENCE = " + FormatNumber(difference));
    if (difference >= minimumGap) {
        engine::Log::Info("SHOWING");
        ShowInterstitialWorker(ql);
        ql.timeInterstitialShown = now;
    } else {
        engine::Log::Info("ENOUGH TIME NOT PASSED");
    }
}

void QLWaterfall::ShowInterstitialWorker(QLUtilities& ql) {
    // Taken off the queue before the show, so that an adapter reporting back from inside its show finds
    // the queue as it will stay.
    BasicAdNetwork* adapter = TakeHead(ql.interstitialQueue);
    if (adapter) {
        BeginShow(ql, interstitialShowing_);
        adapter->ShowInterstitialAd();
    }
    if (ql.interstitialQueue.empty()) {
        SetInterstitialAdButtonsUsable(ql, false);
    }
    RequestTopPriorityInterstitial(ql);
}

void QLWaterfall::InterstitialCompleted(QLUtilities& ql) {
    EndShow(ql, interstitialShowing_);
    RequestTopPriorityInterstitial(ql);
    // The action stays stored; the next ShowInterstitialAd replaces it.
    Run(ql.interstitialAdCompleteAction);
}

void QLWaterfall::InterstitialShowFailed(QLUtilities& ql) {
    EndShow(ql, interstitialShowing_);
    RequestTopPriorityInterstitial(ql);
}

void QLWaterfall::ShowVideoAd(QLUtilities& ql, engine::Action completeAction,
                              engine::Action notAvailableAction) {
    ql.rewardedVideoCompleteAction = std::move(completeAction);
    ql.rewardedVideoNotAvailableAction = std::move(notAvailableAction);
    if (ql.ENABLE_EDITOR_TESTING && engine::Application::isEditor()) {
        // Test mode: reward at once; the stored action remains.
        Run(ql.rewardedVideoCompleteAction);
        return;
    }
    if (BasicAdNetwork* adapter = TakeHead(ql.videoAdQueue)) {
        BeginShow(ql, videoShowing_);
        adapter->ShowVideoAd();
        RequestTopPriorityVideoAd(ql);
        return;
    }
    RequestTopPriorityVideoAd(ql);
    Run(ql.rewardedVideoNotAvailableAction);
}

void QLWaterfall::VideoAdCompleted(QLUtilities& ql) {
    EndShow(ql, videoShowing_);
    RequestTopPriorityVideoAd(ql);
    VideoAdRewarded(ql);
}

void QLWaterfall::VideoAdRewarded(QLUtilities& ql) {
    // Cleared before it runs: one reward per show, even if the adapter reports twice or the reward action
    // asks for the next video.
    engine::Action reward = std::exchange(ql.rewardedVideoCompleteAction, engine::Action());
    if (reward) {
        reward();
    }
}

void QLWaterfall::VideoAdClosed(QLUtilities& ql) {
    // The reward stays stored: a network may report the reward just after the close.
    EndShow(ql, videoShowing_);
    RequestTopPriorityVideoAd(ql);
}

void QLWaterfall::BeginShow(QLUtilities& ql, bool& showing) {
    showing = true;
    SetSoundOff(ql);
    if (ql.CHILD_DIRECTED) {
        CoverPromotions(ql, true);
    }
}

void QLWaterfall::EndShow(QLUtilities& ql, bool& showing) {
    if (showing) {
        showing = false;
        SetSoundOn(ql);
    }
    if (!interstitialShowing_ && !videoShowing_) {
        CoverPromotions(ql, false);
    }
}

void QLWaterfall::CoverPromotions(QLUtilities& ql, bool covered) {
    if (!covered) {
        for (const engine::Ref<engine::GameObject>& promotion : std::exchange(promotionsCovered_, {})) {
            if (promotion) {
                promotion->SetActive(true);
            }
        }
        return;
    }
    std::vector<engine::Ref<engine::GameObject>> promotions{ql.bannerCanvas, ql.crossPromoVideoHolder};
    promotions.insert(promotions.end(), ql.customVideoCrossPromoObjects.begin(),
                      ql.customVideoCrossPromoObjects.end());
    for (const engine::Ref<engine::GameObject>& promotion : promotions) {
        if (promotion && promotion->activeSelf()) {
            promotion->SetActive(false);
            promotionsCovered_.push_back(promotion);
        }
    }
}

void QLWaterfall::SetSoundOff(QLUtilities& ql) {
    ql.StartCoroutine(SetAudioPausedWithDelay(true));
}

void QLWaterfall::SetSoundOn(QLUtilities& ql) {
    ql.StartCoroutine(SetAudioPausedWithDelay(false));
}

void QLWaterfall::SetInterstitialAdButtonsUsable(QLUtilities& ql, bool usable) {
    for (const engine::Ref<engine::UIButton>& button : ql.interstitialAdButtons) {
        if (button) {
            button->SetIsEnabled(usable);
        }
    }
}

void QLWaterfall::HideAdPlacements(QLUtilities& ql) {
    if (ql.BANNERNETWORK) {
        ql.BANNERNETWORK->HideBanner();
    }
    std::vector<engine::Ref<engine::GameObject>> placements{ql.bannerCanvas, ql.crossPromoVideoHolder};
    placements.insert(placements.end(), ql.customVideoCrossPromoObjects.begin(),
                      ql.customVideoCrossPromoObjects.end());
    for (const engine::Ref<engine::GameObject>& placement : placements) {
        if (placement && placement->activeSelf()) {
            placement->SetActive(false);
            placementsHidden_.push_back(placement);
        }
    }
}

void QLWaterfall::RestoreAdPlacements(QLUtilities& ql) {
    if (ql.BANNERNETWORK) {
        ql.BANNERNETWORK->DisplayBanner();
    }
    for (const engine::Ref<engine::GameObject>& placement : std::exchange(placementsHidden_, {})) {
        if (placement) {
            placement->SetActive(true);
        }
    }
}

void QLWaterfall::StartBanner(QLUtilities& ql) {
    if (!ql.BANNERNETWORK) {
        return;
    }
    if (ql.CHILD_DIRECTED && ql.CrossPromoOnScreen()) {
        bannerGaveWayToCrossPromo_ = true;  // requested once the promotion is hidden
    } else {
        ql.BANNERNETWORK->RequestBanner();
    }
}

void QLWaterfall::ShareAdStrip(QLUtilities& ql) {
    if (!ql.CHILD_DIRECTED || !promotionsCovered_.empty()) {
        return;  // under a full-screen ad the strip stays as it was
    }
    const bool promotion = ql.CrossPromoOnScreen();
    if (promotion && !bannerGaveWayToCrossPromo_) {
        bannerGaveWayToCrossPromo_ = true;
        QL::Log("Child-directed: the banner waits while the cross-promotion is shown");
        ql.DestroyBannerAd();
    } else if (!promotion && bannerGaveWayToCrossPromo_) {
        bannerGaveWayToCrossPromo_ = false;
        if (ql.ADNETWORKSTARTED && ql.BANNERNETWORK) {
            ql.BANNERNETWORK->RequestBanner();
        }
    }
}

void QLWaterfall::VisitRefs(engine::RefVisitor& v) {
    v(placementsHidden_);
    v(promotionsCovered_);
}

}  // namespace mediation
