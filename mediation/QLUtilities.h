#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/UIButton.h"
#include "mediation/BasicAdNetwork.h"

// The mediation library's central component: one per process, on a scene object that survives scene
// changes and also carries the ad-network adapters. It keeps the prioritised adapter lists and the queues
// of adapters holding a ready ad, requests ads as a waterfall, shows them on the game's request (with
// pacing for interstitials), pauses all audio around an ad and runs the caller's completion actions.
class QLUtilities : public engine::Component {
    ENGINE_COMPONENT(QLUtilities)

  public:
    enum class AndroidTarget { GooglePlay = 0, Amazon = 1 };
    enum class AppOrientation { portrait = 0, landscape = 1 };

    // Callbacks without arguments or result; an empty action means none.
    using InterstitialAdAction = engine::Action;
    using RewardedVideoAction = engine::Action;
    using AdNetworkList = std::vector<engine::Ref<BasicAdNetwork>>;

    QLUtilities() = default;

    // --- settings and state ---
    AndroidTarget androidTarget = AndroidTarget::GooglePlay;
    std::string gameBundle;
    std::string domain;
    std::string baseUrl;
    std::string platform = "Android";
    AppOrientation orientation = AppOrientation::portrait;
    std::string gameIOSID;
    std::string flurryIOSID;
    std::string flurryAndroidID;
    bool ENABLE_EDITOR_TESTING = false;
    bool local_isConsistent = false;

    // Highest priority first. Unset until built from the server reply or the defaults; an empty list means
    // that kind of ad is never requested.
    std::optional<AdNetworkList> interstitialImplementsPrioritized;
    // Adapters holding a ready interstitial, next to show first.
    AdNetworkList interstitialQueue;
    std::optional<AdNetworkList> videoAdImplementsPrioritized;
    AdNetworkList videoAdQueue;

    std::int32_t INTERSTITIALRATE = 5;  // rate-controlled interstitials are INTERSTITIALRATE x 10 s apart
    std::int32_t INTERSTITALCOUNTER = 0;
    std::int32_t RATERATE = 10;
    std::int32_t RATECOUNTER = 0;
    std::optional<std::vector<std::string>> ADMOBTESTIDS;
    engine::Ref<BasicAdNetwork> BANNERNETWORK;
    bool ADNETWORKSTARTED = false;

    engine::Ref<engine::GameObject> qlMessagePanel;
    // Buttons that are usable only while an interstitial is ready.
    std::vector<engine::Ref<engine::UIButton>> interstitialAdButtons;
    float timeInterstitialShown = 0;  // game time of the last rate-controlled interstitial

    InterstitialAdAction interstitialAdCompleteAction;
    RewardedVideoAction rewardedVideoCompleteAction;
    RewardedVideoAction rewardedVideoNotAvailableAction;

    // --- the single instance ---
    static QLUtilities* Instance() { return instance_.get(); }
    static void SetInstance(QLUtilities* instance) { instance_ = instance; }

    // The user's stored answer to the consent question ("USERCONSENT", 1 or 0; absent reads false).
    bool USERCONSENT() const;
    void SetUSERCONSENT(bool consent);

    // --- what the game calls ---
    void ShowInterstitialAd(bool p_rateContolled, InterstitialAdAction p_interstitialAdCompleteAction = {});
    void ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction = {},
                     RewardedVideoAction p_rewardedVideoNotAvailableAction = {});
    void DestroyBannerAd();

    // --- message pop-up: shows `qlMessagePanel` with its QLMessagePanel filled in ---
    void ShowMessagePopUp(std::string_view p_title, std::string_view p_message);
    void HideMessagePopUp();

    // --- what the adapters call, always with themselves ---
    void InterstitialLoadSuccess(BasicAdNetwork* adapter);
    void InterstitialLoadFailed(BasicAdNetwork* adapter);
    void InterstitialCompleted();
    void VideoAdLoadSuccess(BasicAdNetwork* adapter);
    void VideoAdLoadFailed(BasicAdNetwork* adapter);
    void VideoAdCompleted(BasicAdNetwork* adapter);

    // --- waterfall ---
    // Asks the top-priority adapter for an ad when it is idle for that kind.
    void RequestTopPriorityInterstitial();
    void RequestTopPriorityVideoAd();
    void ShowInterstitialWorker();
    void SetInterstitialAdButtonsUsable(bool usable);

    // --- audio around ads and application pauses ---
    // Start the delayed pause or resume of all audio. The delay is in game time, so while the time scale
    // is 0 the change waits until time runs again.
    void SetSoundOff();
    void SetSoundOn();

    void VisitRefs(engine::RefVisitor& v) override;

  private:
    static constexpr double kAudioDelaySeconds = 0.01;

    engine::Routine SetSoundOffWithDelay();
    engine::Routine SetSoundOnWithDelay();

    static inline engine::Ref<QLUtilities> instance_;
};
