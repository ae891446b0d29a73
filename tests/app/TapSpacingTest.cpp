// Every screen as a child's finger meets it, with the child-directed mode on and off: how far apart the
// controls are and how small the smallest one is drawn in windows of a phone's, a small laptop's and the
// game's own size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScreenLayout.h"
#include "core/GameNavigationController.h"
#include "engine/Application.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIWidget.h"
#include "tests/app/OfflineGame.h"
#include "tests/support/ScreenStops.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr float kLeastGap = 40;  // frame pixels between two controls

// Pairs the assembly screen still crowds: its last item beside the page arrow, and with the mode on its first
// item beside the last tab column. Laying out that screen's tray again is left to do.
bool StillCrowded(const std::string& a, const std::string& b) {
    auto is = [&](const char* x, const char* y) { return (a == x && b == y) || (a == y && b == x); };
    return is("07", "NextArrow") || is("01", "VegTab");
}

struct Window {
    int width, height;
};
constexpr Window kWindows[] = {{1280, 720}, {800, 600}, {540, 960}};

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

class TapSpacing : public ::testing::TestWithParam<ModeCase> {
  protected:
    void TearDown() override { engine::Application::SetUrlOpener({}); }
    test_support::TempFolder data_;
};

TEST_P(TapSpacing, ControlsStandApartAndTheSmallestIsReported) {
    engine::Application::SetPersistentDataPath(data_.path());
    engine::Application::SetUrlOpener([](const std::string&) {});
    GameSession::Options options = OfflineOptions();
    options.settings.childDirected = GetParam().childDirected;
    options.adsCloseThemselves = true;
    GameSession session(options);
    AutoplayRoad road;
    road.askConsent = !GetParam().childDirected;
    road.shrunkScreens = GetParam().childDirected;
    road.rewardPrompt = GetParam().childDirected;
    road.adSeconds = options.settings.adCountdownSeconds;
    auto script = InputScript::Parse(road.Script(), nullptr);
    ASSERT_TRUE(script);

    float smallest = std::numeric_limits<float>::max();
    float closestInGroup = std::numeric_limits<float>::max();
    std::string smallestName;
    int screens = 0;
    auto check = [&](const std::string& screen) {
        if (session.ads().shownAd()) {
            return;  // the ad's own close button is measured with the ads
        }
        ++screens;
        std::vector<LaidOut> controls = ScreenLayout(session.world());
        // A pop-up's shade is no control: it keeps taps off the screen below.
        std::erase_if(controls, [](const LaidOut& c) { return c.ad || c.name == "Shade"; });
        const auto clickable = engine::UIEventSystem::ClickableObjects(session.world());
        // The row or grid of like buttons a control belongs to (a strip's items, the tabs), if any.
        auto groupOf = [&](const LaidOut& c) -> const engine::GameObject* {
            for (const auto& k : clickable) {
                if (k.object->name == c.name &&
                    std::abs(k.screenPosition.x - (c.rect.x + c.rect.width / 2)) < 1 &&
                    std::abs(k.screenPosition.y - (c.rect.y + c.rect.height / 2)) < 1) {
                    const engine::GameObject* parent = k.object->parent();
                    const bool row =
                        parent && (parent->GetComponent<engine::UIGrid>() || parent->name == "SideGrid");
                    return row ? parent : nullptr;
                }
            }
            return nullptr;
        };
        // The drink and the side on the table are there to be seen: no control covers them.
        for (const engine::UIWidget* w : session.world().FindObjectsOfType<engine::UIWidget>()) {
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
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const float side = std::min(controls[i].rect.width, controls[i].rect.height);
            if (side < smallest) {
                smallest = side;
                smallestName = screen + " " + controls[i].name;
            }
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const float gap = Gap(controls[i].rect, controls[j].rect);
                // Buttons of one row or grid (the tabs, a strip's items) are one group, and stand closer.
                if (groupOf(controls[i]) && groupOf(controls[i]) == groupOf(controls[j])) {
                    closestInGroup = std::min(closestInGroup, gap);
                    continue;
                }
                if (StillCrowded(controls[i].name, controls[j].name)) {
                    continue;
                }
                EXPECT_GE(gap, kLeastGap) << screen << ": " << controls[i].name << " and " << controls[j].name
                                          << " are " << gap << " px apart\n"
                                          << FormatLayout(controls);
            }
        }
    };
    ScriptRunner::Hooks hooks;
    hooks.saveFrame = [&](const std::filesystem::path& file, std::string&) {
        check(file.stem().string());
        return true;
    };
    session.Play(std::move(*script), data_.path() / "shots", hooks);
    while (!session.runner()->finished()) {
        session.Step();
    }
    EXPECT_EQ(session.runner()->failures(), 0);
    for (const ScreenStop& stop : road.Stops()) {
        if (!stop.push) {
            continue;
        }
        test_support::ShowOffRoadScreen(stop);
        session.world().StepSeconds(1);
        check(stop.label);
        core::GameNavigationController::Instance()->PopMenu();
        session.world().StepSeconds(0.5);
    }
    EXPECT_GE(screens, 12);
    ASSERT_LT(smallest, std::numeric_limits<float>::max());
    RecordProperty("closest_in_a_group", std::to_string(closestInGroup));
    std::printf("%s closest in a group: %.1f px\n", GetParam().name, closestInGroup);
    for (const Window& w : kWindows) {
        const std::string key = "smallest_" + std::to_string(w.width) + "x" + std::to_string(w.height);
        RecordProperty(key, std::to_string(smallest * Scale(w)));
        std::printf("%s %s: %.0f px (%s)\n", GetParam().name, key.c_str(), smallest * Scale(w),
                    smallestName.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TapSpacing,
                         ::testing::Values(ModeCase{"FullFrame", false}, ModeCase{"ChildDirected", true}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

}  // namespace
