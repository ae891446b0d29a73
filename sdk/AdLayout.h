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

    static engine::Rect Screen();
    static engine::Rect CloseButton();
    static engine::Rect Banner(BannerEdge edge);
};

}  // namespace sdk
