#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/IronSourceEvents.h"
#include "sdk/SdkStandIn.h"

namespace sdk {

class AdService;

enum class IronSourceBannerPosition { Top, Bottom };
enum class IronSourceBannerSize { Smart };

// Stand-in for the IronSource SDK over the simulated ad service. Interstitials are loaded on request;
// rewarded videos are fetched by the SDK itself from initialisation on and reported through availability
// changes; a banner strip is loaded at the top or bottom edge.
class IronSource : public SdkStandIn {
  public:
    static constexpr std::string_view kNetworkName = "IronSource";
    static constexpr int kNoFill = 509;
    static constexpr int kNotInitialised = 510;
    static constexpr int kShowFailed = 520;

    explicit IronSource(AdService& service);

    // The SDK of the current ad service.
    static IronSource& Agent();

    IronSourceEvents& events() { return events_; }

    static constexpr std::string_view kChildDirectedKey = "is_child_directed";
    static constexpr std::string_view kUnderAgeKey = "is_under_age";

    void SetConsent(bool consent) { consent_ = consent; }
    // Settings by name, "true" or "false" for flags; the child-directed and under-age flags must come
    // before Init.
    void SetMetaData(const std::string& key, const std::string& value) { metaData_[key] = value; }
    // Initialises every ad unit (rewarded video, interstitial, banner) with `appKey`.
    void Init(const std::string& appKey);
    // Writes a report of what is configured to the debug log.
    void ValidateIntegration() const;
    void OnApplicationPause(bool paused) { paused_ = paused; }

    void LoadInterstitial();
    bool IsInterstitialReady() const { return interstitial_ == Unit::Ready; }
    void ShowInterstitial();

    bool IsRewardedVideoAvailable() const { return rewardedVideo_ == Unit::Ready; }
    void ShowRewardedVideo();

    void LoadBanner(IronSourceBannerSize size, IronSourceBannerPosition position);
    void DestroyBanner();
    // Take the banner off the screen and put it back; it stays loaded meanwhile.
    void HideBanner();
    void DisplayBanner();

    // --- what the SDK was told ---
    bool initialized() const { return initialized_; }
    const std::string& appKey() const { return appKey_; }
    std::optional<bool> consent() const { return consent_; }
    const std::map<std::string, std::string>& metaData() const { return metaData_; }
    // The metadata as it stood when Init was called.
    const std::map<std::string, std::string>& metaDataAtInit() const { return metaDataAtInit_; }
    // Told before Init that the user is a child or under age: every ad is chosen without the user's data.
    bool treatsUserAsChild() const;
    bool personalised() const { return !treatsUserAsChild(); }
    bool paused() const { return paused_; }
    int interstitialLoadCount() const { return interstitialLoads_; }

  private:
    enum class Unit { Empty, Loading, Ready };

    void FetchRewardedVideo();
    void ReportAvailability(bool available);
    void FetchBanner(std::uint64_t request, IronSourceBannerPosition position);

    AdService& service_;
    IronSourceEvents events_;
    std::optional<bool> consent_;
    std::map<std::string, std::string> metaData_;
    std::map<std::string, std::string> metaDataAtInit_;
    std::string appKey_;
    bool initialized_ = false;
    bool paused_ = false;
    Unit interstitial_ = Unit::Empty;
    int interstitialLoads_ = 0;
    Unit rewardedVideo_ = Unit::Empty;
    std::optional<bool> reportedAvailability_;
    std::uint64_t bannerRequest_ = 0;
};

}  // namespace sdk
