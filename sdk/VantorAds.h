#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "sdk/AdFormat.h"
#include "sdk/SdkStandIn.h"
#include "sdk/VantorMetaData.h"

namespace sdk {

class AdService;

enum class VantorShowResult { Failed, Skipped, Finished };

// Stand-in for the Vantor Ads service over the simulated ad service. After initialisation it loads every
// placement of the game by itself; the game only asks whether a placement is ready and shows it.
class VantorAds : public SdkStandIn {
  public:
    static constexpr std::string_view kNetworkName = "Vantor Ads";
    using ResultCallback = std::function<void(VantorShowResult)>;

    explicit VantorAds(AdService& service);

    // The service of the current ad service.
    static VantorAds& Service();

    // Later metadata of the same category replaces the earlier one's entries of the same keys.
    // The "privacy" category carries the child-directed and under-age flags ("true" or "false").
    static constexpr std::string_view kPrivacyCategory = "privacy";
    static constexpr std::string_view kChildDirectedKey = "childDirected";
    static constexpr std::string_view kUnderAgeKey = "underAge";

    void SetMetaData(const VantorMetaData& metaData);
    void Initialize(const std::string& gameId, bool testMode);
    bool IsReady(const std::string& placementId);
    // The result reaches `resultCallback` at a frame start once the ad is closed, or at once (next frame)
    // when it cannot be shown.
    void Show(const std::string& placementId, ResultCallback resultCallback = {});

    // --- what the service was told ---
    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    const std::map<std::string, VantorMetaData>& metaData() const { return metaData_; }
    // The metadata as it stood when Initialize was called.
    const std::map<std::string, VantorMetaData>& metaDataAtInitialize() const {
        return metaDataAtInitialize_;
    }
    int readyQueryCount(const std::string& placementId) const;
    // Told before Initialize that the user is a child or under age: only non-personalised ads.
    bool treatsUserAsChild() const;
    bool personalised() const { return !treatsUserAsChild(); }

  private:
    enum class State { Empty, Loading, Ready };
    struct Placement {
        AdFormat format = AdFormat::Interstitial;
        State state = State::Empty;
        int readyQueries = 0;
    };

    void Fetch(const std::string& placementId);
    void Report(ResultCallback callback, VantorShowResult result);

    AdService& service_;
    std::map<std::string, VantorMetaData> metaData_;
    std::map<std::string, VantorMetaData> metaDataAtInitialize_;
    std::map<std::string, Placement> placements_;
    std::string gameId_;
    bool testMode_ = false;
    bool initialized_ = false;
};

}  // namespace sdk
