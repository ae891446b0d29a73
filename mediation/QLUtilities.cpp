/*
 * Presents the mediation library to the game and the adapters as one component, while almost every
 * call goes straight to a collaborator that receives this component as its first argument. The
 * collaborators therefore work on the settings, queues and callbacks kept here. Calls from the
 * game, such as ShowVideoAd, and reports from the adapters, such as VideoAdLoadSuccess, meet in
 * the same waterfall object. The server configuration and parts of the cross-promotion are handed
 * that waterfall as well. Work done on the spot is small: the message panel, the banner's removal,
 * the time scale, stopping the promotion video and listing the references for the engine.
 */
#include "mediation/QLUtilities.h"

#include <utility>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QLCrossPromotion.h"
#include "mediation/QLMessagePanel.h"
#include "mediation/QLServerConfiguration.h"
#include "mediation/QLStartup.h"
#include "mediation/QLVideoCache.h"
#include "mediation/QLWaterfall.h"

namespace mediation {

// Holds the collaborators by value, so the copy operations below are plain memberwise copies. None
// of them is given the component at construction; it arrives with each call, so a copied set works
// for whichever component calls it.
struct QLUtilities::Collaborators {
    QLWaterfall waterfall;
    QLServerConfiguration serverConfiguration;
    QLStartup startup;
    QLCrossPromotion crossPromotion;
};

// The set is created together with the component, so the forwarding methods use the pointer
// without testing it for null.
QLUtilities::CollaboratorsHolder::CollaboratorsHolder() : collaborators_(std::make_unique<Collaborators>()) {}

// Copies the pointed-to set into a new allocation. A unique_ptr cannot be copied, so without this
// constructor the component could not be copied either.
QLUtilities::CollaboratorsHolder::CollaboratorsHolder(const CollaboratorsHolder& other)
    : collaborators_(std::make_unique<Collaborators>(*other.collaborators_)) {}

// Assigns into the set this holder already owns instead of replacing the pointer. Because the copy
// operations are declared, the class has no implicit move, and even a moved-from holder keeps its
// set.
QLUtilities::CollaboratorsHolder& QLUtilities::CollaboratorsHolder::operator=(
    const CollaboratorsHolder& other) {
    *collaborators_ = *other.collaborators_;
    return *this;
}

// Defaulted here and not in the header, because unique_ptr can delete Collaborators only where
// that type is complete.
QLUtilities::CollaboratorsHolder::~CollaboratorsHolder() = default;

// Gives the stored answer alone, without regard to CHILD_DIRECTED. What a network is told has to
// come from ConsentForNetworks(), which is false in the child-directed mode even when this returns
// true.
bool QLUtilities::USERCONSENT() const {
    return QLStartup::UserConsent();
}

void QLUtilities::SetUSERCONSENT(bool consent) {
    QLStartup::SetUserConsent(consent);
}

// The action is taken by value and moved on, so a caller may pass a temporary, or nothing for the
// empty default.
void QLUtilities::ShowInterstitialAd(bool p_rateContolled,
                                     InterstitialAdAction p_interstitialAdCompleteAction) {
    collaborators_->waterfall.ShowInterstitialAd(*this, p_rateContolled,
                                                 std::move(p_interstitialAdCompleteAction));
}

void QLUtilities::ShowInterstitialAtBreak() {
    collaborators_->waterfall.ShowInterstitialAtBreak(*this);
}

// Takes two separate outcomes: the first action belongs to a completed video, the second to the
// case that no video is available. Their order matters, since both have the same type and a swap
// would still compile.
void QLUtilities::ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction,
                              RewardedVideoAction p_rewardedVideoNotAvailableAction) {
    collaborators_->waterfall.ShowVideoAd(*this, std::move(p_rewardedVideoCompleteAction),
                                          std::move(p_rewardedVideoNotAvailableAction));
}

// Until a banner network has been set there is no banner to destroy, and the call does nothing.
void QLUtilities::DestroyBannerAd() {
    if (BANNERNETWORK) {
        BANNERNETWORK->DestroyBanner();
    }
}

void QLUtilities::HideAdPlacements() {
    collaborators_->waterfall.HideAdPlacements(*this);
}

void QLUtilities::RestoreAdPlacements() {
    collaborators_->waterfall.RestoreAdPlacements(*this);
}

// Without a panel the check fails and the method returns before touching the reference, so a scene
// that lacks the panel loses the message but carries on.
void QLUtilities::ShowMessagePopUp(std::string_view p_title, std::string_view p_message) {
    if (!SC_CHECK_LINE(qlMessagePanel, engine::LogLevel::Error, "QLUtilities: no message panel to show")) {
        return;
    }
    // The object is activated before its component is looked up. A panel object without a
    // QLMessagePanel still appears, but the title and message are not filled in.
    qlMessagePanel->SetActive(true);
    if (auto* panel = qlMessagePanel->GetComponent<Quillon::UI::QLMessagePanel>()) {
        panel->ShowMessage(p_title, p_message);
    }
}

// A missing panel is accepted silently here, unlike in ShowMessagePopUp: with nothing to hide, the
// wanted state is already reached.
void QLUtilities::HideMessagePopUp() {
    if (qlMessagePanel) {
        qlMessagePanel->SetActive(false);
    }
}

// The adapter is passed on because a load result belongs to one network, and interstitialQueue is
// a list of adapters, not of ads.
void QLUtilities::InterstitialLoadSuccess(BasicAdNetwork* adapter) {
    collaborators_->waterfall.InterstitialLoadSuccess(*this, adapter);
}

void QLUtilities::InterstitialLoadFailed(BasicAdNetwork* adapter) {
    collaborators_->waterfall.InterstitialLoadFailed(*this, adapter);
}

void QLUtilities::InterstitialCompleted() {
    collaborators_->waterfall.InterstitialCompleted(*this);
}

void QLUtilities::InterstitialShowFailed() {
    collaborators_->waterfall.InterstitialShowFailed(*this);
}

void QLUtilities::VideoAdLoadSuccess(BasicAdNetwork* adapter) {
    collaborators_->waterfall.VideoAdLoadSuccess(*this, adapter);
}

void QLUtilities::VideoAdLoadFailed(BasicAdNetwork* adapter) {
    collaborators_->waterfall.VideoAdLoadFailed(*this, adapter);
}

// The waterfall is not told which adapter reports the end of a video, here and in the two methods
// below, whereas the load results above name theirs.
void QLUtilities::VideoAdCompleted(BasicAdNetwork*) {
    collaborators_->waterfall.VideoAdCompleted(*this);
}

void QLUtilities::VideoAdRewarded(BasicAdNetwork*) {
    collaborators_->waterfall.VideoAdRewarded(*this);
}

void QLUtilities::VideoAdClosed(BasicAdNetwork*) {
    collaborators_->waterfall.VideoAdClosed(*this);
}

void QLUtilities::RequestTopPriorityInterstitial() {
    collaborators_->waterfall.RequestTopPriorityInterstitial(*this);
}

void QLUtilities::RequestTopPriorityVideoAd() {
    collaborators_->waterfall.RequestTopPriorityVideoAd(*this);
}

void QLUtilities::ShowInterstitialWorker() {
    collaborators_->waterfall.ShowInterstitialWorker(*this);
}

void QLUtilities::SetInterstitialAdButtonsUsable(bool usable) {
    collaborators_->waterfall.SetInterstitialAdButtonsUsable(*this, usable);
}

void QLUtilities::SetSoundOff() {
    collaborators_->waterfall.SetSoundOff(*this);
}

void QLUtilities::SetSoundOn() {
    collaborators_->waterfall.SetSoundOn(*this);
}

// Only returns the routine; nothing here starts it. The caller has to run it, as
// HideFacebookConnectScreen does through StartCoroutine.
engine::Routine QLUtilities::SelectAdNetwork() {
    return collaborators_->serverConfiguration.SelectAdNetwork(*this);
}

engine::Routine QLUtilities::StartAdNetworkAfterDelay() {
    return collaborators_->serverConfiguration.StartAdNetworkAfterDelay(*this);
}

// The collaborators are private to this class, so one that works directly with the waterfall has
// to be given it as an argument.
void QLUtilities::StartAdNetwork(std::string_view str) {
    collaborators_->serverConfiguration.StartAdNetwork(*this, collaborators_->waterfall, str);
}

void QLUtilities::Awake() {
    collaborators_->startup.Awake(*this);
}

// The application reports both directions through this one hook: true takes the sound away and
// false brings it back.
void QLUtilities::OnApplicationPause(bool paused) {
    if (paused) {
        SetSoundOff();
    } else {
        SetSoundOn();
    }
}

void QLUtilities::ConsentReceived(bool p_consent) {
    collaborators_->startup.ConsentReceived(*this, p_consent);
}

engine::Routine QLUtilities::InitializeQLUtilitiesHeavyFunctions(bool p_wait) {
    return collaborators_->startup.InitializeHeavyFunctions(*this, p_wait);
}

void QLUtilities::Button_PrivacyPolicyLinkClicked() {
    collaborators_->startup.Button_PrivacyPolicyLinkClicked(*this);
}

std::string QLUtilities::StoreLink(std::string_view bundle) const {
    return collaborators_->startup.StoreLink(*this, bundle);
}

std::string QLUtilities::PublisherGamesLink(std::string_view publisher) const {
    return collaborators_->startup.PublisherGamesLink(*this, publisher);
}

void QLUtilities::RateGame(bool p_rateControlled) {
    collaborators_->startup.RateGame(*this, p_rateControlled);
}

void QLUtilities::ShowRateGameDialogue() {
    collaborators_->startup.ShowRateGameDialogue(*this);
}

void QLUtilities::ShowPreLoader() {
    collaborators_->startup.ShowPreLoader(*this);
}

void QLUtilities::HidePreLoader() {
    collaborators_->startup.HidePreLoader(*this);
}

void QLUtilities::ShowFacebookConnectScreen() {
    collaborators_->startup.ShowFacebookConnectScreen(*this);
}

// Returns at once. The screen is taken down by the routine started here, so it can still be
// visible when the caller goes on.
void QLUtilities::HideFacebookConnectScreen() {
    StartCoroutine(HideWithDelay());
}

engine::Routine QLUtilities::HideWithDelay() {
    return collaborators_->startup.HideWithDelay(*this);
}

// A time scale of 0 stops game time while the game is covered. Delays counted in game time, such
// as those of SetSoundOff and SetSoundOn, stand still with it until true arrives and sets the
// scale to 1.
void QLUtilities::OnHideVantor(bool isGameShown) {
    world().SetTimeScale(isGameShown ? 1 : 0);
}

// The target has to be stored first, because EnableNetworksForTarget reads it from this component
// and would otherwise choose adapters for the previous store.
void QLUtilities::SetEditorSettings(AndroidTarget p_target) {
    androidTarget = p_target;
    collaborators_->startup.EnableNetworksForTarget(*this);
}

void QLUtilities::LogEvent(std::string_view) {}

void QLUtilities::LogEvent(std::string_view, std::string_view, std::string_view) {}

void QLUtilities::LogScreen(std::string_view) {}

void QLUtilities::FetchImages(CrossPromoAdType p_cpat, bool p_isCons) {
    collaborators_->crossPromotion.FetchImages(*this, collaborators_->waterfall, p_cpat, p_isCons);
}

engine::Routine QLUtilities::FetchSingleImage(Param p) {
    return collaborators_->crossPromotion.FetchSingleImage(*this, collaborators_->waterfall, std::move(p));
}

engine::Routine QLUtilities::SetBannerOnCanvas(std::shared_ptr<CrossPromoGame> game, CrossPromoAdType p_cpat,
                                               bool p_isCons) {
    return collaborators_->crossPromotion.SetBannerOnCanvas(*this, collaborators_->waterfall, std::move(game),
                                                            p_cpat, p_isCons);
}

void QLUtilities::SetVideoOnCanvas(const CrossPromoGame& p_game, bool p_isCons) {
    collaborators_->crossPromotion.SetVideoOnCanvas(*this, p_game, p_isCons);
}

void QLUtilities::ShowCrossPromo() {
    collaborators_->crossPromotion.ShowCrossPromo(*this, collaborators_->waterfall);
}

void QLUtilities::HideCrossPromo() {
    collaborators_->crossPromotion.HideCrossPromo(*this, collaborators_->waterfall);
}

void QLUtilities::ItemClicked() {
    collaborators_->crossPromotion.ItemClicked(*this);
}

bool QLUtilities::CrossPromoOnScreen() const {
    return collaborators_->crossPromotion.CrossPromoOnScreen(*this);
}

std::filesystem::path QLUtilities::VideoCachePath(std::string_view videoName) {
    return QLCrossPromotion::VideoCachePath(videoName);
}

void QLUtilities::PruneVideoCache(std::string_view kept) {
    QLCrossPromotion::PruneVideoCache(kept);
}

// Static, so it can be called when no component exists; there is then no player to stop and the
// files are removed directly.
bool QLUtilities::DropVideoCache() {
    // A file still open for playback keeps its room until it is closed.
    if (QLUtilities* ql = Instance(); ql && ql->crossPromoVideoPlayer) {
        ql->crossPromoVideoPlayer->Stop();
    }
    return QLVideoCache::Drop();
}

// Shows the visitor the references this component holds. A new engine::Ref member must be added
// here too, or the visitor will not see it. Textures and sprites held by shared pointer are not
// listed, and neither is the static instance reference.
void QLUtilities::VisitRefs(engine::RefVisitor& v) {
    // The prioritized lists are optional, and reading an unset one is undefined, so each is
    // visited only once it has been built. An empty but built list is visited and simply yields
    // nothing.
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
    // Of the collaborators only the waterfall is visited. If another one starts to keep engine
    // references, it needs a call here.
    collaborators_->waterfall.VisitRefs(v);
    // The pending actions are asked to visit their own contents, since what they hold cannot be
    // seen from this class.
    interstitialAdCompleteAction.VisitRefs(v);
    rewardedVideoCompleteAction.VisitRefs(v);
    rewardedVideoNotAvailableAction.VisitRefs(v);
    v(promoGamesList);
    v(bannerCanvas);
    v(crossPromoVideoHolder);
    v(crossPromoVideoPlayer);
    v(qlPreLoaderCanvas);
    v(qlBannerAdCanvas);
    v(image_socialShareTexture);
    v(socialSharePanel);
    v(consentPopUpPortrait);
    v(consentPopUpLandscape);
    v(customVideoCrossPromoObjects);
    v(facebookConnectCanvas);
    v(textLabelFacebookConnectFeedback);
    v(qlPromoGamesCanvas);
    v(promoGamesGridRoot);
    v(promoGameItemTemplate);
    v(topGamesCanvas);
    v(topGamesGridRoot);
    v(topGameItemTemplate);
    v(customLeaderboardCanvas);
    v(leaderboardItemTemplate);
}

}  // namespace mediation
