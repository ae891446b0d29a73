#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/AdFormat.h"
#include "sdk/AdLayout.h"

namespace sdk {

// A placement the Vantor Ads service knows for the game: its id and what it plays.
struct VantorPlacementSetting {
    std::string id;
    AdFormat format = AdFormat::Interstitial;
};

// How the simulated ad service behaves. The app fills it from the build settings; tests fix the seed and
// the rates so that every outcome is known.
struct AdServiceSettings {
    double fillRate = 1.0;            // share of loads that fill (0: never, 1: always)
    double fillLatencySeconds = 0.5;  // real seconds from a load to its outcome
    double failureRate = 0.0;         // share of shows of a ready ad that fail to play
    double countdownSeconds = 5.0;    // length of a full-screen test ad
    double refetchSeconds = 2.0;      // wait before an automatic fetch is tried again after no fill
    float closeButtonSize = AdLayout::kCloseButtonSize;  // side of the full-screen ad's close button, in px
    // A picture (resource path) the game puts in the corner of every banner and full-screen ad, its own
    // mark of what is an ad; empty: none.
    std::string adMark;
    // A tap on a banner, or on a full-screen ad's picture, opens the advertiser's page, as a real network's
    // ad does (through the application's link guard).
    bool clickThrough = false;
    bool closeWhenFinished = false;  // unattended runs: an ad closes by itself when its countdown is over
    std::uint64_t seed = 0;          // 0: seeded from the clock
    std::vector<VantorPlacementSetting> vantorPlacements = {{"video", AdFormat::Interstitial},
                                                            {"rewardedVideo", AdFormat::RewardedVideo}};
};

}  // namespace sdk
