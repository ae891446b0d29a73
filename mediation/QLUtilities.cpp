#include "mediation/QLUtilities.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "mediation/QL.h"
#include "mediation/QLMessagePanel.h"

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

}  // namespace

bool QLUtilities::USERCONSENT() const {
    return engine::PlayerPrefs::GetInt("USERCONSENT", 0) == 1;
}

void QLUtilities::SetUSERCONSENT(bool consent) {
    engine::PlayerPrefs::SetInt("USERCONSENT", consent ? 1 : 0);
    // The answer is asked for once; losing it in a crash would ask again.
    engine::PlayerPrefs::Save();
}

bool QLUtilities::PLAYERCANCONSENT() const {
    return engine::PlayerPrefs::GetInt("PLAYERCANCONSENT", 0) == 1;
}

void QLUtilities::SetPLAYERCANCONSENT(bool canConsent) {
    engine::PlayerPrefs::SetInt("PLAYERCANCONSENT", canConsent ? 1 : 0);
    if (!canConsent) {
        SetUSERCONSENT(false);  // a child's earlier answer does not stand
    }
    engine::PlayerPrefs::Save();
}

void QLUtilities::RequestTopPriorityInterstitial() {
    RequestTop(interstitialImplementsPrioritized, kInterstitial);
}

void QLUtilities::RequestTopPriorityVideoAd() {
    RequestTop(videoAdImplementsPrioritized, kVideo);
}

void QLUtilities::InterstitialLoadSuccess(BasicAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    if (Enqueue(interstitialImplementsPrioritized, interstitialQueue, adapter)) {
        interstitialRetry_.nextDelay = kFirstRetrySeconds;
        SetInterstitialAdButtonsUsable(true);
    } else {
        QL::Log("Loaded BasicAdNetwork (" + std::string(adapter->ClassName()) +
                ") is not found in the interstitialImplementsPrioritized list");
    }
    RequestTopPriorityInterstitial();
}

void QLUtilities::InterstitialLoadFailed(BasicAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    // A failed adapter holds no ready ad: showing it would never complete and would leave audio paused.
    if (std::erase(interstitialQueue, engine::Ref<BasicAdNetwork>(adapter)) > 0 &&
        interstitialQueue.empty()) {
        SetInterstitialAdButtonsUsable(false);
    }
    if (!RequestBelow(interstitialImplementsPrioritized, *adapter, kInterstitial) &&
        interstitialQueue.empty()) {
        RetryLater(interstitialRetry_, "interstitial");
    }
}

void QLUtilities::VideoAdLoadSuccess(BasicAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    if (Enqueue(videoAdImplementsPrioritized, videoAdQueue, adapter)) {
        videoRetry_.nextDelay = kFirstRetrySeconds;
    } else {
        QL::Log("Loaded BasicAdNetwork (" + std::string(adapter->ClassName()) +
                ") is not found in the videoImplementsPrioritized list");
    }
    RequestTopPriorityVideoAd();
}

void QLUtilities::VideoAdLoadFailed(BasicAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    std::erase(videoAdQueue, engine::Ref<BasicAdNetwork>(adapter));
    if (!RequestBelow(videoAdImplementsPrioritized, *adapter, kVideo) && videoAdQueue.empty()) {
        RetryLater(videoRetry_, "rewarded video");
    }
}

void QLUtilities::RetryLater(LoadRetry& retry, std::string_view kindName) {
    if (!retryFailedLoads || retry.pending) {
        return;
    }
    retry.pending = true;
    const double delay = retry.nextDelay;
    retry.nextDelay = std::min(delay * 2, kLongestRetrySeconds);
    QL::Log("Every " + std::string(kindName) + " network failed; asking again in " +
            FormatNumber(static_cast<float>(delay)) + " s");
    StartCoroutine(RetryAfter(retry, delay));
}

engine::Routine QLUtilities::RetryAfter(LoadRetry& retry, double seconds) {
    co_await engine::WaitForSeconds{seconds};
    retry.pending = false;
    if (&retry == &interstitialRetry_) {
        RequestTopPriorityInterstitial();
    } else {
        RequestTopPriorityVideoAd();
    }
}

void QLUtilities::ShowInterstitialAd(bool p_rateContolled,
                                     InterstitialAdAction p_interstitialAdCompleteAction) {
    engine::Log::Info("IN SHOW INTERSTITIAL");
    interstitialAdCompleteAction = std::move(p_interstitialAdCompleteAction);
    std::erase_if(interstitialQueue, [](const engine::Ref<BasicAdNetwork>& entry) { return !entry; });
    if (interstitialQueue.empty()) {
        RequestTopPriorityInterstitial();
        return;
    }
    if (!p_rateContolled) {
        ShowInterstitialWorker();
        return;
    }
    engine::Log::Info("YES RATE CONTROLLED");
    // In float, as the pacing is kept in float seconds; no integer overflow for a huge server rate.
    float minimumGap = static_cast<float>(INTERSTITIALRATE) * 10.0f;
    engine::Log::Info("MINIMUM DIFFERENCE REQUIRED = " + FormatNumber(minimumGap));
    float now = static_cast<float>(world().time().time);
    float difference = now - timeInterstitialShown;
    engine::Log::Info("DIFFERENCE = " + FormatNumber(difference));
    if (difference >= minimumGap) {
        engine::Log::Info("SHOWING");
        ShowInterstitialWorker();
        timeInterstitialShown = now;
    } else {
        engine::Log::Info("ENOUGH TIME NOT PASSED");
    }
}

void QLUtilities::ShowInterstitialWorker() {
    // Taken off the queue before the show, so that an adapter reporting back from inside its show finds
    // the queue as it will stay.
    BasicAdNetwork* adapter = TakeHead(interstitialQueue);
    if (adapter) {
        interstitialShowing_ = true;
        SetSoundOff();
        adapter->ShowInterstitialAd();
    }
    if (interstitialQueue.empty()) {
        SetInterstitialAdButtonsUsable(false);
    }
    RequestTopPriorityInterstitial();
}

void QLUtilities::InterstitialCompleted() {
    EndShow(interstitialShowing_);
    RequestTopPriorityInterstitial();
    // The action stays stored; the next ShowInterstitialAd replaces it.
    Run(interstitialAdCompleteAction);
}

void QLUtilities::InterstitialShowFailed() {
    EndShow(interstitialShowing_);
    RequestTopPriorityInterstitial();
}

void QLUtilities::ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction,
                              RewardedVideoAction p_rewardedVideoNotAvailableAction) {
    rewardedVideoCompleteAction = std::move(p_rewardedVideoCompleteAction);
    rewardedVideoNotAvailableAction = std::move(p_rewardedVideoNotAvailableAction);
    if (ENABLE_EDITOR_TESTING && engine::Application::isEditor()) {
        // Test mode: reward at once; the stored action remains.
        Run(rewardedVideoCompleteAction);
        return;
    }
    if (BasicAdNetwork* adapter = TakeHead(videoAdQueue)) {
        videoShowing_ = true;
        SetSoundOff();
        adapter->ShowVideoAd();
        RequestTopPriorityVideoAd();
        return;
    }
    RequestTopPriorityVideoAd();
    Run(rewardedVideoNotAvailableAction);
}

void QLUtilities::VideoAdCompleted(BasicAdNetwork* adapter) {
    EndShow(videoShowing_);
    RequestTopPriorityVideoAd();
    VideoAdRewarded(adapter);
}

void QLUtilities::VideoAdRewarded(BasicAdNetwork*) {
    // Cleared before it runs: one reward per show, even if the adapter reports twice or the reward action
    // asks for the next video.
    engine::Action reward = std::exchange(rewardedVideoCompleteAction, engine::Action());
    if (reward) {
        reward();
    }
}

void QLUtilities::VideoAdClosed(BasicAdNetwork*) {
    // The reward stays stored: a network may report the reward just after the close.
    EndShow(videoShowing_);
    RequestTopPriorityVideoAd();
}

void QLUtilities::EndShow(bool& showing) {
    if (showing) {
        showing = false;
        SetSoundOn();
    }
}

void QLUtilities::SetSoundOff() {
    StartCoroutine(SetSoundOffWithDelay());
}

void QLUtilities::SetSoundOn() {
    StartCoroutine(SetSoundOnWithDelay());
}

engine::Routine QLUtilities::SetSoundOffWithDelay() {
    co_await engine::WaitForSeconds{kAudioDelaySeconds};
    engine::AudioListener::SetPaused(true);
}

engine::Routine QLUtilities::SetSoundOnWithDelay() {
    co_await engine::WaitForSeconds{kAudioDelaySeconds};
    engine::AudioListener::SetPaused(false);
}

void QLUtilities::SetInterstitialAdButtonsUsable(bool usable) {
    for (const engine::Ref<engine::UIButton>& button : interstitialAdButtons) {
        if (button) {
            button->SetIsEnabled(usable);
        }
    }
}

void QLUtilities::ShowMessagePopUp(std::string_view p_title, std::string_view p_message) {
    if (!qlMessagePanel) {
        engine::Log::Error("QLUtilities: no message panel to show");
        return;
    }
    qlMessagePanel->SetActive(true);
    if (auto* panel = qlMessagePanel->GetComponent<Quillon::UI::QLMessagePanel>()) {
        panel->ShowMessage(p_title, p_message);
    }
}

void QLUtilities::HideMessagePopUp() {
    if (qlMessagePanel) {
        qlMessagePanel->SetActive(false);
    }
}

void QLUtilities::DestroyBannerAd() {
    if (BANNERNETWORK) {
        BANNERNETWORK->DestroyBanner();
    }
}

void QLUtilities::HideAdPlacements() {
    if (BANNERNETWORK) {
        BANNERNETWORK->HideBanner();
    }
    std::vector<engine::Ref<engine::GameObject>> placements{bannerCanvas, crossPromoVideoHolder};
    placements.insert(placements.end(), customVideoCrossPromoObjects.begin(),
                      customVideoCrossPromoObjects.end());
    for (const engine::Ref<engine::GameObject>& placement : placements) {
        if (placement && placement->activeSelf()) {
            placement->SetActive(false);
            placementsHidden_.push_back(placement);
        }
    }
}

void QLUtilities::RestoreAdPlacements() {
    if (BANNERNETWORK) {
        BANNERNETWORK->DisplayBanner();
    }
    for (const engine::Ref<engine::GameObject>& placement : std::exchange(placementsHidden_, {})) {
        if (placement) {
            placement->SetActive(true);
        }
    }
}

void QLUtilities::VisitRefs(engine::RefVisitor& v) {
    if (interstitialImplementsPrioritized) {
        v(*interstitialImplementsPrioritized);
    }
    v(interstitialQueue);
    if (videoAdImplementsPrioritized) {
        v(*videoAdImplementsPrioritized);
    }
    v(videoAdQueue);
    v(BANNERNETWORK);
    v(qlMessagePanel);
    v(interstitialAdButtons);
    v(placementsHidden_);
    interstitialAdCompleteAction.VisitRefs(v);
    rewardedVideoCompleteAction.VisitRefs(v);
    rewardedVideoNotAvailableAction.VisitRefs(v);
    VisitStartupRefs(v);
}
