#pragma once

#include "engine/Math.h"
#include "engine/render/Screen.h"
#include "sdk/AdLayout.h"

// The child-directed layout: the bottom edge of the frame is the ads' own strip, where the network banner or
// the cross-promotion shows (one at a time), and the game's screens are drawn shrunk into the frame above it.
namespace ad_strip {

constexpr float kHeight = sdk::AdLayout::kBannerHeight;
constexpr float kGameScale =
    (static_cast<float>(engine::Screen::kHeight) - kHeight) / engine::Screen::kHeight;
// The strip's centre in UI coordinates (origin at the frame's centre, y up).
constexpr engine::Vec2 kCentre{0, (kHeight - engine::Screen::kHeight) / 2};
// Where the game's screens are drawn: their centre moves up by half the strip.
constexpr engine::Vec2 kGameCentre{0, kHeight / 2};

}  // namespace ad_strip
