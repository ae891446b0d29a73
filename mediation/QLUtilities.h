#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "mediation/BasicAdNetwork.h"
#include "mediation/CrossPromoAdType.h"
#include "mediation/CrossPromoGame.h"
#include "mediation/GameItem.h"

namespace engine {
class GameObject;
struct Sprite;
class Texture2D;
class UIButton;
class UIImage;
class UILabel;
class VideoPlayer;
using SpritePtr = std::shared_ptr<Sprite>;
using TexturePtr = std::shared_ptr<Texture2D>;
}  // namespace engine

namespace mediation {

// The mediation library's central component: one per process, on a scene object that survives scene
// changes and also carries the ad-network adapters. It holds the library's settings and state and is the
// one door the game and the adapters use; the work is done by four collaborators: the waterfall and
// display policy (QLWaterfall), the server configuration (QLServerConfiguration), start-up and consent
// (QLStartup) and the cross-promotion (QLCrossPromotion).
class QLUtilities : public engine::Component {
    ENGINE_COMPONENT(QLUtilities)

  public:
    enum class AndroidTarget { GooglePlay = 0, Amazon = 1 };
    enum class AppOrientation { portrait = 0, landscape = 1 };

    // Callbacks without arguments or result; an empty action means none.
    using InterstitialAdAction = engine::Action;
    using RewardedVideoAction = engine::Action;
    using AdNetworkList = std::vector<engine::Ref<BasicAdNetwork>>;
    using CrossPromoGameList = std::vector<std::shared_ptr<CrossPromoGame>>;

    // The publishers of the privacy-policy link, matched exactly against `domain` in this order.
    static constexpr std::string_view kPrivacyPolicyPublishers[] = {
        "Corvane", "Quillon", "Hexmoor", "Brackel", "Pindle", "Tovrak", "Zumbra"};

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
    // The players are children: no consent question (the stored answer is "no"), every network is told
    // before it starts that the user is a child who gives no consent, and interstitials come only at a
    // break the game names (ShowInterstitialAtBreak).
    bool CHILD_DIRECTED = false;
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

    // When every network of a kind has failed, ask the top one again after 2 s, then 4, 8 ... up to 64 s
    // apart, until a load succeeds. Off: that kind has no ready ad until the game asks for one.
    bool retryFailedLoads = true;

    engine::Ref<engine::GameObject> qlMessagePanel;
    // Buttons that are usable only while an interstitial is ready.
    std::vector<engine::Ref<engine::UIButton>> interstitialAdButtons;
    float timeInterstitialShown = 0;  // game time of the last rate-controlled interstitial

    InterstitialAdAction interstitialAdCompleteAction;
    RewardedVideoAction rewardedVideoCompleteAction;
    RewardedVideoAction rewardedVideoNotAvailableAction;

    // --- start-up, server configuration and cross-promotion settings and state ---
    // Build settings, given by the app.
    // Publisher name -> privacy-policy page address; only the publishers of kPrivacyPolicyPublishers open.
    std::map<std::string, std::string, std::less<>> privacyPolicyPages;
    // The seven built-in test-device identifiers, used when the server names none.
    std::vector<std::string> builtInTestDeviceIds;

    // Cross-promoted games of the last reply; unset until a reply turns cross-promotion on.
    std::optional<CrossPromoGameList> Games;
    engine::TexturePtr crossPromoImage;  // the downloaded banner
    std::vector<engine::Ref<GameItem>> promoGamesList;
    CrossPromoAdType fetchedGameCrossPromoAdType = CrossPromoAdType::BannerTopLeft;

    // Scene objects looked up below this object by the second start-up stage.
    engine::Ref<engine::GameObject> bannerCanvas;
    engine::Ref<engine::GameObject> crossPromoVideoHolder;
    engine::Ref<engine::VideoPlayer> crossPromoVideoPlayer;
    engine::Ref<engine::GameObject> qlPreLoaderCanvas;
    engine::Ref<engine::GameObject> qlBannerAdCanvas;
    engine::SpritePtr socialShareTexture;
    engine::Ref<engine::UIImage> image_socialShareTexture;
    engine::Ref<engine::GameObject> socialSharePanel;

    // Scene settings.
    engine::Ref<engine::GameObject> consentPopUpPortrait;
    engine::Ref<engine::GameObject> consentPopUpLandscape;
    std::vector<engine::Ref<engine::GameObject>> customVideoCrossPromoObjects;  // more places for the video
    engine::Ref<engine::GameObject> facebookConnectCanvas;
    bool showingFacebookConnect = false;
    engine::Ref<engine::UILabel> textLabelFacebookConnectFeedback;
    // Views of a more-games list, a top-games list and a leaderboard that the scene may carry.
    engine::Ref<engine::GameObject> qlPromoGamesCanvas;
    engine::Ref<engine::GameObject> promoGamesGridRoot;
    engine::Ref<engine::GameObject> promoGameItemTemplate;
    engine::Ref<engine::GameObject> topGamesCanvas;
    engine::Ref<engine::GameObject> topGamesGridRoot;
    engine::Ref<engine::GameObject> topGameItemTemplate;
    engine::Ref<engine::GameObject> customLeaderboardCanvas;
    engine::Ref<engine::GameObject> leaderboardItemTemplate;

    // --- the single instance ---
    static QLUtilities* Instance() { return instance_.get(); }
    static void SetInstance(QLUtilities* instance) { instance_ = instance; }

    // --- stored consent answers (QLStartup) ---
    // The user's stored answer to the consent question ("USERCONSENT", 1 or 0; absent reads false).
    bool USERCONSENT() const;
    void SetUSERCONSENT(bool consent);
    // What the networks are told: in the child-directed mode the user is a child and gives no consent,
    // whatever the store holds; a times-table answer is no parent's verified consent.
    bool TreatUserAsChild() const { return CHILD_DIRECTED; }
    bool ConsentForNetworks() const { return !CHILD_DIRECTED && USERCONSENT(); }

    // --- what the game calls; the waterfall and display policy do the work ---
    void ShowInterstitialAd(bool p_rateContolled, InterstitialAdAction p_interstitialAdCompleteAction = {});
    // Child-directed: the game is at a natural break (a burger finished and celebrated, the next one not
    // begun); a rate-controlled interstitial may come, not in the session's first minutes. Nothing with
    // the mode off, where the game's other calls keep their pacing.
    void ShowInterstitialAtBreak();
    void ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction = {},
                     RewardedVideoAction p_rewardedVideoNotAvailableAction = {});
    void DestroyBannerAd();
    // Takes every ad placement (the network banner, the cross-promotion banner and videos) off the screen,
    // for a picture of the game alone; RestoreAdPlacements puts back what was shown.
    void HideAdPlacements();
    void RestoreAdPlacements();

    // --- message pop-up: shows `qlMessagePanel` with its QLMessagePanel filled in ---
    void ShowMessagePopUp(std::string_view p_title, std::string_view p_message);
    void HideMessagePopUp();

    // --- what the adapters call, always with themselves ---
    void InterstitialLoadSuccess(BasicAdNetwork* adapter);
    void InterstitialLoadFailed(BasicAdNetwork* adapter);
    // Every end of a shown ad resumes the audio exactly once, however the show ended.
    void InterstitialCompleted();
    // The interstitial could not be shown: the audio comes back, the completion action does not run.
    void InterstitialShowFailed();
    void VideoAdLoadSuccess(BasicAdNetwork* adapter);
    void VideoAdLoadFailed(BasicAdNetwork* adapter);
    // The video was watched to the end and is off the screen: the reward and the audio.
    void VideoAdCompleted(BasicAdNetwork* adapter);
    // The video was watched to the end but is still on screen: the reward only.
    void VideoAdRewarded(BasicAdNetwork* adapter);
    // The video is over, watched or not (closed, skipped, failed to show): the audio, no reward.
    void VideoAdClosed(BasicAdNetwork* adapter);

    // --- waterfall (QLWaterfall) ---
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

    bool submissionMode() const { return false; }

    // --- server configuration (QLServerConfiguration): the request with its reply, and the fallback timer
    // that starts the networks without the server.
    engine::Routine SelectAdNetwork();
    engine::Routine StartAdNetworkAfterDelay();
    // Initialises the adapters and places the first requests, once per run; `str` is logged at the end.
    void StartAdNetwork(std::string_view str);

    // --- start-up, consent and lifecycle (QLStartup) ---
    void ConsentReceived(bool p_consent);
    engine::Routine InitializeQLUtilitiesHeavyFunctions(bool p_wait);
    void Button_PrivacyPolicyLinkClicked();
    // This game's or another game's store page for the build's store; empty for any other target.
    std::string StoreLink(std::string_view bundle) const;
    // The store's list of a publisher's games, for the build's store; empty for any other target.
    std::string PublisherGamesLink(std::string_view publisher) const;
    void RateGame(bool p_rateControlled);
    void ShowRateGameDialogue();
    void ShowPreLoader();
    void HidePreLoader();
    void ShowFacebookConnectScreen();
    void HideFacebookConnectScreen();
    engine::Routine HideWithDelay();
    void OnHideVantor(bool isGameShown);
    void SetEditorSettings(AndroidTarget p_target);
    // Analytics hooks; they record nothing.
    void LogEvent(std::string_view p_name);
    void LogEvent(std::string_view p_name, std::string_view p_parameterName, std::string_view p_value);
    void LogScreen(std::string_view p_screenName);

    // --- cross-promotion (QLCrossPromotion) ---
    void FetchImages(CrossPromoAdType p_cpat, bool p_isCons);
    engine::Routine FetchSingleImage(Param p);
    engine::Routine SetBannerOnCanvas(std::shared_ptr<CrossPromoGame> game, CrossPromoAdType p_cpat,
                                      bool p_isCons);
    void SetVideoOnCanvas(const CrossPromoGame& p_game, bool p_isCons);
    void ShowCrossPromo();
    void HideCrossPromo();
    void ItemClicked();
    // Whether a placed cross-promotion (banner picture or video) is on screen now.
    bool CrossPromoOnScreen() const;
    // The cached file of a video name: the folder "videos" in the persistent data folder + "/" + name.
    static std::filesystem::path VideoCachePath(std::string_view videoName);
    // Removes every video the game cached (and its partial download) but the one named `kept` (empty: keeps
    // none); run once the server's configuration is known, so that videos it no longer names do not pile up.
    static void PruneVideoCache(std::string_view kept);
    // Stops the promotion video and removes every cached one, to give their room to the player's progress;
    // returns whether there was a cache to drop.
    static bool DropVideoCache();

    void VisitRefs(engine::RefVisitor& v) override;

  protected:
    // First start-up stage.
    void Awake() override;
    void OnApplicationPause(bool paused) override;

  private:
    static inline engine::Ref<QLUtilities> instance_;

    // The four collaborators, held apart so that their headers stay out of this one; a copy of the
    // component gets copies of them.
    struct Collaborators;
    class CollaboratorsHolder {
      public:
        CollaboratorsHolder();
        CollaboratorsHolder(const CollaboratorsHolder& other);
        CollaboratorsHolder& operator=(const CollaboratorsHolder& other);
        ~CollaboratorsHolder();
        Collaborators* operator->() const { return collaborators_.get(); }

      private:
        std::unique_ptr<Collaborators> collaborators_;
    };
    CollaboratorsHolder collaborators_;
};

}  // namespace mediation
