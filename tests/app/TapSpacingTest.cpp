// Every screen as a child's finger meets it, with the child-directed mode on and off: how far apart the
// controls are and how small the smallest one is drawn in windows of a phone's, a small laptop's and the
// game's own size. Besides the road's stops: every page of every strip of the assembly tray, and the
// overlay menu folded out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScreenLayout.h"
#include "core/BaseButtonsMenu.h"
#include "core/GameNavigationController.h"
#include "engine/Application.h"
#include "engine/ui/UIWidget.h"
#include "panels/MyScrollView.h"
#include "panels/SandwichMaking.h"
#include "tests/app/OfflineGame.h"
#include "tests/support/ScreenStops.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr float kLeastGap = 40;  // frame pixels between two controls

struct Window {
    int width, height;
};
constexpr Window kPhone{540, 960};
constexpr Window kWindows[] = {{1280, 720}, {800, 600}, kPhone};
// A fingertip in the phone's window, in its screen pixels: the short side of every control a child taps.
constexpr float kLeastTapOnPhone = 48;
// The developers' log opens from a small spot at the top edge that no child is meant to find: it keeps its
// distance from the controls, and its size is reported on its own.
constexpr const char* kDevelopersSpot = "QLLogToggle";

// How many screen pixels a frame pixel takes in a window: the frame is letterboxed into it.
float Scale(const Window& w) {
    return std::min(static_cast<float>(w.width) / 1280.0f, static_cast<float>(w.height) / 720.0f);
}

// The distance between two rectangles; 0 where they touch or overlap.
float Gap(const engine::Rect& a, const engine::Rect& b) {
    const float dx = std::max({0.0f, a.x - (b.x + b.width), b.x - (a.x + a.width)});
    const float dy = std::max({0.0f, a.y - (b.y + b.height), b.y - (a.y + a.height)});
    return std::sqrt(dx * dx + dy * dy);
}

struct ModeCase {
    const char* name;
    bool childDirected;
};

// One game in the mode of the case, and the measure of every screen it is shown.
class TapSpacing : public ::testing::TestWithParam<ModeCase> {
  protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path());
        engine::Application::SetUrlOpener([](const std::string&) {});
        GameSession::Options options = OfflineOptions();
        options.settings.childDirected = GetParam().childDirected;
        options.adsCloseThemselves = true;
        session_ = std::make_unique<GameSession>(options);
        road_.askConsent = !GetParam().childDirected;
        road_.shrunkScreens = GetParam().childDirected;
        road_.rewardPrompt = GetParam().childDirected;
        road_.adSeconds = options.settings.adCountdownSeconds;
    }
    void TearDown() override { engine::Application::SetUrlOpener({}); }

    // Plays `script` to its end, measuring the screen at every screenshot it asks for.
    void Play(InputScript script) {
        ScriptRunner::Hooks hooks;
        hooks.saveFrame = [this](const std::filesystem::path& file, std::string&) {
            Check(file.stem().string());
            return true;
        };
        session_->Play(std::move(script), data_.path() / "shots", hooks);
        while (!session_->runner()->finished()) {
            session_->Step();
        }
        EXPECT_EQ(session_->runner()->failures(), 0);
    }

    // Every control a child can tap on the screen shown now: a fingertip on the phone at least, 40 frame
    // pixels from every other control, and none over the drink or the side on the table.
    void Check(const std::string& screen) {
        if (session_->ads().shownAd()) {
            return;  // the ad's own close button is measured with the ads
        }
        ++screens_;
        std::vector<LaidOut> controls = ScreenLayout(session_->world());
        // A pop-up's shade is no control: it keeps taps off the screen below.
        std::erase_if(controls, [](const LaidOut& c) { return c.ad || c.name == "Shade"; });
        // The drink and the side on the table are there to be seen: no control covers them.
        for (const engine::UIWidget* w : session_->world().FindObjectsOfType<engine::UIWidget>()) {
            const std::string& name = w->gameObject()->name;
            if (!w->isActiveAndEnabled() || name.size() != 6 ||
                !(name.starts_with("Drink") || name.starts_with("Adon"))) {
                continue;
            }
            const auto corners = w->worldCorners();
            const engine::Rect food{corners[0].x + 640, corners[0].y + 360, corners[2].x - corners[0].x,
                                    corners[2].y - corners[0].y};
            for (const LaidOut& c : controls) {
                EXPECT_FALSE(Overlap(c.rect, food)) << screen << ": " << c.name << " covers " << name;
            }
        }
        float closest = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const float side = std::min(controls[i].rect.width, controls[i].rect.height);
            if (controls[i].name == kDevelopersSpot) {
                developersSpot_ = std::min(developersSpot_, side);
            } else {
                EXPECT_GE(side * Scale(kPhone), kLeastTapOnPhone)
                    << screen << ": " << controls[i].name << " is " << side << " frame px on its short side";
                if (side < smallest_) {
                    smallest_ = side;
                    smallestName_ = screen + " " + controls[i].name;
                }
            }
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const float gap = Gap(controls[i].rect, controls[j].rect);
                closest = std::min(closest, gap);
                EXPECT_GE(gap, kLeastGap) << screen << ": " << controls[i].name << " and " << controls[j].name
                                          << " are " << gap << " px apart\n"
                                          << FormatLayout(controls);
            }
        }
        if (controls.size() > 1) {
            std::printf("%s %s: closest %.1f px\n", GetParam().name, screen.c_str(), closest);
        }
    }

    // The smallest control measured, in the screen pixels of every window, and the developers' spot.
    void Report() {
        ASSERT_LT(smallest_, std::numeric_limits<float>::max());
        for (const Window& w : kWindows) {
            const std::string key = "smallest_" + std::to_string(w.width) + "x" + std::to_string(w.height);
            RecordProperty(key, std::to_string(smallest_ * Scale(w)));
            std::printf("%s %s: %.0f px (%s)\n", GetParam().name, key.c_str(), smallest_ * Scale(w),
                        smallestName_.c_str());
        }
        if (developersSpot_ < std::numeric_limits<float>::max()) {
            RecordProperty("developers_spot_540x960", std::to_string(developersSpot_ * Scale(kPhone)));
            std::printf("%s %s (no child's control): %.0f px at 540x960\n", GetParam().name, kDevelopersSpot,
                        developersSpot_ * Scale(kPhone));
        }
    }

    test_support::TempFolder data_;
    std::unique_ptr<GameSession> session_;
    AutoplayRoad road_;
    int screens_ = 0;

  private:
    float smallest_ = std::numeric_limits<float>::max();
    float developersSpot_ = std::numeric_limits<float>::max();
    std::string smallestName_;
};

TEST_P(TapSpacing, ControlsStandApartAndTheSmallestIsReported) {
    auto script = InputScript::Parse(road_.Script(), nullptr);
    ASSERT_TRUE(script);
    Play(std::move(*script));
    // The road has quit: a screen off it is measured as it is built.
    for (const ScreenStop& stop : road_.Stops()) {
        if (!stop.push) {
            continue;
        }
        test_support::ShowOffRoadScreen(stop);
        session_->world().StepSeconds(1);
        Check(stop.label);
        core::GameNavigationController::Instance()->PopMenu();
        session_->world().StepSeconds(0.5);
    }
    EXPECT_GE(screens_, 12);
    Report();
}

// What the road does not show of the assembly screen: each strip's later pages, where the left arrow comes
// beside the tabs, and the overlay menu folded out over it.
TEST_P(TapSpacing, EveryPageOfTheTrayAndTheOpenMenuStandApart) {
    std::optional<ScreenStop> stop = test_support::FindStop(road_, "making");
    ASSERT_TRUE(stop);
    Play(std::move(stop->input));
    engine::World& world = session_->world();
    world.StepSeconds(1);
    engine::GameObject* making = world.Find("MakingPanel(Clone)");
    ASSERT_NE(making, nullptr);
    auto* panel = making->GetComponent<panels::SandwichMaking>();
    ASSERT_NE(panel, nullptr);
    int pages = 0;
    for (std::size_t i = 0; i < panel->categoryTabs.size(); ++i) {
        const std::string& tab = panel->categoryTabs[i]->name;
        panel->TabClicked(panel->categoryTabs[i].get());
        auto* pager = panel->categoryGrids[i]->GetComponentInChildren<panels::MyScrollView>();
        ASSERT_NE(pager, nullptr);
        world.StepSeconds(0.5);
        for (int page = 2; pager->nextArrow->gameObject()->activeInHierarchy(); ++page) {
            ASSERT_LE(page, 5) << tab << ": the pages do not end";
            pager->NextPage();
            world.StepSeconds(2);  // the list springs to its page
            ASSERT_TRUE(pager->previousArrow->gameObject()->activeInHierarchy()) << tab << " page " << page;
            Check("making " + tab + " page " + std::to_string(page));
            ++pages;
        }
    }
    EXPECT_GT(pages, 0) << "no strip has a second page";
    auto* menu = making->GetComponentInChildren<core::BaseButtonsMenu>();
    ASSERT_NE(menu, nullptr);
    menu->OnMenuButtonClicked();
    world.StepSeconds(1);
    ASSERT_TRUE(menu->HomeButton->activeInHierarchy()) << "the menu has folded out";
    Check("making menu");
    Report();
}

INSTANTIATE_TEST_SUITE_P(Modes, TapSpacing,
                         ::testing::Values(ModeCase{"FullFrame", false}, ModeCase{"ChildDirected", true}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

}  // namespace
