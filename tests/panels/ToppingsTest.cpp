/*
 * Takes the toppings panel from choosing drinks and add-ons to eating the burger, and compares
 * real frame pixels drawn by a headless display. The fixture builds a scene with solid coloured
 * pictures and pushes the panels a player passes on the way. A tap on the next button hides the
 * controls, the coming frame is read into a snapshot, and about a tenth of a second later that
 * snapshot becomes the picture on the paint canvas. Tests step the world between these stages,
 * because each one needs frames to pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PanelScene.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Collider.h"
#include "engine/render/Display.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"
#include "panels/Toppings.h"

using namespace core;
using namespace mediation;
using namespace paint;
using namespace panels;

using engine::GameObject;
using engine::Ref;

namespace {

// A solid square picture widget.
engine::UITexture* Picture(engine::World& w, const std::string& name, GameObject* parent,
                           engine::Color32 color, engine::Vec3 position, int size = 80) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform.localPosition = position;
    auto* widget = o->AddComponent<engine::UITexture>();
    // One pixel stretched over the whole widget gives a flat area, so a frame pixel inside it has
    // exactly this colour.
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    texture->SetPixel32(0, 0, color);
    texture->Apply();
    widget->SetTexture(texture);
    widget->width = widget->height = size;
    return widget;
}

// Red marks the controls that must vanish from the snapshot, green the burger, and blue the
// drinks, add-ons and promotion. A single pixel thus tells what was drawn there.
constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kGreen{0, 255, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};

// The toppings panel after an assembled burger, drawn by a headless display.
class ToppingsPanel : public PanelScene {
  protected:
    void SetUp() override {
        display = std::make_unique<engine::Display>(*world);
        Build([this](engine::World& w, GameObject* camera) {
            camera->transform.localPosition = {0, 0, -10};
            camera->AddComponent<engine::Camera>();
            // These panels give the navigation something to return to: the back button leads to
            // Making and the home button to MeatSelection.
            for (GameState s : {GameState::MainMenu, GameState::MeatSelection, GameState::Making}) {
                GameObject* stand = w.CreateObject(std::string(GameStateName(s)), camera);
                stand->AddComponent<BasePanel>()->state = s;
                Register(stand->GetComponent<BasePanel>());
                if (s == GameState::Making) {
                    // The assembled burger lives in the assembly panel.
                    GameObject* burger = w.CreateObject("sandwich", stand);
                    // Centred and 120 wide, so it covers the middle of the 1280 x 720 frame, pixel
                    // (640, 360), which several tests read.
                    Picture(w, "patty", burger, kGreen, {0, 0, 0}, 120);
                    burgerTemplate = burger;
                }
            }
            GameObject* panel = w.CreateObject("Toppings", camera);
            panelObject = panel;
            panel->AddComponent<engine::UIPanel>();
            toppings = panel->AddComponent<Toppings>();
            Register(toppings);
            toppings->drinkBtn = Picture(w, "drinkBtn", panel, kRed, {-500, -250, 0})->gameObject();
            toppings->adonBtn = Picture(w, "adonBtn", panel, kRed, {-380, -250, 0})->gameObject();
            toppings->nextBtn = Picture(w, "nextBtn", panel, kRed, {500, -250, 0})->gameObject();
            // Starts hidden and is the button that appears once eating begins.
            toppings->finalBtn = w.CreateObject("finalBtn", panel);
            toppings->finalBtn->SetActive(false);
            toppings->thingsToTurnOff = {toppings->drinkBtn, toppings->adonBtn, toppings->nextBtn};
            // The add-ons share a parent of their own, which eating hides as a whole. The drinks
            // hang directly on the panel and stay visible.
            GameObject* adons = w.CreateObject("adons", panel);
            for (int i = 0; i < 4; ++i) {
                // All the drinks lie in the same place, x = 300, which is frame column 640 + 300 =
                // 940. They begin inactive and are switched on by taps.
                GameObject* drink =
                    Picture(w, "drink" + std::to_string(i), panel, kBlue, {300, 0, 0})->gameObject();
                drink->SetActive(false);
                toppings->drinks.emplace_back(drink);
                GameObject* adon =
                    Picture(w, "adon" + std::to_string(i), adons, kBlue, {-300, 0, 0})->gameObject();
                adon->SetActive(false);
                toppings->adons.emplace_back(adon);
            }
            // A unit quad whose 1024-unit height, under a parent scaled to the screen, fills the frame.
            GameObject* canvasRoot = w.CreateObject("canvasRoot");
            // Scales 1024 units to 720 pixels. The panel later makes the canvas 1024 * 1280 / 720
            // units wide, about 1820.4, which this factor brings to 1280.
            canvasRoot->transform.localScale = {720.0f / 1024, 720.0f / 1024, 1};
            GameObject* canvas = w.CreateObject("canvas", canvasRoot);
            auto quad = std::make_shared<engine::Mesh>();
            quad->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
            // The lower left corner takes (0, 0), matching a snapshot whose row 0 is the bottom,
            // so the picture stands upright on the canvas.
            quad->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            quad->triangles = {0, 1, 2, 0, 2, 3};
            canvas->AddComponent<engine::MeshFilter>()->mesh = quad;
            canvas->AddComponent<engine::MeshCollider>();
            // As in the game, the canvas draws over the screen's own pictures.
            auto material = std::make_shared<engine::Material>("Canvas");
            material->renderQueue = 3050;
            canvas->AddComponent<engine::MeshRenderer>()->SetMaterial(material);
            toppings->mpaint = canvas->AddComponent<EatingPaint>();
            toppings->mpaint->createCanvasMesh = false;
            toppings->mpaint->connectBrushStokes = false;
            // Painting stays off until the next button is tapped. The snapshot test checks that
            // the tap turns it on.
            toppings->mpaint->SetEnabled(false);
        });
        // Set before the panel is pushed, because the panel copies this burger when it starts.
        game->sandwich = burgerTemplate;
        navigation->PushPanel(GameState::MeatSelection);
        navigation->PushPanel(GameState::Making);
        navigation->PushPanel(GameState::Toppings);
        world->Step();
    }

    // The shown entries among `pictures`.
    static std::vector<int> ShownOf(const std::vector<Ref<GameObject>>& pictures) {
        // Returns indices rather than a count, so a test sees which picture is on. Each entry is
        // dereferenced and therefore has to be set.
        std::vector<int> shown;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (pictures[i]->activeSelf()) {
                shown.push_back(static_cast<int>(i));
            }
        }
        return shown;
    }

    std::unique_ptr<engine::Display> display;
    Toppings* toppings = nullptr;
    GameObject* panelObject = nullptr;
    GameObject* burgerTemplate = nullptr;
};

}  // namespace

TEST_F(ToppingsPanel, ShowsACopyOfTheBurgerAndHidesTheCrossPromotion) {
    // The panel works on its own copy, recognised by the name suffix. Hiding it for eating leaves
    // the assembled burger alone.
    GameObject* copy = panelObject->FindChild("sandwich(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_NE(copy, burgerTemplate);
    EXPECT_FALSE(CrossPromoShown());
}

TEST_F(ToppingsPanel, DrinkAndAddOnCycleThroughFourPicturesOneAtATime) {
    std::vector<std::vector<int>> drinks;
    for (int tap = 0; tap < 5; ++tap) {
        toppings->DrinkBtnClicked();
        drinks.push_back(ShownOf(toppings->drinks));
    }
    // The first tap shows picture 0 and the fifth wraps around to it. Each inner list has one
    // entry, so the previous picture is hidden every time.
    EXPECT_EQ(drinks, (std::vector<std::vector<int>>{{0}, {1}, {2}, {3}, {0}}));
    toppings->AdonBtnClicked();
    toppings->AdonBtnClicked();
    EXPECT_EQ(ShownOf(toppings->adons), std::vector<int>{1});
    // The index names the picture the next tap will show: five drink taps leave 5 mod 4 = 1, two
    // add-on taps leave 2.
    EXPECT_EQ(toppings->drinkIndex, 1);
    EXPECT_EQ(toppings->adonIndex, 2);
    EXPECT_EQ(ClickSounds(), 7);
}

TEST_F(ToppingsPanel, ShortPictureListsAreLoggedAndSkipped) {
    // Pictures 2 and 3 are now missing. Taps one and two show 0 and 1, tap three hides 1 and logs
    // the gap, and tap four returns the index to 0. The cycle length is four, whatever the list
    // holds.
    toppings->drinks.resize(2);
    engine::LogCapture log;
    for (int tap = 0; tap < 4; ++tap) {
        toppings->DrinkBtnClicked();
    }
    EXPECT_TRUE(log.Contains("'drinks[2]' is not set"));
    EXPECT_EQ(ShownOf(toppings->drinks), std::vector<int>{});
    EXPECT_EQ(toppings->drinkIndex, 0);
}

TEST_F(ToppingsPanel, SnapshotIsTheFrameWithoutTheHiddenControls) {
    toppings->DrinkBtnClicked();
    engine::LogCapture log;
    toppings->NextBtnClicked();
    // The tap hides the controls first, and the picture is read from the frame drawn by this step.
    // Before it there is no snapshot to look at.
    world->Step();
    ASSERT_TRUE(toppings->tex);
    EXPECT_EQ(toppings->tex->width(), 1280);
    EXPECT_EQ(toppings->tex->height(), 720);
    EXPECT_TRUE(log.Contains("PanelWidth1280"));
    EXPECT_TRUE(log.Contains("PanelHeight720"));
    for (const auto& hidden : toppings->thingsToTurnOff) {
        EXPECT_FALSE(hidden->activeSelf());
    }
    // Row 0 is the bottom; the buttons sat at y = -250 (frame row 110), the burger in the middle.
    int red = 0, green = 0;
    // Every fifth pixel is enough: a button is 80 pixels wide and would be hit about 16 times in
    // each direction.
    for (int y = 0; y < 720; y += 5) {
        for (int x = 0; x < 1280; x += 5) {
            engine::Color32 shot = toppings->tex->GetPixel32(x, y);
            // An assertion, not an expectation, so that a wrong picture stops the test at the
            // first pixel instead of printing thousands of failures.
            ASSERT_EQ(shot, display->FramePixel(x, y)) << x << "," << y;
            red += shot == kRed;
            green += shot == kGreen;
        }
    }
    EXPECT_EQ(red, 0) << "the hidden controls are not in the picture";
    EXPECT_GT(green, 0) << "the burger is";
    // The height stays at 1024 units and the width follows the screen's aspect ratio, so the
    // snapshot is not distorted.
    EXPECT_EQ(toppings->mpaint->transform().localScale, (engine::Vec3{1024.0f * 1280 / 720, 1024, 1}));
    EXPECT_TRUE(toppings->mpaint->enabled());
}

TEST_F(ToppingsPanel, NoFrameBetweenTheTapAndTheEatingIsBlank) {
    toppings->DrinkBtnClicked();
    world->Step();
    // The colour before the tap is the reference for each frame that follows.
    const engine::Color32 burger = display->FramePixel(640, 360);
    ASSERT_EQ(burger, kGreen);
    toppings->NextBtnClicked();
    std::vector<double> blankAt;
    const double tappedAt = world->time().time;
    // Twenty frames are a third of a second, which covers the snapshot, the wait and the switch to
    // the canvas, the places where a gap could appear.
    for (int frame = 0; frame < 20; ++frame) {
        world->Step();
        // The second point is the drink at column 940. Collecting times instead of failing at once
        // shows in the message which frames were blank.
        if (display->FramePixel(640, 360) != burger || display->FramePixel(940, 360) != kBlue) {
            blankAt.push_back(world->time().time - tappedAt);
        }
    }
    ASSERT_TRUE(game->burgerImage) << "eating has started";
    EXPECT_EQ(blankAt, std::vector<double>{}) << "the burger and the drink vanished from these frames";
}

TEST_F(ToppingsPanel, TheSnapshotLeavesOutEveryAdPlacementAndPutsThemBack) {
    // A cross-promotion that stays on every screen, and a network banner, both on screen at the bottom.
    mediation->local_isConsistent = true;
    banner->SetActive(true);
    // At y = -300 the promotion is centred on frame row 360 - 300 = 60, which is the row read
    // below.
    Picture(*world, "promo", banner, kBlue, {0, -300, 0}, 100);
    mediation->BANNERNETWORK = ads;
    world->Step();
    // Confirms that the promotion really is on screen. Without this, its absence from the snapshot
    // would prove nothing.
    ASSERT_EQ(display->FramePixel(640, 60), kBlue);
    toppings->NextBtnClicked();
    // Checked before any step: the tap itself hides the banner, so the next frame is already drawn
    // without it.
    EXPECT_FALSE(ads->bannerShown) << "the network banner is hidden for the snapshot";
    world->Step();
    ASSERT_TRUE(toppings->tex);
    EXPECT_NE(toppings->tex->GetPixel32(640, 60), kBlue) << "the cross-promotion is in the picture";
    EXPECT_EQ(ads->bannerHides, 1);
    EXPECT_TRUE(ads->bannerShown) << "the banner came back after the snapshot";
    EXPECT_TRUE(banner->activeSelf()) << "the cross-promotion came back after the snapshot";

    // Leaving the screen in the frame of the tap, before the frame is read, also puts them back.
    toppings->NextBtnClicked();
    // Leaving now means the frame that would normally bring the ads back is never read for this
    // screen, so the exit has to restore them.
    toppings->HomeBtnClicked();
    world->Step();
    EXPECT_TRUE(ads->bannerShown);
    EXPECT_TRUE(banner->activeSelf());
}

TEST_F(ToppingsPanel, FractionalViewHeightRoundsTheSnapshotUp) {
    auto* area = panelObject->GetComponent<engine::UIPanel>();
    area->clipping = engine::UIPanel::Clipping::Clip;
    // The view size comes from this region. A height of 720.4 needs 721 rows, since rounding down
    // would lose the last partial row.
    area->baseClipRegion = {0, 0, 1280, 720.4f};
    toppings->NextBtnClicked();
    world->Step();
    ASSERT_TRUE(toppings->tex);
    EXPECT_EQ(toppings->tex->width(), 1280);
    EXPECT_EQ(toppings->tex->height(), 721);
    // The canvas uses the unrounded height: 1024 * 1280 / 720.4 is about 1819.4, not the value for
    // 721.
    EXPECT_FLOAT_EQ(toppings->mpaint->transform().localScale.x, 1024.0f / (720.4f / 1280.0f));
}

TEST_F(ToppingsPanel, EatingStartsATenthOfASecondLaterWithTheSnapshotOnTheCanvas) {
    toppings->DrinkBtnClicked();
    toppings->NextBtnClicked();
    world->Step();
    EXPECT_FALSE(game->burgerImage);
    // Earlier panels and the setup may have asked for ads, so the check below compares with the
    // count at this point.
    const int requestsBefore = ads->interstitialRequests;
    // Together with the step before, this passes the tenth of a second. Until then the snapshot
    // exists but the game has no burger image.
    world->StepSeconds(0.12);
    ASSERT_TRUE(game->burgerImage);
    EXPECT_NE(game->burgerImage, toppings->tex) << "the game manager keeps its own copy";
    // A different texture with equal pixels, so replacing or destroying one does not touch the
    // other.
    EXPECT_EQ(game->burgerImage->pixels(), toppings->tex->pixels());
    // The canvas took the snapshot as its clearing image: it is now the picture being eaten.
    EatingPaint* canvas = toppings->mpaint;
    EXPECT_TRUE(canvas->usingClearingImage);
    EXPECT_EQ(canvas->texWidth, 1280);
    EXPECT_EQ(canvas->texHeight, 720);
    EXPECT_EQ(canvas->pixels, game->burgerImage->pixels());
    // With the burger objects hidden, the frame now shows the picture on the canvas, filling the screen.
    world->Step();
    // The points lie in the centre, the upper left and the lower right, so a canvas that is too
    // small, shifted or flipped is likely to show in one of them.
    for (auto [x, y] : {std::pair{640, 360}, std::pair{100, 600}, std::pair{1200, 50}}) {
        EXPECT_EQ(display->FramePixel(x, y), game->burgerImage->GetPixel32(x, y)) << x << "," << y;
    }
    EXPECT_EQ(display->FramePixel(640, 360), kGreen);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstSessionPlayed"), 1);
    EXPECT_FALSE(toppings->nextBtn->activeSelf());
    EXPECT_FALSE(toppings->drinkBtn->activeSelf());
    EXPECT_FALSE(toppings->adonBtn->activeSelf());
    EXPECT_TRUE(toppings->finalBtn->activeSelf());
    EXPECT_FALSE(panelObject->FindChild("sandwich(Clone)")->activeSelf());
    EXPECT_FALSE(panelObject->FindChild("adons")->activeSelf());
    EXPECT_EQ(ShownOf(toppings->drinks), std::vector<int>{0}) << "the drink stays";
    EXPECT_TRUE(CrossPromoShown());
    EXPECT_EQ(ads->interstitialRequests, requestsBefore + 1) << "a rate-controlled interstitial is asked for";
}

TEST_F(ToppingsPanel, ASecondBurgerReplacesAndDestroysTheEarlierSnapshot) {
    toppings->NextBtnClicked();
    world->StepSeconds(0.12);
    // Holding this pointer keeps the texture object reachable after the game has replaced it, so
    // its destroyed state can still be asked for.
    engine::TexturePtr first = game->burgerImage;
    ASSERT_TRUE(first);
    toppings->HomeBtnClicked();
    EXPECT_EQ(Stack().back(), GameState::MeatSelection);
    // Walks the same way again. The panel object is reused, so its controls and snapshot from the
    // first burger have to be renewed.
    navigation->PushPanel(GameState::Making);
    navigation->PushPanel(GameState::Toppings);
    world->Step();
    toppings->NextBtnClicked();
    world->StepSeconds(0.12);
    EXPECT_NE(game->burgerImage, first);
    // The old texture is destroyed explicitly. Dropping the reference would not do it here,
    // because this test still holds one.
    EXPECT_TRUE(first->isDestroyed());
}

TEST_F(ToppingsPanel, BackAndRateButtons) {
    toppings->storeBundleIdentifier = "com.example.stackchomp";
    toppings->RateUsBtnClicked();
    mediation->androidTarget = QLUtilities::AndroidTarget::Amazon;
    world->StepSeconds(1.1);  // the fastest links open
    toppings->RateUsBtnClicked();
    EXPECT_EQ(openedUrls, (std::vector<std::string>{"market://details?id=com.example.stackchomp",
                                                    "amzn://apps/android?p=com.example.stackchomp"}));
    toppings->PrevBtnClicked();
    EXPECT_EQ(Stack().back(), GameState::Making);
    // Two taps on the rate button and one on the back button: each plays one click.
    EXPECT_EQ(ClickSounds(), 3);
}

TEST_F(ToppingsPanel, WithoutABurgerOrCanvasEatingStillReachesItsEndScreen) {
    // Cleared after the fixture's own panel has copied its burger, so just the panel created below
    // starts without one.
    game->sandwich = nullptr;
    engine::LogCapture log;
    // This panel is neither registered nor pushed. It starts because its object is active in the
    // world, and it has no UIPanel, pictures or canvas.
    GameObject* bare = world->CreateObject("BareToppings");
    auto* lonely = bare->AddComponent<Toppings>();
    lonely->nextBtn = world->CreateObject("next", bare);
    lonely->finalBtn = world->CreateObject("final", bare);
    lonely->finalBtn->SetActive(false);
    world->Step();
    EXPECT_TRUE(log.Contains("GameManager.sandwich holds no burger"));
    lonely->NextBtnClicked();
    world->StepSeconds(0.12);
    EXPECT_TRUE(log.Contains("'mpaint' is not set"));
    EXPECT_TRUE(lonely->finalBtn->activeSelf());
    EXPECT_FALSE(lonely->nextBtn->activeSelf());
    // A missing canvas is logged and skipped, while the snapshot is still taken and handed to the
    // game.
    EXPECT_TRUE(game->burgerImage);
}
