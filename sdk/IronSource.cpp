/*
 * Runs interstitial, rewarded video and banner units on top of the shared ad service. The two
 * full-screen units each move from Empty through Loading to Ready, and a show puts them back to
 * Empty. Timed callbacks on the service draw whether a load fills, and each event is queued with
 * Post instead of being raised inside the call that caused it. Init comes first: it freezes the
 * metadata that decides personalisation and starts the first rewarded video fetch. After that
 * rewarded videos refill themselves, while interstitials wait for the game to ask.
 */
#include "sdk/IronSource.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "sdk/AdService.h"

namespace sdk {

namespace {

const IronSourcePlacement kRewardedPlacement{"DefaultRewardedVideo", "Virtual Item", 1};

}  // namespace

IronSource::IronSource(AdService& service) : service_(service) {}

IronSource& IronSource::Agent() {
    return AdService::Current().StandIn<IronSource>();
}

void IronSource::Init(const std::string& appKey) {
    // A second Init changes nothing, so the first app key and its metadata snapshot stay in force.
    if (!SC_CHECK_LINE(!initialized_, engine::LogLevel::Warning,
                       "IronSource: already initialised; Init ignored")) {
        return;
    }
    // Returning before initialized_ is set leaves the way open for a later Init with a proper key.
    if (!SC_CHECK_LINE(!appKey.empty(), engine::LogLevel::Error, "IronSource: Init needs an app key")) {
        return;
    }
    appKey_ = appKey;
    initialized_ = true;
    // Later SetMetaData calls change only metaData_, so the personalised choice stays the same
    // from here on.
    metaDataAtInit_ = metaData_;
    FetchRewardedVideo();
}

bool IronSource::treatsUserAsChild() const {
    auto flag = [this](std::string_view key) {
        auto it = metaDataAtInit_.find(std::string(key));
        // Only the exact text "true" sets a flag; a missing key, "1" or "True" counts as not set.
        // Either of the two flags is enough.
        return it != metaDataAtInit_.end() && it->second == "true";
    };
    return flag(kChildDirectedKey) || flag(kUnderAgeKey);
}

void IronSource::ValidateIntegration() const {
    if (!SC_CHECK_LINE(initialized_, engine::LogLevel::Warning,
                       "IronSource integration check: the SDK is not initialised")) {
        return;
    }
    // Consent has three states: an empty optional means SetConsent was not called, which differs
    // from a refusal.
    std::string consent = !consent_ ? "not set" : (*consent_ ? "given" : "not given");
    engine::Log::Info("IronSource integration check: app key \"" + appKey_ + "\", consent " + consent +
                      (treatsUserAsChild() ? ", child-directed: non-personalised ads only" : ""));
    engine::Log::Info(
        "IronSource integration check: ad units rewarded video, interstitial, banner; network: simulated "
        "service (test ads)");
}

void IronSource::LoadInterstitial() {
    if (!initialized_) {
        service_.Post([this] {
            events_.interstitialLoadFailed.Raise({kNotInitialised, "IronSource is not initialised"});
        });
        return;
    }
    // The load already under way will raise the event for this request too, so a second one would
    // only draw twice.
    if (interstitial_ == Unit::Loading) {
        return;
    }
    // An ad in stock is kept and announced again, without a new draw and without counting as a
    // load.
    if (interstitial_ == Unit::Ready) {
        service_.Post([this] { events_.interstitialReady.Raise(); });
        return;
    }
    ++interstitialLoads_;
    interstitial_ = Unit::Loading;
    service_.After(service_.fillLatency(), [this] {
        if (interstitial_ != Unit::Loading) {
            return;
        }
        if (service_.DrawFill()) {
            interstitial_ = Unit::Ready;
            service_.Post([this] { events_.interstitialReady.Raise(); });
        } else {
            interstitial_ = Unit::Empty;
            service_.Post([this] { events_.interstitialLoadFailed.Raise({kNoFill, "No ads to show"}); });
        }
    });
}

void IronSource::ShowInterstitial() {
    auto fail = [this](std::string why) {
        service_.Post([this, why] { events_.interstitialShowFailed.Raise({kShowFailed, why}); });
    };
    if (interstitial_ != Unit::Ready) {
        fail("No interstitial is loaded");
        return;
    }
    // Refusing before the unit is emptied keeps the loaded interstitial for a later show.
    if (service_.shownAd()) {
        fail("Another ad is showing");
        return;
    }
    // The ad is used up before the draw, so a failed play costs it as well. Nothing here loads the
    // next one; the game has to call LoadInterstitial again.
    interstitial_ = Unit::Empty;
    if (service_.DrawShowFailure()) {
        fail("The ad failed to play");
        return;
    }
    FullScreenAdHandlers handlers;
    handlers.clicked = [this] { service_.Post([this] { events_.interstitialClicked.Raise(); }); };
    handlers.closed = [this](const FullScreenAd&) {
        service_.Post([this] { events_.interstitialClosed.Raise(); });
    };
    service_.ShowFullScreen(std::string(kNetworkName), AdFormat::Interstitial, std::move(handlers),
                            personalised());
    service_.Post([this] { events_.interstitialOpened.Raise(); });
    service_.Post([this] { events_.interstitialShowSucceeded.Raise(); });
}

void IronSource::ShowRewardedVideo() {
    auto fail = [this](std::string why) {
        service_.Post([this, why] { events_.rewardedVideoShowFailed.Raise({kShowFailed, why}); });
    };
    if (rewardedVideo_ != Unit::Ready) {
        fail("No rewarded video is available");
        return;
    }
    if (service_.shownAd()) {
        fail("Another ad is showing");
        return;
    }
    // Emptied and reported as gone before the outcome is known, since the video is spent whether
    // it plays or fails. FetchRewardedVideo also needs the Empty state to start.
    rewardedVideo_ = Unit::Empty;
    ReportAvailability(false);
    if (service_.DrawShowFailure()) {
        fail("The ad failed to play");
        FetchRewardedVideo();
        return;
    }
    FullScreenAdHandlers handlers;
    // The reward hangs on the end of the countdown, not on closing. A video closed early therefore
    // raises only the closed event and pays nothing.
    handlers.countdownOver = [this] {
        service_.Post([this] { events_.rewardedVideoEnded.Raise(); });
        service_.Post([this] { events_.rewardedVideoRewarded.Raise(kRewardedPlacement); });
    };
    handlers.closed = [this](const FullScreenAd&) {
        service_.Post([this] { events_.rewardedVideoClosed.Raise(); });
        // The next video is requested once this one closes, so availability stays false while it
        // plays.
        FetchRewardedVideo();
    };
    service_.ShowFullScreen(std::string(kNetworkName), AdFormat::RewardedVideo, std::move(handlers),
                            personalised());
    service_.Post([this] { events_.rewardedVideoOpened.Raise(); });
    service_.Post([this] { events_.rewardedVideoStarted.Raise(); });
}

void IronSource::FetchRewardedVideo() {
    // Allows one request at a time and keeps a ready video from being replaced.
    if (rewardedVideo_ != Unit::Empty) {
        return;
    }
    rewardedVideo_ = Unit::Loading;
    service_.After(service_.fillLatency(), [this] {
        if (service_.DrawFill()) {
            rewardedVideo_ = Unit::Ready;
            ReportAvailability(true);
            return;
        }
        rewardedVideo_ = Unit::Empty;
        ReportAvailability(false);
        // No fill leads to another fetch after the delay, again and again until one fills. The
        // state must be Empty by then, or the retry would return at once.
        service_.After(service_.refetchDelay(), [this] { FetchRewardedVideo(); });
    });
}

// The optional starts empty and so equals neither value, which lets a first "false" through.
// Outcomes of no fill, no fill, fill raise two events: false, then true.
void IronSource::ReportAvailability(bool available) {
    // Only changes are reported, the first outcome after initialisation included.
    if (reportedAvailability_ == available) {
        return;
    }
    reportedAvailability_ = available;
    service_.Post([this, available] { events_.rewardedVideoAvailabilityChanged.Raise(available); });
}

void IronSource::LoadBanner(IronSourceBannerSize, IronSourceBannerPosition position) {
    if (!SC_CHECK_LINE(initialized_, engine::LogLevel::Warning,
                       "IronSource: LoadBanner before Init ignored")) {
        return;
    }
    // The new number makes earlier requests stale. Two calls within one fill latency get 1 and 2,
    // and when the first wakes, 1 no longer matches bannerRequest_ and it stops.
    FetchBanner(++bannerRequest_, position);
}

void IronSource::FetchBanner(std::uint64_t request, IronSourceBannerPosition position) {
    service_.After(service_.fillLatency(), [this, request, position] {
        if (request != bannerRequest_) {
            return;  // destroyed or replaced meanwhile
        }
        if (service_.DrawFill()) {
            service_.ShowBanner(
                {std::string(kNetworkName),
                 position == IronSourceBannerPosition::Top ? BannerEdge::Top : BannerEdge::Bottom,
                 personalised()});
        } else {
            // The retry carries the same request number, so a later LoadBanner or DestroyBanner
            // ends the whole chain of retries.
            service_.After(service_.refetchDelay(),
                           [this, request, position] { FetchBanner(request, position); });
        }
    });
}

void IronSource::HideBanner() {
    // Only the service's hidden flag changes; the request number stays, so a pending banner load
    // carries on.
    service_.SetBannerHidden(true);
}

void IronSource::DisplayBanner() {
    service_.SetBannerHidden(false);
}

void IronSource::DestroyBanner() {
    // Cancels a load or retry still waiting, which would otherwise bring a banner up after it was
    // destroyed.
    ++bannerRequest_;
    // The service's banner may belong to another network, so it is taken down only when the name
    // matches.
    if (service_.banner() && service_.banner()->network == kNetworkName) {
        service_.HideBanner();
    }
}

}  // namespace sdk
