/*
 * Checks what the ad overlay puts on screen by reading pixels of the rendered frame, the text of
 * the overlay's labels and the UI hit test. The tests drive the service from the shared fixture,
 * step the world so that the change is drawn, then compare single pixels with the expected
 * colours. Black pixels before an ad is shown and after it is closed are the baseline that ties
 * the colours seen in between to the ad.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AdServiceFixture.h"
#include "engine/render/Collider.h"
#include "engine/render/Display.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"
#include "sdk/AdLayout.h"
#include "sdk/IronSource.h"

using sdktest::AdServiceFixture;

namespace {

class AdOverlayTest : public AdServiceFixture {
  protected:
    // Allows each channel to be off by up to 3, so 21, 20, 31 still passes for the cover's 18, 20,
    // 31 but 22, 20, 31 does not.
    bool Near(engine::Color32 c, int r, int g, int b) const {
        return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
    }
    // Pixels of a frame rectangle (origin bottom-left) that differ from the ad's cover colour.
    int PixelsOffCover(engine::Rect r) const {
        // Text is found without reading glyphs: over a bare cover the count stays 0, and each
        // pixel drawn in another colour adds one.
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                n += Near(display.FramePixel(x, y), 18, 20, 31) ? 0 : 1;
            }
        }
        return n;
    }
    std::string LabelText(const std::string& path) const {
        return service->overlay().root()->FindChild(path)->GetComponent<engine::UILabel>()->text;
    }

    engine::Display display{world};
};

}  // namespace

TEST_F(AdOverlayTest, AFullScreenAdCoversTheWindowWithItsNameTitleCountdownAndCloseButton) {
    world.Step();
    EXPECT_TRUE(Near(display.FramePixel(100, 400), 0, 0, 0));
    service->ShowFullScreen("Vantor Ads", sdk::AdFormat::RewardedVideo, {});
    world.Step();
    EXPECT_TRUE(Near(display.FramePixel(100, 400), 18, 20, 31)) << "no cover over the game";
    engine::Rect close = sdk::AdLayout::CloseButton();
    // Four pixels in from the rectangle's lower left corner, to sample the button's own fill.
    EXPECT_TRUE(Near(display.FramePixel(static_cast<int>(close.x) + 4, static_cast<int>(close.y) + 4), 235,
                     235, 235));
    // The rectangle holds 600 x 60 = 36,000 pixels, of which more than 200 must differ from the
    // cover.
    EXPECT_GT(PixelsOffCover({340, 400, 600, 60}), 200) << "the title line shows no text";
    EXPECT_GT(PixelsOffCover({540, 230, 200, 120}), 200) << "the countdown shows no digits";
    EXPECT_EQ(LabelText("FullScreenAd/Network"), "Vantor Ads");
    EXPECT_EQ(LabelText("FullScreenAd/Title"), "Test ad");
    EXPECT_EQ(LabelText("FullScreenAd/Countdown"), "3");
    world.StepFrames(61);
    EXPECT_EQ(LabelText("FullScreenAd/Countdown"), "2");

    service->CloseShownAd();
    world.Step();
    EXPECT_TRUE(Near(display.FramePixel(100, 400), 0, 0, 0)) << "the closed ad is still drawn";
}

TEST_F(AdOverlayTest, TheCoverTakesUiTapsAndTheCloseButtonIsClickable) {
    engine::GameObject* gameButton = world.CreateObject("GameButton");
    gameButton->AddComponent<engine::UIPanel>();
    auto* quad = gameButton->AddComponent<engine::UITexture>();
    quad->width = quad->height = 200;
    gameButton->AddComponent<engine::BoxCollider>();
    // Shows that the button does get taps at this point; without it, the hit on the cover below
    // would prove nothing.
    EXPECT_EQ(engine::UIEventSystem::HitTest(world, {640, 360}), gameButton);

    service->ShowFullScreen("IronSource", sdk::AdFormat::Interstitial, {});
    EXPECT_EQ(engine::UIEventSystem::HitTest(world, {640, 360})->name, "Cover");
    bool closeListed = false;
    for (const auto& c : engine::UIEventSystem::ClickableObjects(world)) {
        closeListed |= c.object->name == "Close";
    }
    EXPECT_TRUE(closeListed);
}

TEST_F(AdOverlayTest, TheBannerIsAStripAtItsEdge) {
    // The last two values are heights in the frame, counted from the bottom: 715 lies in the top
    // strip and 5 in the bottom one, so each case's inside is the other's outside.
    for (auto [position, inside, outside] : {std::tuple{sdk::IronSourceBannerPosition::Top, 715, 5},
                                             std::tuple{sdk::IronSourceBannerPosition::Bottom, 5, 715}}) {
        StartService(KnownSettings());
        service->StandIn<sdk::IronSource>().Init("key");
        service->StandIn<sdk::IronSource>().LoadBanner(sdk::IronSourceBannerSize::Smart, position);
        ASSERT_TRUE(StepUntil([&] { return service->banner().has_value(); }, 1));
        world.Step();
        EXPECT_TRUE(Near(display.FramePixel(3, inside), 31, 97, 199));
        EXPECT_TRUE(Near(display.FramePixel(3, outside), 0, 0, 0));
        // Halfway up, the game must still show, so a banner filling the window would fail here.
        EXPECT_TRUE(Near(display.FramePixel(3, 360), 0, 0, 0));
        service->ShowFullScreen("IronSource", sdk::AdFormat::Interstitial, {});
        world.Step();
        EXPECT_TRUE(Near(display.FramePixel(3, inside), 18, 20, 31)) << "the banner shows through the ad";
        service->CloseShownAd();
        // With the ad closed first and the banner destroyed next, the black pixel below proves
        // that both are gone.
        service->StandIn<sdk::IronSource>().DestroyBanner();
        world.Step();
        EXPECT_TRUE(Near(display.FramePixel(3, inside), 0, 0, 0));
    }
}
