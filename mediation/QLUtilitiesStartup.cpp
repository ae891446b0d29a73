// QLUtilities: the single instance, the consent question, the two start-up stages, audio around application
// pauses and the small user-facing services (pre-loader, privacy-policy link, store links, rating prompt).

#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "mediation/QL.h"
#include "mediation/QLConstants.h"
#include "mediation/QLGame.h"
#include "mediation/QLIronSourceImplementation.h"
#include "mediation/QLUtilities.h"
#include "mediation/QLVantorAdsImplementation.h"

namespace {

// Applied when consent was already stored by an earlier run; after a fresh answer the second stage
// starts without it.
constexpr double kLaterRunWaitSeconds = 1;
constexpr double kFacebookConnectHideSeconds = 2;
constexpr std::string_view kShareTexturePath = "QLResources/socialShareTexture";

// Lets callers switch optional scene objects without a test of their own; an empty reference is
// ignored.
void SetActiveIfSet(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

// A required child below `root`; its absence is logged as the reason the second stage ends.
engine::GameObject* RequiredChild(const engine::GameObject& root, std::string_view path) {
    engine::GameObject* child = root.FindChild(path);
    if (!child) {
        engine::Log::Error("QLUtilities: \"" + std::string(path) + "\" is missing below \"" + root.name +
                           "\"; start-up stops here");
    }
    return child;
}

}  // namespace

// First stage of start-up: it settles which instance survives, then either starts the second stage
// or shows the consent question and leaves the rest to ConsentReceived. A return before that point
// means no ad network is started from here.
void QLUtilities::Awake() {
    world().DontDestroyOnLoad(gameObject());
    // The search counts this instance too, so a result above 1 means another one already exists.
    if (world().FindObjectsOfType<QLUtilities>().size() > 1) {
        // The instance that came first stays; this one goes with its adapters.
        world().Destroy(gameObject());
        return;
    }
    if (!Instance()) {
        SetInstance(this);
    }
    // Hidden until SetVideoOnCanvas has filled in a game's name and turns them on again.
    for (const engine::Ref<engine::GameObject>& object : customVideoCrossPromoObjects) {
        SetActiveIfSet(object, false);
    }
    // Only the pop-up for the current orientation is required. The check comes before the stored
    // answer is looked up, so a missing pop-up stops start-up even on runs that would not have
    // shown it.
    if (orientation == AppOrientation::portrait && !consentPopUpPortrait) {
        engine::Log::Error("Consent Pop Up Portrait Reference Is Null! QLUtilities Not Initialized!");
        return;
    }
    if (orientation == AppOrientation::landscape && !consentPopUpLandscape) {
        engine::Log::Error("Consent Pop Up Landsacape Reference Is Null! QLUtilities Not Initialized!");
        return;
    }
    // Only the presence of the key counts, not its value: a player who refused is not asked again
    // either.
    if (engine::PlayerPrefs::HasKey("USERCONSENT")) {
        StartCoroutine(InitializeQLUtilitiesHeavyFunctions(true));
        return;
    }
    if (CHILD_DIRECTED) {
        // A child is not asked: the answer is "no personalised ads" until a parent changes it.
        QL::Log("Child-directed: no consent question; stored USERCONSENT 0");
        SetUSERCONSENT(false);
        StartCoroutine(InitializeQLUtilitiesHeavyFunctions(false));
        return;
    }
    SetActiveIfSet(orientation == AppOrientation::portrait ? consentPopUpPortrait : consentPopUpLandscape,
                   true);
    // Game time stands still while the question is open. ConsentReceived sets it back to 1, so any
    // new way of closing the pop-up must do the same.
    world().SetTimeScale(0);
}

// Hides both pop-ups whatever the orientation, as an empty reference does no harm. The answer is
// saved before the second stage starts, because the ad adapters read the stored consent when they
// are initialised.
void QLUtilities::ConsentReceived(bool p_consent) {
    SetActiveIfSet(consentPopUpPortrait, false);
    SetActiveIfSet(consentPopUpLandscape, false);
    SetUSERCONSENT(p_consent);
    world().SetTimeScale(1);
    StartCoroutine(InitializeQLUtilitiesHeavyFunctions(false));
}

// Second stage: looks up the canvases below this object, hides those not wanted yet and then
// starts the ad network coroutines. Each missing required child ends the coroutine on the spot, so
// a broken scene leaves the ads unstarted as well. The order of the lookups decides which missing
// child is reported.
engine::Routine QLUtilities::InitializeQLUtilitiesHeavyFunctions(bool p_wait) {
    if (p_wait) {
        co_await engine::WaitForSeconds{kLaterRunWaitSeconds};
    }
    engine::GameObject& root = *gameObject();
    // Optional, like the pre-loader canvas further down: if it is absent the reference stays null
    // and start-up goes on.
    qlBannerAdCanvas = root.FindChild("QLBannerAdCanvas");

    bannerCanvas = RequiredChild(root, "QLCrossPromoBannerCanvas");
    if (!bannerCanvas) {
        co_return;
    }
    crossPromoVideoHolder = RequiredChild(root, "QLCrossPromoVideoCanvas/CrossPromoVideoHolder");
    if (!crossPromoVideoHolder) {
        co_return;
    }
    engine::GameObject* playerObject = RequiredChild(root, "QLCrossPromoVideoCanvas/CrossPromoVideoPlayer");
    if (!playerObject) {
        co_return;
    }
    // May be null if the object has no player component; start-up continues, and the users of this
    // field test it before each use.
    crossPromoVideoPlayer = playerObject->GetComponent<engine::VideoPlayer>();

    socialSharePanel = RequiredChild(root, "QLSocialShareCanvas");
    if (!socialSharePanel) {
        co_return;
    }
    socialShareTexture = engine::Sprite::Load(kShareTexturePath);
    engine::GameObject* shareImageObject =
        RequiredChild(root, "QLSocialShareCanvas/SocialSharePanel/Image_SocialShareTexture");
    image_socialShareTexture = shareImageObject ? shareImageObject->GetComponent<engine::UIImage>() : nullptr;
    if (!image_socialShareTexture) {
        // A missing object was already reported by RequiredChild, so this message is kept for an
        // object that exists but has no image component.
        if (shareImageObject) {
            engine::Log::Error(
                "QLUtilities: \"Image_SocialShareTexture\" has no UI image; start-up stops here");
        }
        co_return;
    }
    // If the texture could not be loaded, the image keeps the sprite it already has.
    if (socialShareTexture) {
        image_socialShareTexture->sprite = socialShareTexture;
    }
    socialSharePanel->SetActive(false);

    qlPreLoaderCanvas = root.FindChild("QLPreLoaderCanvas");
    SetActiveIfSet(qlPreLoaderCanvas, false);

    // Without a bundle neither ad coroutine starts, but the rest of start-up still finishes.
    if (!gameBundle.empty()) {
        StartCoroutine(SelectAdNetwork());
        StartCoroutine(StartAdNetworkAfterDelay());
    } else {
        QL::LogError("Game Bundle Not Set");
    }
    // Runs with or without a bundle, so the interstitial buttons start out unusable in both cases.
    SetInterstitialAdButtonsUsable(false);
}

void QLUtilities::OnApplicationPause(bool paused) {
    if (paused) {
        SetSoundOff();
    } else {
        SetSoundOn();
    }
}

void QLUtilities::ShowPreLoader() {
    SetActiveIfSet(qlPreLoaderCanvas, true);
}

void QLUtilities::HidePreLoader() {
    SetActiveIfSet(qlPreLoaderCanvas, false);
}

void QLUtilities::ShowFacebookConnectScreen() {
    SetActiveIfSet(facebookConnectCanvas, true);
    showingFacebookConnect = true;
}

void QLUtilities::HideFacebookConnectScreen() {
    StartCoroutine(HideWithDelay());
}

// The flag changes together with the canvas, so showingFacebookConnect stays true during the 2
// seconds in which the screen is still visible.
engine::Routine QLUtilities::HideWithDelay() {
    co_await engine::WaitForSeconds{kFacebookConnectHideSeconds};
    SetActiveIfSet(facebookConnectCanvas, false);
    showingFacebookConnect = false;
}

// Needs two matches: `domain` must be one of the known publishers, and that publisher must have a
// page. A known publisher without a page gives a warning, while an unknown domain ends the loop
// and does nothing, without a message.
void QLUtilities::Button_PrivacyPolicyLinkClicked() {
    for (std::string_view publisher : kPrivacyPolicyPublishers) {
        if (domain != publisher) {
            continue;
        }
        auto page = privacyPolicyPages.find(publisher);
        if (page == privacyPolicyPages.end() || page->second.empty()) {
            engine::Log::Warning("QLUtilities: no privacy-policy page is set for \"" + domain + "\"");
            return;
        }
        engine::Application::OpenURL(page->second);
        return;
    }
}

// Builds an address that the store app itself opens, chosen by androidTarget. The bundle is
// escaped so that a character such as "&" cannot end the parameter early. Any other target gives
// an empty text, which ItemClicked tests for.
std::string QLUtilities::StoreLink(std::string_view bundle) const {
    switch (androidTarget) {
        case AndroidTarget::GooglePlay:
            return "market://details?id=" + engine::HttpClient::Escape(bundle);
        case AndroidTarget::Amazon:
            return "amzn://apps/android?p=" + engine::HttpClient::Escape(bundle);
    }
    return {};
}

// The counterpart of StoreLink for a publisher's whole range: it opens a store search instead of
// one product page, and is empty for the same targets.
std::string QLUtilities::PublisherGamesLink(std::string_view publisher) const {
    switch (androidTarget) {
        case AndroidTarget::GooglePlay:
            return "market://search?q=pub:" + engine::HttpClient::Escape(publisher);
        case AndroidTarget::Amazon:
            return "amzn://apps/android?s=" + engine::HttpClient::Escape(publisher);
    }
    return {};
}

// A controlled call asks only on every RATERATE-th call. With a RATERATE of 3 and a counter of 0,
// the first two calls return, and the third resets the counter and asks. An uncontrolled call asks
// at once and leaves the counter alone.
void QLUtilities::RateGame(bool p_rateControlled) {
    if (p_rateControlled) {
        ++RATECOUNTER;
        if (RATECOUNTER != RATERATE) {
            return;
        }
        // Reset before the rateClicked test, so a player who has already rated starts a new round
        // of counting and is still not asked.
        RATECOUNTER = 0;
        if (QLGame::Instance().rateClicked()) {
            return;
        }
    }
    ShowRateGameDialogue();
}

void QLUtilities::ShowRateGameDialogue() {
    LogEvent(QLConstants::RATE, QLConstants::ASKEDTORATE, gameBundle);
    engine::Application::OpenURL(StoreLink(gameBundle));
}

// False stops game time and true lets it run again at normal speed.
void QLUtilities::OnHideVantor(bool isGameShown) {
    world().SetTimeScale(isGameShown ? 1 : 0);
}

// Google Play switches both adapters on and Amazon switches both off. Any other target is stored
// but leaves the adapters as they were. An adapter that is not on this object is skipped.
void QLUtilities::SetEditorSettings(AndroidTarget p_target) {
    androidTarget = p_target;
    if (p_target != AndroidTarget::GooglePlay && p_target != AndroidTarget::Amazon) {
        return;
    }
    const bool enable = p_target == AndroidTarget::GooglePlay;
    if (auto* ironSource = GetComponent<QLIronSourceImplementation>()) {
        ironSource->SetEnabled(enable);
    }
    if (auto* vantor = GetComponent<QLVantorAdsImplementation>()) {
        vantor->SetEnabled(enable);
    }
}

void QLUtilities::LogEvent(std::string_view) {}

void QLUtilities::LogEvent(std::string_view, std::string_view, std::string_view) {}

void QLUtilities::LogScreen(std::string_view) {}

// Hands the references used by this part of the class to the visitor one after another. A new
// scene reference must be added here too, or the visitor will not see it.
void QLUtilities::VisitStartupRefs(engine::RefVisitor& v) {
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
