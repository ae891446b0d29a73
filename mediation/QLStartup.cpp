/*
 * Brings the mediation object up in two stages and holds the small screen and store-link actions
 * around it. Awake keeps a single persistent instance and settles the consent question;
 * InitializeHeavyFunctions then finds the canvases below the object and starts the server request
 * together with its fallback timer. If consent has to be asked for, the game stands still at time
 * scale 0 until ConsentReceived stores the answer and begins the second stage. The stored
 * USERCONSENT key links the runs: its presence says the question is settled, its value says how.
 */
#include "mediation/QLStartup.h"

#include <string>

#include "engine/Application.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QL.h"
#include "mediation/QLConstants.h"
#include "mediation/QLGame.h"
#include "mediation/QLIronSourceImplementation.h"
#include "mediation/QLUtilities.h"
#include "mediation/QLVantorAdsImplementation.h"

namespace mediation {

namespace {

constexpr double kLaterRunWaitSeconds = 1;
constexpr double kFacebookConnectHideSeconds = 2;
constexpr std::string_view kShareTexturePath = "QLResources/socialShareTexture";

// An unset reference is passed over, which lets callers treat such canvases as optional.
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

// A missing key reads as 0, so "refused" and "not asked yet" look the same here. Awake tells them
// apart with HasKey.
bool QLStartup::UserConsent() {
    return engine::PlayerPrefs::GetInt("USERCONSENT", 0) == 1;
}

void QLStartup::SetUserConsent(bool consent) {
    engine::PlayerPrefs::SetInt("USERCONSENT", consent ? 1 : 0);
    // The answer is asked for once; losing it in a crash would ask again.
    engine::PlayerPrefs::Save();
}

void QLStartup::ForgetConsentForChild() {
    const bool consented = UserConsent();
    // The presence of the key counts, not its value.
    const bool oldEnough = engine::PlayerPrefs::HasKey("PLAYERCANCONSENT");
    // Returns without writing when there is nothing to clear. On a first run USERCONSENT thus
    // stays absent and Awake takes its own child-directed branch. A stored 1 becomes 0 instead,
    // and since the key still exists, Awake goes on as for a later run.
    if (!consented && !oldEnough) {
        return;
    }
    engine::PlayerPrefs::DeleteKey("PLAYERCANCONSENT");
    engine::PlayerPrefs::SetInt("USERCONSENT", 0);
    engine::PlayerPrefs::Save();
    QL::Log("Child-directed: the consent kept from an earlier run is cleared; only non-personalised ads");
}

void QLStartup::Awake(QLUtilities& ql) {
    ql.world().DontDestroyOnLoad(ql.gameObject());
    // The count includes this object, so 1 means it is alone. A duplicate returns before it can
    // register itself or start a second set of coroutines.
    if (ql.world().FindObjectsOfType<QLUtilities>().size() > 1) {
        // The instance that came first stays; this one goes with its adapters.
        ql.world().Destroy(ql.gameObject());
        return;
    }
    if (!QLUtilities::Instance()) {
        QLUtilities::SetInstance(&ql);
    }
    for (const engine::Ref<engine::GameObject>& object : ql.customVideoCrossPromoObjects) {
        SetActiveIfSet(object, false);
    }
    // Checked even when consent is already stored, so a missing pop-up for the chosen orientation
    // shows up on every run and not just the first. Returning here means the second stage does not
    // start.
    if (!SC_CHECK_LINE(ql.orientation != QLUtilities::AppOrientation::portrait || ql.consentPopUpPortrait,
                       engine::LogLevel::Error,
                       "Consent Pop Up Portrait Reference Is Null! QLUtilities Not Initialized!")) {
        return;
    }
    if (!SC_CHECK_LINE(ql.orientation != QLUtilities::AppOrientation::landscape || ql.consentPopUpLandscape,
                       engine::LogLevel::Error,
                       "Consent Pop Up Landsacape Reference Is Null! QLUtilities Not Initialized!")) {
        return;
    }
    // Must come before the key check below, so that the second stage begins with the consent
    // already cleared.
    if (ql.CHILD_DIRECTED) {
        ForgetConsentForChild();
    }
    // An answer exists, so this is treated as a later run and the second stage waits a second
    // first. The two paths without a stored answer pass false and go straight on.
    if (engine::PlayerPrefs::HasKey("USERCONSENT")) {
        ql.StartCoroutine(ql.InitializeQLUtilitiesHeavyFunctions(true));
        return;
    }
    if (ql.CHILD_DIRECTED) {
        // A child is not asked: the answer is "no personalised ads" until a parent changes it.
        QL::Log("Child-directed: no consent question; stored USERCONSENT 0");
        SetUserConsent(false);
        ql.StartCoroutine(ql.InitializeQLUtilitiesHeavyFunctions(false));
        return;
    }
    SetActiveIfSet(ql.orientation == QLUtilities::AppOrientation::portrait ? ql.consentPopUpPortrait
                                                                           : ql.consentPopUpLandscape,
                   true);
    // Holds the game while the pop-up is open. ConsentReceived sets the scale back to 1.
    ql.world().SetTimeScale(0);
}

// Hides both pop-ups, so the orientation does not matter here. The answer is stored before the
// second stage starts, so whatever that stage sets off can already read it.
void QLStartup::ConsentReceived(QLUtilities& ql, bool consent) {
    SetActiveIfSet(ql.consentPopUpPortrait, false);
    SetActiveIfSet(ql.consentPopUpLandscape, false);
    SetUserConsent(consent);
    ql.world().SetTimeScale(1);
    ql.StartCoroutine(ql.InitializeQLUtilitiesHeavyFunctions(false));
}

// Stops at the first required child that is missing, and everything after that point is skipped,
// including the server request and the fallback timer. What was found before stays stored in
// QLUtilities.
engine::Routine QLStartup::InitializeHeavyFunctions(QLUtilities& ql, bool wait) {
    if (wait) {
        co_await engine::WaitForSeconds{kLaterRunWaitSeconds};
    }
    engine::GameObject& root = *ql.gameObject();
    // Optional, unlike the children fetched through RequiredChild: a missing one is neither logged
    // nor a reason to stop.
    ql.qlBannerAdCanvas = root.FindChild("QLBannerAdCanvas");

    ql.bannerCanvas = RequiredChild(root, "QLCrossPromoBannerCanvas");
    if (!ql.bannerCanvas) {
        co_return;
    }
    ql.crossPromoVideoHolder = RequiredChild(root, "QLCrossPromoVideoCanvas/CrossPromoVideoHolder");
    if (!ql.crossPromoVideoHolder) {
        co_return;
    }
    engine::GameObject* playerObject = RequiredChild(root, "QLCrossPromoVideoCanvas/CrossPromoVideoPlayer");
    if (!playerObject) {
        co_return;
    }
    ql.crossPromoVideoPlayer = playerObject->GetComponent<engine::VideoPlayer>();

    ql.socialSharePanel = RequiredChild(root, "QLSocialShareCanvas");
    if (!ql.socialSharePanel) {
        co_return;
    }
    ql.socialShareTexture = engine::Sprite::Load(kShareTexturePath);
    engine::GameObject* shareImageObject =
        RequiredChild(root, "QLSocialShareCanvas/SocialSharePanel/Image_SocialShareTexture");
    ql.image_socialShareTexture =
        shareImageObject ? shareImageObject->GetComponent<engine::UIImage>() : nullptr;
    // Reached both when the child is missing and when it lacks the image component. RequiredChild
    // has already logged the first case, so only the second is logged here.
    if (!ql.image_socialShareTexture) {
        if (shareImageObject) {
            engine::Log::Error(
                "QLUtilities: \"Image_SocialShareTexture\" has no UI image; start-up stops here");
        }
        co_return;
    }
    // If the texture could not be loaded, the image keeps the sprite it has.
    if (ql.socialShareTexture) {
        ql.image_socialShareTexture->sprite = ql.socialShareTexture;
    }
    ql.socialSharePanel->SetActive(false);

    ql.qlPreLoaderCanvas = root.FindChild("QLPreLoaderCanvas");
    SetActiveIfSet(ql.qlPreLoaderCanvas, false);

    // The request and the timer start together, so the server's time runs from here. Without a
    // bundle neither starts, and this routine leaves the networks unstarted.
    if (!ql.gameBundle.empty()) {
        ql.StartCoroutine(ql.SelectAdNetwork());
        ql.StartCoroutine(ql.StartAdNetworkAfterDelay());
    } else {
        QL::LogError("Game Bundle Not Set");
    }
    // Done with or without a bundle, so the interstitial buttons begin unusable either way.
    ql.SetInterstitialAdButtonsUsable(false);
}

void QLStartup::ShowPreLoader(QLUtilities& ql) {
    SetActiveIfSet(ql.qlPreLoaderCanvas, true);
}

void QLStartup::HidePreLoader(QLUtilities& ql) {
    SetActiveIfSet(ql.qlPreLoaderCanvas, false);
}

void QLStartup::ShowFacebookConnectScreen(QLUtilities& ql) {
    SetActiveIfSet(ql.facebookConnectCanvas, true);
    // Set even when no canvas is assigned, so the flag tells that the screen was asked for, not
    // that something is visible. HideWithDelay clears it after two seconds.
    ql.showingFacebookConnect = true;
}

engine::Routine QLStartup::HideWithDelay(QLUtilities& ql) {
    co_await engine::WaitForSeconds{kFacebookConnectHideSeconds};
    SetActiveIfSet(ql.facebookConnectCanvas, false);
    ql.showingFacebookConnect = false;
}

void QLStartup::Button_PrivacyPolicyLinkClicked(const QLUtilities& ql) {
    // The domain must equal one of the known publishers exactly. With no match the tap does
    // nothing and logs nothing; a match without a page logs a warning.
    for (std::string_view publisher : QLUtilities::kPrivacyPolicyPublishers) {
        if (ql.domain != publisher) {
            continue;
        }
        auto page = ql.privacyPolicyPages.find(publisher);
        if (!SC_CHECK_LINE(page != ql.privacyPolicyPages.end() && !page->second.empty(),
                           engine::LogLevel::Warning,
                           "QLUtilities: no privacy-policy page is set for \"" + ql.domain + "\"")) {
            return;
        }
        engine::Application::OpenURL(page->second);
        return;
    }
}

std::string QLStartup::StoreLink(const QLUtilities& ql, std::string_view bundle) const {
    switch (ql.androidTarget) {
        case QLUtilities::AndroidTarget::GooglePlay:
            // The bundle is escaped because it becomes a query value, where a character such as
            // "&" would otherwise end it.
            return "market://details?id=" + engine::HttpClient::Escape(bundle);
        case QLUtilities::AndroidTarget::Amazon:
            return "amzn://apps/android?p=" + engine::HttpClient::Escape(bundle);
    }
    // Reached for a target outside the two cases, which gives an empty link.
    return {};
}

std::string QLStartup::PublisherGamesLink(const QLUtilities& ql, std::string_view publisher) const {
    switch (ql.androidTarget) {
        case QLUtilities::AndroidTarget::GooglePlay:
            return "market://search?q=pub:" + engine::HttpClient::Escape(publisher);
        case QLUtilities::AndroidTarget::Amazon:
            return "amzn://apps/android?s=" + engine::HttpClient::Escape(publisher);
    }
    return {};
}

// With rateControlled set, the player is asked on every RATERATE-th call: at 3, the first two
// calls return and the third resets the counter. The reset comes before the rated check, so
// counting starts afresh even for someone who has already rated. Without rateControlled, both the
// counter and the rated flag are ignored.
void QLStartup::RateGame(QLUtilities& ql, bool rateControlled) {
    if (rateControlled) {
        ++ql.RATECOUNTER;
        if (ql.RATECOUNTER != ql.RATERATE) {
            return;
        }
        ql.RATECOUNTER = 0;
        if (QLGame::Instance().rateClicked()) {
            return;
        }
    }
    ShowRateGameDialogue(ql);
}

// Opens this game's own store page directly, after logging that the player was asked.
void QLStartup::ShowRateGameDialogue(QLUtilities& ql) {
    ql.LogEvent(QLConstants::RATE, QLConstants::ASKEDTORATE, ql.gameBundle);
    engine::Application::OpenURL(StoreLink(ql, ql.gameBundle));
}

// Google Play switches both adapters on and Amazon switches both off; another target leaves them
// as they are. An adapter missing from the object is passed over.
void QLStartup::EnableNetworksForTarget(QLUtilities& ql) {
    const QLUtilities::AndroidTarget target = ql.androidTarget;
    if (target != QLUtilities::AndroidTarget::GooglePlay && target != QLUtilities::AndroidTarget::Amazon) {
        return;
    }
    const bool enable = target == QLUtilities::AndroidTarget::GooglePlay;
    if (auto* ironSource = ql.GetComponent<QLIronSourceImplementation>()) {
        ironSource->SetEnabled(enable);
    }
    if (auto* vantor = ql.GetComponent<QLVantorAdsImplementation>()) {
        vantor->SetEnabled(enable);
    }
}

}  // namespace mediation
