#include <gtest/gtest.h>

#include <cstdlib>

#include "PlatformFixture.h"
#include "engine/render/Collider.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"

namespace platform_test {
namespace {

using namespace engine;

using SampleScreenTest = PlatformTest;

// A menu-like screen: background, title, a clipped scrolling row of sprite buttons, a turned badge and a
// half-transparent footer. The saved screenshot (also written to $SC_SCREENSHOT when set) matches the frame.
TEST_F(SampleScreenTest, ScreenshotShowsWhatTheCodeLaidOut) {
    WritePng("ui/button_play.png", 120, 120, {250, 180, 40, 255}, {230, 120, 30, 255});
    Quad("background", {}, 1280, 720, {70, 150, 210, 255});
    auto* title = world.CreateObject("title")->AddComponent<UILabel>();
    title->text = "Stack & Chomp";
    title->fontSize = 64;
    title->depth = 2;
    title->transform().localPosition = {0, 250, 0};

    GameObject* view = world.CreateObject("row");
    auto* panel = view->AddComponent<UIPanel>();
    panel->depth = 1;
    panel->clipping = UIPanel::Clipping::Clip;
    panel->baseClipRegion = {0, 0, 800, 160};
    view->AddComponent<UIScrollView>();
    GameObject* gridObject = world.CreateObject("grid", view);
    gridObject->transform.localPosition = {-300, 0, 0};
    auto* grid = gridObject->AddComponent<UIGrid>();
    grid->cellWidth = 150;
    for (int i = 0; i < 8; ++i) {
        GameObject* b = world.CreateObject("item" + std::to_string(i), gridObject);
        auto* s = b->AddComponent<UISprite>();
        s->spriteName = "button_play";
        s->MakePixelPerfect();
        b->AddComponent<BoxCollider>();
        b->AddComponent<UIButton>()->normalSprite = "button_play";
    }
    GameObject* badge = Quad("badge", {420, 200, 0}, 160, 60, {220, 40, 60, 255});
    badge->transform.localRotationZ = 20;
    badge->GetComponent<UITexture>()->depth = 3;
    GameObject* footer = Quad("footer", {0, -300, 0}, 1280, 120, {0, 0, 0, 255});
    footer->GetComponent<UITexture>()->SetAlpha(0.5f);
    footer->GetComponent<UITexture>()->depth = 1;
    Step(2);

    auto path = assets / "sample.png";
    ASSERT_TRUE(display.SaveFramePng(path));
    if (const char* keep = std::getenv("SC_SCREENSHOT"); keep && *keep) {
        display.SaveFramePng(keep);
    }
    TexturePtr shot = Texture2D::LoadFile(path);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width(), 1280);
    for (int y = 0; y < 720; y += 37) {
        for (int x = 0; x < 1280; x += 41) {
            ASSERT_EQ(shot->GetPixel32(x, y), Pixel(x, y)) << x << "," << y;
        }
    }
    // Buttons at 150 px steps from x = 340, cut off outside the 800 px view (240..1040).
    EXPECT_EQ(Pixel(340, 360), (Color32{230, 120, 30, 255}));
    EXPECT_EQ(Pixel(1090, 360), (Color32{70, 150, 210, 255}));
    // Centres 340 ... 940 are inside the view; 1090 and beyond are not clickable.
    EXPECT_EQ(UIEventSystem::ClickableObjects(world).size(), 5u);
    // The footer darkens the background to half.
    Color32 dark = Pixel(640, 40);
    EXPECT_NEAR(dark.r, 35, 1);
    EXPECT_NEAR(dark.g, 75, 1);
    EXPECT_NEAR(dark.b, 105, 1);
    // The badge is turned: its unturned corner is background, its centre is red.
    EXPECT_EQ(Pixel(1060, 560), (Color32{220, 40, 60, 255}));
    EXPECT_EQ(Pixel(1060 - 78, 560 - 28), (Color32{70, 150, 210, 255}));
}

}  // namespace
}  // namespace platform_test
