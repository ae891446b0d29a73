#include "mediation/QLUtilities.h"

#include <utility>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QLMessagePanel.h"
#include "mediation/QLVideoCache.h"

namespace mediation {

bool QLUtilities::USERCONSENT() const {
    return QLStartup::UserConsent();
}

void QLUtilities::SetUSERCONSENT(bool consent) {
    QLStartup::SetUserConsent(consent);
}

void QLUtilities::ShowInterstitialAd(bool p_rateContolled,
                                     InterstitialAdAction p_interstitialAdCompleteAction) {
    waterfall_.ShowInterstitialAd(*this, p_rateContolled, std::move(p_interstitialAdCompleteAction));
}

void QLUtilities::ShowInterstitialAtBreak() {
    waterfall_.ShowInterstitialAtBreak(*this);
}

void QLUtilities::ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction,
                              RewardedVideoAction p_rewardedVideoNotAvailableAction) {
    waterfall_.ShowVideoAd(*this, std::move(p_rewardedVideoCompleteAction),
                           std::move(p_rewardedVideoNotAvailableAction));
}

void QLUtilities::DestroyBannerAd() {
    if (BANNERNETWORK) {
        BANNERNETWORK->DestroyBanner();
    }
}

void QLUtilities::HideAdPlacements() {
    waterfall_.HideAdPlacements(*this);
}

void QLUtilities::RestoreAdPlacements() {
    waterfall_.RestoreAdPlacements(*this);
}

void QLUtilities::ShowMessagePopUp(std::string_view p_title, std::string_view p_message) {
    if (!SC_CHECK_LINE(qlMessagePanel, engine::LogLevel::Error, "QLUtilities: no message panel to show")) {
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

void QLUtilities::InterstitialLoadSuccess(BasicAdNetwork* adapter) {
    waterfall_.InterstitialLoadSuccess(*this, adapter);
}

void QLUtilities::InterstitialLoadFailed(BasicAdNetwork* adapter) {
    waterfall_.InterstitialLoadFailed(*this, adapter);
}

void QLUtilities::InterstitialCompleted() {
    waterfall_.InterstitialCompleted(*this);
}

void QLUtilities::InterstitialShowFailed() {
    waterfall_.InterstitialShowFailed(*this);
}

void QLUtilities::VideoAdLoadSuccess(BasicAdNetwork* adapter) {
    waterfall_.VideoAdLoadSuccess(*this, adapter);
}

void QLUtilities::VideoAdLoadFailed(BasicAdNetwork* adapter) {
    waterfall_.VideoAdLoadFailed(*this, adapter);
}

void QLUtilities::VideoAdCompleted(BasicAdNetwork*) {
    waterfall_.VideoAdCompleted(*this);
}

void QLUtilities::VideoAdRewarded(BasicAdNetwork*) {
    waterfall_.VideoAdRewarded(*this);
}

void QLUtilities::VideoAdClosed(BasicAdNetwork*) {
    waterfall_.VideoAdClosed(*this);
}

void QLUtilities::RequestTopPriorityInterstitial() {
    waterfall_.RequestTopPriorityInterstitial(*this);
}

void QLUtilities::RequestTopPriorityVideoAd() {
    waterfall_.RequestTopPriorityVideoAd(*this);
}

void QLUtilities::ShowInterstitialWorker() {
    waterfall_.ShowInterstitialWorker(*this);
}

void QLUtilities::SetInterstitialAdButtonsUsable(bool usable) {
    waterfall_.SetInterstitialAdButtonsUsable(*this, usable);
}

void QLUtilities::SetSoundOff() {
    waterfall_.SetSoundOff(*this);
}

void QLUtilities::SetSoundOn() {
    waterfall_.SetSoundOn(*this);
}

engine::Routine QLUtilities::SelectAdNetwork() {
    return serverConfiguration_.SelectAdNetwork(*this);
}

engine::Routine QLUtilities::StartAdNetworkAfterDelay() {
    return serverConfiguration_.StartAdNetworkAfterDelay(*this);
}

void QLUtilities::StartAdNetwork(std::string_view str) {
    serverConfiguration_.StartAdNetwork(*this, waterfall_, str);
}

void QLUtilities::Awake() {
    startup_.Awake(*this);
}

void QLUtilities::OnApplicationPause(bool paused) {
    if (paused) {
        SetSoundOff();
    } else {
        SetSoundOn();
    }
}

void QLUtilities::ConsentReceived(bool p_consent) {
    startup_.ConsentReceived(*this, p_consent);
}

engine::Routine QLUtilities::InitializeQLUtilitiesHeavyFunctions(bool p_wait) {
    return startup_.InitializeHeavyFunctions(*this, p_wait);
}

void QLUtilities::Button_PrivacyPolicyLinkClicked() {
    startup_.Button_PrivacyPolicyLinkClicked(*this);
}

std::string QLUtilities::StoreLink(std::string_view bundle) const {
    return startup_.StoreLink(*this, bundle);
}

std::string QLUtilities::PublisherGamesLink(std::string_view publisher) const {
    return startup_.PublisherGamesLink(*this, publisher);
}

void QLUtilities::RateGame(bool p_rateControlled) {
    startup_.RateGame(*this, p_rateControlled);
}

void QLUtilities::ShowRateGameDialogue() {
    startup_.ShowRateGameDialogue(*this);
}

void QLUtilities::ShowPreLoader() {
    startup_.ShowPreLoader(*this);
}

void QLUtilities::HidePreLoader() {
    startup_.HidePreLoader(*this);
}

void QLUtilities::ShowFacebookConnectScreen() {
    startup_.ShowFacebookConnectScreen(*this);
}

void QLUtilities::HideFacebookConnectScreen() {
    StartCoroutine(HideWithDelay());
}

engine::Routine QLUtilities::HideWithDelay() {
    return startup_.HideWithDelay(*this);
}

void QLUtilities::OnHideVantor(bool isGameShown) {
    world().SetTimeScale(isGameShown ? 1 : 0);
}

void QLUtilities::SetEditorSettings(AndroidTarget p_target) {
    androidTarget = p_target;
    startup_.EnableNetworksForTarget(*this);
}

void QLUtilities::LogEvent(std::string_view) {}

void QLUtilities::LogEvent(std::string_view, std::string_view, std::string_view) {}

void QLUtilities::LogScreen(std::string_view) {}

void QLUtilities::FetchImages(CrossPromoAdType p_cpat, bool p_isCons) {
    crossPromotion_.FetchImages(*this, waterfall_, p_cpat, p_isCons);
}

engine::Routine QLUtilities::FetchSingleImage(Param p) {
    return crossPromotion_.FetchSingleImage(*this, waterfall_, std::move(p));
}

engine::Routine QLUtilities::SetBannerOnCanvas(std::shared_ptr<CrossPromoGame> game, CrossPromoAdType p_cpat,
                                               bool p_isCons) {
    return crossPromotion_.SetBannerOnCanvas(*this, waterfall_, std::move(game), p_cpat, p_isCons);
}

void QLUtilities::SetVideoOnCanvas(const CrossPromoGame& p_game, bool p_isCons) {
    crossPromotion_.SetVideoOnCanvas(*this, p_game, p_isCons);
}

void QLUtilities::ShowCrossPromo() {
    crossPromotion_.ShowCrossPromo(*this, waterfall_);
}

void QLUtilities::HideCrossPromo() {
    crossPromotion_.HideCrossPromo(*this, waterfall_);
}

void QLUtilities::ItemClicked() {
    crossPromotion_.ItemClicked(*this);
}

bool QLUtilities::CrossPromoOnScreen() const {
    return crossPromotion_.CrossPromoOnScreen(*this);
}

std::filesystem::path QLUtilities::VideoCachePath(std::string_view videoName) {
    return QLCrossPromotion::VideoCachePath(videoName);
}

void QLUtilities::PruneVideoCache(std::string_view kept) {
    QLCrossPromotion::PruneVideoCache(kept);
}

bool QLUtilities::DropVideoCache() {
    // A file still open for playback keeps its room until it is closed.
    if (QLUtilities* ql = Instance(); ql && ql->crossPromoVideoPlayer) {
        ql->crossPromoVideoPlayer->Stop();
    }
    return QLVideoCache::Drop();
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
    waterfall_.VisitRefs(v);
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
