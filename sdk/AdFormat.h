#pragma once

namespace sdk {

enum class AdFormat { Interstitial, RewardedVideo };

// The edge of the screen a banner strip sits at.
enum class BannerEdge { Top, Bottom };

}  // namespace sdk
