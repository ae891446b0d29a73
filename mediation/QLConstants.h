/*
 * Holds the fixed texts that analytics events are put together from, so that callers share one
 * spelling. An event is a combination of them: the cross-promotion code passes CROSSPROMO twice
 * and then SHOWN or HIDDEN. The views point at string literals, so they stay valid for the whole
 * run and can be passed on without copying.
 */
#pragma once

#include <string_view>

namespace mediation {

// Event names, event parameters and network names handed to the analytics hook. These are not the keys of
// the server's priority patterns ("QLIronSource", "QLVantorAds").
struct QLConstants {
    // The text is what reaches the analytics hook, so changing a value changes the reported event,
    // while renaming a constant does not.
    static constexpr std::string_view QLADNETWORK = "QLAdNetwork";
    static constexpr std::string_view CHARTBOOST = "Chartboost";
    static constexpr std::string_view ADMOB = "Admob";
    static constexpr std::string_view VANTOR = "Vantor";
    static constexpr std::string_view VUNGLE = "Vungle";
    static constexpr std::string_view ADCOLONY = "AdColony";
    static constexpr std::string_view APPLOVIN = "AppLovin";
    static constexpr std::string_view IRONSOURCE = "IronSource";
    static constexpr std::string_view REWARDEDVIDEOCOMPLETED = "RewardedVideoCompleted";
    static constexpr std::string_view REWARDEDVIDEOSHOWN = "RewardedVideoShown";
    static constexpr std::string_view CROSSPROMO = "CrossPromo";
    static constexpr std::string_view RATE = "Rate";
    static constexpr std::string_view INTERSTITIALTEMPLATEDFETCHED = "InterstitialTemplateFetched";
    // The priority and template events share their texts.
    static constexpr std::string_view INTERSTITIALPRIORITYFETCHED = "InterstitialTemplateFetched";
    // As with the interstitial pair, these two constants are equal, so a receiver cannot tell a
    // priority event from a template event by this text.
    static constexpr std::string_view REWARDEDVIDEOTEMPLATEDFETCHED = "RewardedVideoTemplateFetched";
    static constexpr std::string_view REWARDEDVIDEOPRIORITYFETCHED = "RewardedVideoTemplateFetched";
    // The default lists have texts of their own, which keeps them distinct from the fetched ones
    // above.
    static constexpr std::string_view DEFAULTINTERSTITIALTEMPLATEDLOADED =
        "DefaultInterstitialTemplateLoaded";
    static constexpr std::string_view DEFAULTREWARDEDVIDEOTEMPLATEDLOADED =
        "DefaultRewardedVideoTemplateLoaded";
    static constexpr std::string_view BANNER = "Banner";
    static constexpr std::string_view VIDEO = "Video";
    static constexpr std::string_view INTERSTITIAL = "Interstitial";
    static constexpr std::string_view REWARDEDVIDEO = "RewardedVideo";
    static constexpr std::string_view FORCEDINTERSTITIAL = "ForcedInterstitial";
    static constexpr std::string_view FORCEDREWARDEDVIDEO = "ForcedRewardedVideo";
    static constexpr std::string_view BANNERCLICKED = "BannerClicked";
    static constexpr std::string_view ASKEDTORATE = "AskedToRate";
    static constexpr std::string_view REQUESTED = "Requested";
    static constexpr std::string_view LOADED = "Loaded";
    static constexpr std::string_view FAILED = "Failed";
    static constexpr std::string_view SHOWN = "Shown";
    static constexpr std::string_view COMPLETED = "Completed";
    static constexpr std::string_view SKIPPED = "Skipped";
    static constexpr std::string_view CLICKED = "Clicked";
    static constexpr std::string_view WILLING = "Willing";
    static constexpr std::string_view REMIND = "Remind";
    static constexpr std::string_view DECLINED = "Declined";
    // Upper case in the value too, unlike its neighbours; a comparison against "Hidden" would not
    // match.
    static constexpr std::string_view HIDDEN = "HIDDEN";
};

}  // namespace mediation
