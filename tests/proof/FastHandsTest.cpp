// A four-year-old's fast hands on every screen: every control tapped once, twice and three times, with the
// mouse or a finger and random gaps of 0 to 600 ms, from the same start each time. No burst leaves an
// animation half-way or puts a stale frame into the burger. A burst whose later taps all come within the
// settle time opens no ad and no parental gate that the first tap alone did not, and ends on the screen the
// first tap alone leads to; a later tap after the settle time is a tap of its own on what is there then.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "core/GameState.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/TapSettle.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UITweener.h"
#include "panels/LandingBounce.h"
#include "panels/ParentalGate.h"
#include "panels/Shake.h"
#include "panels/Toppings.h"
#include "sdk/AdService.h"
#include "sdk/FullScreenAd.h"
#include "tests/support/ScreenStops.h"
#include "tests/support/TempFolder.h"
#include "tools/soak/HeadlessGame.h"
#include "tools/soak/SceneCensus.h"

using namespace test_support;

namespace {

constexpr std::uint32_t kSeed = 20270103;
constexpr double kHoldSeconds = 0.08;    // how long a child's finger stays down
constexpr double kLongestGap = 0.6;      // between one tap's release and the next press
constexpr double kWatchSeconds = 3.5;    // from the first press: longer than three taps and their gaps
constexpr double kSettleSeconds = 0.5;   // before the first tap, as the road leaves the screen
constexpr double kShortAnimation = 1.0;  // a one-off tween this long or shorter is over after the watch
constexpr double kAdLimitSeconds = 40;

std::uint32_t SeedFor(std::string_view text) {
    std::uint32_t h = 2166136261u ^ kSeed;
    for (char ch : text) {
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    return h;
}

struct Burst {
    int taps = 1;
    std::vector<double> gaps;  // before taps 2 and 3
    bool finger = false;       // a touch, with the mouse events the window makes of it
};

// What a burst led to.
struct Outcome {
    bool reached = false;  // the road reached the screen and the control was there to tap
    std::set<sdk::AdFormat> ads;
    bool gateOpened = false;
    std::optional<core::GameState> screen;
    std::vector<std::string> halfWay;
    std::vector<std::uint8_t> snapshot;  // of the burger, where one was taken
};

class FastHands : public ::testing::TestWithParam<std::string> {
  protected:
    static std::optional<ScreenStop> Stop(const std::string& label) {
        return FindStop(AutoplayRoad{}, label);
    }

    // The controls a tap at the stop reaches, by name, each once.
    std::vector<std::string> Controls(const ScreenStop& stop) {
        std::vector<std::string> names;
        auto session = Reach(stop);
        if (!session) {
            return names;
        }
        for (const auto& c : engine::UIEventSystem::ClickableObjects(session->world())) {
            if (std::find(names.begin(), names.end(), c.object->name) == names.end()) {
                names.push_back(c.object->name);
            }
        }
        return names;
    }

    // A fresh game led along the road to the stop and left to settle there.
    std::unique_ptr<GameSession> Reach(const ScreenStop& stop) {
        folders_.push_back(std::make_unique<TempFolder>("fast-hands"));
        auto session = std::make_unique<GameSession>(HeadlessGame::Prepare(folders_.back()->path()));
        session->Play(stop.input, folders_.back()->path() / "shots");
        while (session->world().time().unscaledTime < stop.at) {
            session->Step();
        }
        if (stop.push) {
            ShowOffRoadScreen(stop);
        }
        Watch(*session, kSettleSeconds, nullptr);
        return session;
    }

    // Steps for `seconds`, noting what opens into `out`.
    static void Watch(GameSession& session, double seconds, Outcome* out) {
        const double until = session.world().time().unscaledTime + seconds;
        while (session.world().time().unscaledTime < until - 1e-9) {
            session.Step();
            if (!out) {
                continue;
            }
            if (const sdk::FullScreenAd* ad = session.ads().shownAd()) {
                out->ads.insert(ad->format());
            }
            if (auto* gate = session.world().FindObjectOfType<panels::ParentalGate>();
                gate && gate->isOpen()) {
                out->gateOpened = true;
            }
        }
    }

    static void Press(engine::InputState& input, engine::Vec2 at, bool down, bool finger) {
        using Type = engine::InputEvent::Type;
        if (finger) {
            input.Queue({down ? Type::TouchDown : Type::TouchUp, at, 0});
        }
        input.Queue({Type::PointerMove, at});
        input.Queue({down ? Type::PointerDown : Type::PointerUp, at});
    }

    Outcome Tap(const ScreenStop& stop, const std::string& control, const Burst& burst) {
        Outcome out;
        auto session = Reach(stop);
        const auto clickable = engine::UIEventSystem::ClickableObjects(session->world());
        auto it = std::find_if(clickable.begin(), clickable.end(),
                               [&](const auto& c) { return c.object->name == control; });
        if (it == clickable.end()) {
            return out;
        }
        out.reached = true;
        const engine::Vec2 at = it->screenPosition;
        engine::InputState& input = session->world().input();
        const double start = session->world().time().unscaledTime;
        for (int tap = 0; tap < burst.taps; ++tap) {
            if (tap > 0) {
                Watch(*session, burst.gaps[static_cast<std::size_t>(tap - 1)], &out);
            }
            Press(input, at, true, burst.finger);
            Watch(*session, kHoldSeconds, &out);
            Press(input, at, false, burst.finger);
            Watch(*session, 1.0 / 60, &out);
        }
        Watch(*session, start + kWatchSeconds - session->world().time().unscaledTime, &out);
        for (int frame = 0; frame < 60 * kAdLimitSeconds && session->ads().shownAd(); ++frame) {
            session->Step();
        }
        Watch(*session, kSettleSeconds, &out);
        engine::World& world = session->world();
        out.screen = SceneCensus::Of(world).screen;
        // A short animation that started late (the sparkles of a patty just cooked) has time to end.
        for (int frame = 0; frame < 60 * 2 * kShortAnimation && !HalfWay(world).empty(); ++frame) {
            session->Step();
        }
        out.halfWay = HalfWay(world);
        if (auto* toppings = world.FindObjectOfType<panels::Toppings>(); toppings && toppings->tex) {
            out.snapshot = toppings->tex->pixels();
        }
        return out;
    }

    // The wiggles, landings and short one-off tweens under way.
    static std::vector<std::string> HalfWay(engine::World& world) {
        std::vector<std::string> halfWay;
        for (auto* s : world.FindObjectsOfType<panels::Shake>()) {
            if (s->isActiveAndEnabled()) {
                halfWay.push_back("wiggle of " + s->gameObject()->name);
            }
        }
        for (auto* b : world.FindObjectsOfType<panels::LandingBounce>()) {
            if (b->isActiveAndEnabled()) {
                halfWay.push_back("landing of " + b->gameObject()->name);
            }
        }
        for (auto* t : world.FindObjectsOfType<engine::UITweener>()) {
            if (t->isActiveAndEnabled() && t->style == engine::UITweener::Style::Once &&
                t->delay + t->duration <= kShortAnimation) {
                halfWay.push_back("tween of " + t->gameObject()->name);
            }
        }
        return halfWay;
    }

    std::vector<std::unique_ptr<TempFolder>> folders_;
};

std::string Describe(const std::string& control, const Burst& burst) {
    std::string text =
        control + " tapped " + std::to_string(burst.taps) + "x by " + (burst.finger ? "finger" : "mouse");
    for (double gap : burst.gaps) {
        text += " +" + std::to_string(static_cast<int>(gap * 1000)) + "ms";
    }
    return text;
}

TEST_P(FastHands, EveryControlOnceTwiceAndThreeTimes) {
    const std::optional<ScreenStop> stop = Stop(GetParam());
    ASSERT_TRUE(stop);
    const std::vector<std::string> controls = Controls(*stop);
    ASSERT_FALSE(controls.empty()) << "nothing to tap at " << stop->label;
    std::mt19937 random(SeedFor(stop->label));
    std::uniform_real_distribution<double> gap(0, kLongestGap);
    int findings = 0, bursts = 0, quickBursts = 0;
    auto finding = [&](const std::string& what) {
        ++findings;
        ADD_FAILURE() << stop->label << ": " << what;
    };
    for (const std::string& control : controls) {
        // The first tap alone, a calm child's: what the bursts are measured against.
        const Outcome calm = Tap(*stop, control, Burst{});
        ASSERT_TRUE(calm.reached) << control << " at " << stop->label;
        for (const std::string& left : calm.halfWay) {
            finding(Describe(control, Burst{}) + ": " + left + " left half-way");
        }
        for (int taps = 1; taps <= 3; ++taps) {
            Burst burst;
            burst.taps = taps;
            burst.finger = (random() & 1) != 0;
            for (int i = 1; i < taps; ++i) {
                burst.gaps.push_back(std::round(gap(random) * 60) / 60);
            }
            const std::string what = Describe(control, burst);
            const Outcome out = Tap(*stop, control, burst);
            ASSERT_TRUE(out.reached) << what;
            ++bursts;
            for (const std::string& left : out.halfWay) {
                finding(what + ": " + left + " left half-way");
            }
            if (!out.snapshot.empty() && !calm.snapshot.empty() && out.snapshot != calm.snapshot) {
                finding(what + ": the burger's snapshot is not the burger at rest");
            }
            // A later tap after the settle time of what the first one showed is a tap of its own there.
            double lastPress = 0;  // from the first release
            for (std::size_t i = 0; i < burst.gaps.size(); ++i) {
                lastPress += (i > 0 ? kHoldSeconds + 1.0 / 60 : 0) + burst.gaps[i];
            }
            if (lastPress + 2.0 / 60 >= engine::TapSettle::kDefaultSeconds) {
                continue;
            }
            ++quickBursts;
            for (sdk::AdFormat ad : out.ads) {
                if (!calm.ads.count(ad)) {
                    finding(what + ": opened " +
                            (ad == sdk::AdFormat::RewardedVideo ? "a rewarded video" : "an interstitial"));
                }
            }
            if (out.gateOpened && !calm.gateOpened) {
                finding(what + ": opened the parental gate");
            }
            if (out.screen != calm.screen) {
                finding(what + ": ended on " +
                        std::string(out.screen ? core::GameStateName(*out.screen) : "none") + " instead of " +
                        std::string(calm.screen ? core::GameStateName(*calm.screen) : "none"));
            }
        }
    }
    RecordProperty("controls", static_cast<int>(controls.size()));
    RecordProperty("bursts", bursts);
    RecordProperty("quickBursts", quickBursts);
    RecordProperty("findings", findings);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FastHands, ::testing::ValuesIn(StopLabels(AutoplayRoad{})),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return TestName(info.param);
                         });

}  // namespace
