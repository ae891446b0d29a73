/*
 * Computes the rectangles of an ad's parts from the screen size, so that the overlay's drawing and
 * the service's hit tests use the same numbers.
 */
#include "sdk/AdLayout.h"

#include "engine/render/Screen.h"

namespace sdk {

engine::Rect AdLayout::Screen() {
    return {0, 0, static_cast<float>(engine::Screen::kWidth), static_cast<float>(engine::Screen::kHeight)};
}

engine::Rect AdLayout::CloseButton(float size) {
    engine::Rect screen = Screen();
    return {screen.width - kMargin - size, screen.height - kMargin - size, size, size};
}

engine::Rect AdLayout::Banner(BannerEdge edge) {
    engine::Rect screen = Screen();
    return {0, edge == BannerEdge::Top ? screen.height - kBannerHeight : 0, screen.width, kBannerHeight};
}

// On 1280x720 this spans x 280 to 1000 and y 340 to 600.
engine::Rect AdLayout::AdvertiserPicture() {
    engine::Rect screen = Screen();
    constexpr float kWidth = 720, kHeight = 260;
    return {(screen.width - kWidth) / 2, screen.height / 2 - 20, kWidth, kHeight};
}

}  // namespace sdk
