#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::FramePacer;
using std::chrono::milliseconds;

// A clock that moves only when a frame works or the pacer sleeps; the pacer's wake-up times are kept.
struct ScriptedTime {
    FramePacer::TimePoint now{};
    std::vector<milliseconds> wakeUps;  // since the start

    FramePacer::Timer Timer() {
        return {
            [this] { return now; },
            [this](FramePacer::TimePoint until) {
                wakeUps.push_back(std::chrono::duration_cast<milliseconds>(until - FramePacer::TimePoint{}));
                now = std::max(now, until);
            }};
    }
};

TEST(FramePacerTest, EachFrameEndsOnItsSlotAndAFarBehindLoopStartsAfresh) {
    struct Case {
        const char* name;
        std::vector<int> workMs;     // how long each frame works before it ends
        std::vector<int> wakeUpsMs;  // the slot ends the pacer sleeps until
    };
    const Case cases[] = {
        {"quick frames keep the rate", {2, 3, 1}, {10, 20, 30}},
        {"a late frame is made up by the next ones", {15, 2, 2}, {10, 20, 30}},
        {"exactly four frames behind still catches up", {50, 2}, {10, 20}},
        {"further behind starts the slots from now", {60, 2, 3}, {10, 70, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTime time;
        FramePacer pacer(milliseconds(10), time.Timer());
        for (int work : c.workMs) {
            time.now += milliseconds(work);
            pacer.EndFrame();
        }
        std::vector<milliseconds> expected;
        for (int ms : c.wakeUpsMs) {
            expected.push_back(milliseconds(ms));
        }
        EXPECT_EQ(time.wakeUps, expected);
    }
}

TEST(FramePacerTest, ANewFrameLengthHoldsFromTheNextSlot) {
    ScriptedTime time;
    FramePacer pacer(milliseconds(10), time.Timer());
    pacer.EndFrame();
    pacer.SetFrame(milliseconds(50));
    pacer.EndFrame();
    pacer.EndFrame();
    pacer.SetFrame(milliseconds(10));
    pacer.EndFrame();
    EXPECT_EQ(time.wakeUps, (std::vector<milliseconds>{milliseconds(10), milliseconds(60), milliseconds(110),
                                                       milliseconds(120)}));
    EXPECT_EQ(FramePacer::FrameAt(60), FramePacer::kSixtyHertz);
    EXPECT_EQ(FramePacer::FrameAt(20), milliseconds(50));
    EXPECT_EQ(FramePacer::FrameAt(0), std::chrono::seconds(1)) << "at least one frame a second";
}

TEST(FramePacerTest, TheSteadyTimerReallyWaits) {
    const auto start = std::chrono::steady_clock::now();
    FramePacer pacer(milliseconds(5));
    for (int i = 0; i < 4; ++i) {
        pacer.EndFrame();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(20));
}

}  // namespace
