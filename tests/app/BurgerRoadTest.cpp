/*
 * Plays the whole game by script against a local server process, from the consent pop-up to the
 * last bite, then starts a second session on the same data to see what was kept. The script's
 * frame-saving hook records which panel is visible at each named moment and, just before the
 * snapshot, the picture and the areas of controls and banner. The main loop checks each bite as
 * its press is run. Afterwards the snapshot is compared with the recorded picture pixel by pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "core/BasePanel.h"
#include "core/GameManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"
#include "engine/ui/UIWidget.h"
#include "paint/EatingPaint.h"
#include "panels/Toppings.h"
#include "sdk/AdLayout.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ServerProcess.h"

using namespace core;
using namespace paint;
using namespace panels;

namespace {

using engine::GameObject;

// The one game screen shown: the panel copies live under the object tagged "Camera".
std::vector<std::string> VisiblePanels(engine::World& world) {
    std::vector<std::string> shown;
    GameObject* camera = world.FindWithTag("Camera");
    for (const auto& child : camera ? camera->children() : decltype(camera->children()){}) {
        // Children that are inactive or waiting to be destroyed are passed over, so during a
        // change of screen the outgoing panel is not listed once it is in either state.
        if (child->activeInHierarchy() && !child->isDestroyPending() && child->GetComponent<BasePanel>()) {
            shown.emplace_back(GameStateName(child->GetComponent<BasePanel>()->state));
        }
    }
    return shown;
}

// Counts over the whole log, so a caller takes the number before and after a step and looks at the
// difference.
int EatingSounds() {
    const auto& log = engine::AudioDevice::OneShotLog();
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [](const std::string& c) { return c.find("eating") != std::string::npos; }));
}

// Screen rectangle (origin bottom-left) covered by an object's widget, a little widened.
engine::Rect ScreenRect(GameObject* o) {
    auto corners = o->GetComponent<engine::UIWidget>()->worldCorners();
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x), minY = std::min(minY, c.y),
        maxY = std::max(maxY, c.y);
    }
    // World corners are measured from the centre of a 1280 by 720 screen, so half its size is
    // added. The margin is 4 pixels on each side: corners at x -100 and 100 give a left edge of
    // 536 and a width of 208.
    return {minX + 640 - 4, minY + 360 - 4, maxX - minX + 8, maxY - minY + 8};
}

class BurgerRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path());
        engine::Application::SetUrlOpener([this](const std::string& url) { opened_.push_back(url); });
        std::string error;
        // The shipped file is merged first; the assignments below would otherwise be overwritten
        // by it.
        ASSERT_TRUE(options_.settings.Merge(SC_SHIPPED_SETTINGS, &error)) << error;
        options_.settings.mediationBaseUrl = server_.baseUrl();
        options_.settings.childDirected = false;  // the road as the library and the screens first had it
        // A fixed seed makes the ad service draw the same outcomes on each run, which the scripted
        // steps rely on.
        options_.settings.adSeed = 20261223;
        options_.settings.adFillLatencySeconds = 0.3;
        options_.adsCloseThemselves = true;
    }
    // The opener set in SetUp captures this fixture, so it has to be replaced before the fixture
    // is destroyed.
    void TearDown() override { engine::Application::SetUrlOpener({}); }

    // Constructed together with the fixture, so the server's address is available when SetUp
    // copies it into the settings.
    test_support::ServerProcess server_{{"--config", SAMPLE_CONFIG_DIR, "--media", SC_ASSETS_DIR "/server"}};
    test_support::TempFolder data_;
    GameSession::Options options_;
    std::vector<std::string> opened_;
};

TEST_F(BurgerRoad, PlaysFromConsentToTheLastBiteAndTheUnlockLastsIntoTheNextRun) {
    // Created before the session, so that the messages logged while it starts are captured for the
    // check near the end.
    engine::LogCapture log;
    engine::AudioDevice::ClearOneShotLog();
    std::vector<std::pair<std::string, std::vector<std::string>>> screens;
    engine::TexturePtr beforeSnapshot;
    std::vector<engine::Rect> controls;
    std::vector<engine::Rect> adPlacements;
    {
        GameSession session(options_);
        AutoplayRoad road;
        auto script = InputScript::Parse(road.Script(), nullptr);
        ASSERT_TRUE(script);
        ScriptRunner::Hooks hooks;
        hooks.saveFrame = [&](const std::filesystem::path& file, std::string&) {
            // Drops the first three characters of the file name, so that a stem like 01-menu would
            // be recorded as menu.
            std::string name = file.stem().string().substr(3);
            screens.emplace_back(name, VisiblePanels(session.world()));
            if (name == "rewarded-video") {
                EXPECT_NE(session.ads().shownAd(), nullptr) << "the locked shape offers a video";
            }
            if (name == "chosen") {
                // The frame just before the snapshot, with every control still on screen.
                beforeSnapshot = session.display().CaptureFrame();
                auto* toppings = session.world().FindObjectOfType<Toppings>();
                // The rectangles are taken in the same frame as the picture, while the controls
                // are still where the picture shows them.
                for (const auto& c : toppings->thingsToTurnOff) {
                    controls.push_back(ScreenRect(c.get()));
                }
                if (const auto& banner = session.ads().banner()) {
                    adPlacements.push_back(sdk::AdLayout::Banner(banner->edge));
                }
            }
            return true;
        };
        session.Play(std::move(*script), data_.path() / "shots", hooks);

        int bitesChecked = 0;
        // The limit of 7200 steps ends a run that got stuck; the checks after the loop then report
        // the unfinished script.
        for (int frame = 0; frame < 60 * 120 && !session.world().quitRequested(); ++frame) {
            // One step may run several script commands or none. The counts before and after it
            // give the indices of those just run.
            std::size_t before = session.runner()->commandsRun();
            int soundsBefore = EatingSounds();
            session.Step();
            std::size_t after = session.runner()->commandsRun();
            for (std::size_t i = before; i < after; ++i) {
                const ScriptCommand& c = session.runner()->script().commands[i];
                if (c.kind != ScriptCommand::Kind::Down) {
                    continue;
                }
                // The press is seen in the next frame: one bite, one crunch, a hole under the brush.
                session.Step();
                auto* canvas = session.world().FindObjectOfType<EatingPaint>();
                ASSERT_NE(canvas, nullptr);
                int x = static_cast<int>(c.position.x), y = static_cast<int>(c.position.y);
                // Four bytes per pixel, with alpha last: x 10, y 2 on a canvas 1280 wide is byte
                // (10 + 2560) * 4 + 3 = 10283. Zero alpha means the paint there is gone. The
                // script's screen position is used directly as the canvas pixel.
                EXPECT_EQ(canvas->pixels[static_cast<std::size_t>((x + y * canvas->texWidth) * 4 + 3)], 0)
                    << "bite at " << x << "," << y;
                // soundsBefore was read before both steps, so a sound played in either of them is
                // counted, and a second one would fail the check.
                EXPECT_EQ(EatingSounds(), soundsBefore + 1) << "bite at " << x << "," << y;
                ++bitesChecked;
            }
        }
        // Guards against checks that never ran. A press run during the extra step inside the loop
        // would also be missing from this count, because the next round starts counting after it.
        EXPECT_EQ(bitesChecked, 10);
        EXPECT_EQ(session.runner()->failures(), 0);
        EXPECT_TRUE(session.runner()->finished());

        // The snapshot is the frame before it, without the controls that were hidden for it and without the
        // ad banner.
        ASSERT_FALSE(adPlacements.empty()) << "the banner was on screen before the snapshot";
        GameManager* game = GameManager::Instance();
        ASSERT_TRUE(game->burgerImage && beforeSnapshot);
        const auto& shot = game->burgerImage->pixels();
        const auto& frame = beforeSnapshot->pixels();
        ASSERT_EQ(shot.size(), frame.size());
        int differInsideControls = 0;
        int differInsideAds = 0;
        for (int y = 0; y < 720; ++y) {
            for (int x = 0; x < 1280; ++x) {
                auto inside = [&](const std::vector<engine::Rect>& rects) {
                    return std::any_of(rects.begin(), rects.end(), [&](const engine::Rect& r) {
                        return r.Contains({static_cast<float>(x), static_cast<float>(y)});
                    });
                };
                bool inControl = inside(controls);
                std::size_t i = static_cast<std::size_t>((x + y * 1280) * 4);
                // Compares red, green and blue only; alpha is left out.
                bool same = std::equal(shot.begin() + i, shot.begin() + i + 3, frame.begin() + i);
                // The banner is tested first, so a pixel covered by both a banner and a control
                // counts for the banner alone.
                if (inside(adPlacements)) {
                    differInsideAds += same ? 0 : 1;
                } else if (inControl) {
                    differInsideControls += same ? 0 : 1;
                } else {
                    // Outside the recorded rectangles not one pixel may differ. ASSERT stops at
                    // the first, where EXPECT could print hundreds of thousands of failures.
                    ASSERT_TRUE(same) << "snapshot differs from the screen at " << x << "," << y;
                }
            }
        }
        // The areas excused above must really have changed, or a snapshot still showing the
        // controls would pass. The minimum is 4000 differing pixels here and 25600 for the banner,
        // as many as twenty full rows of the screen.
        EXPECT_GT(differInsideControls, 4 * 1000) << "the controls were photographed";
        EXPECT_GT(differInsideAds, 1280 * 20) << "the banner was photographed";
        EXPECT_EQ(session.store().GetInt("FirstSessionPlayed"), 1);
    }

    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"consent", {"MainMenu"}},       {"menu", {"MainMenu"}},
        {"shapes", {"MeatSelection"}},   {"rewarded-video", {"MeatSelection"}},
        {"unlocked", {"MeatSelection"}}, {"frying", {"Frying"}},
        {"cooking", {"Frying"}},         {"cooked", {"Frying"}},
        {"making", {"Making"}},          {"layers", {"Making"}},
        {"finished", {"Making"}},        {"toppings", {"Toppings"}},
        {"chosen", {"Toppings"}},        {"eating", {"Toppings"}},
        {"bitten", {"Toppings"}},        {"home", {"MeatSelection"}},
    };
    // Compares names, order and panels at once, so a missing or extra frame fails, as does a
    // moment with two panels visible.
    EXPECT_EQ(screens, expected);
    EXPECT_TRUE(log.Contains("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"))
        << "configured by the local server";

    // Next run: no consent pop-up, and the star shape, unlocked by the video, is taken at once.
    {
        // The first session was destroyed at the end of its block, so this one has to read the
        // progress back from the same data folder.
        GameSession session(options_);
        EXPECT_EQ(session.store().GetString("03_shape"), "True");
        AutoplayRoad road;
        // The script has to leave out the consent and video steps, since neither is offered this
        // time.
        road.askConsent = false;
        road.shapeLocked = false;
        session.Play(*InputScript::Parse(road.Script(), nullptr), data_.path() / "shots2", {});
        // 480 steps are enough to reach the frying screen; the rest of the script is not played.
        for (int frame = 0; frame < 60 * 8; ++frame) {
            session.Step();
        }
        // Reaching this screen with shape 03 and no failed command shows that the saved unlock was
        // accepted, not merely stored.
        EXPECT_EQ(VisiblePanels(session.world()), std::vector<std::string>{"Frying"});
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(GameManager::Instance()->meatName, "03");
        EXPECT_EQ(session.runner()->failures(), 0);
    }
}

}  // namespace
