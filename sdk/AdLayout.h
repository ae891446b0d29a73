#pragma once

#include "engine/Math.h"
#include "sdk/AdFormat.h"

namespace sdk {

// Where the parts of an ad sit on the 1280x720 game screen, in screen pixels with the origin at the bottom
// left (the space of pointer positions).
struct AdLayout {
    static constexpr float kCloseButtonSize = 72;
    static constexpr float kMargin = 24;
    static constexpr float kBannerHeight = 80;
    // The tag of every object that shows an ad, so that a layout check can tell ads from the game's controls.
    static constexpr const char* kAdTag = "Ad";

    static engine::Rect Screen();
    // The full-screen ad's close button, a square of `size` in the top-right corner.
    static engine::Rect CloseButton(float size = kCloseButtonSize);
    static engine::Rect Banner(BannerEdge edge);
    // The advertiser's picture in the middle of a full-screen ad: a tap on it opens the advertiser's page.
    static engine::Rect AdvertiserPicture();
};

}  // namespace sdk
