/*
 * Drives the pacer with scripted clocks, so that all but the last test run without real waiting
 * and can compare exact times. Each frame moves the clock by its work and then calls EndFrame,
 * which reaches back into the script through the Timer's functions; these move the same clock and
 * record the wait. The recorded waits are then compared with a table. FrameAt and FrameAfter are
 * checked directly as conversions from a rate to a frame length, and the last test checks a lower
 * bound on the steady clock.
 */
#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FramePacer;
using std::chrono::milliseconds;

// A clock that moves only when a frame works or the pacer sleeps; the pacer's wake-up times are kept.
struct ScriptedTime {
    // Starts at the clock's zero point, so a recorded time reads directly as milliseconds since
    // the start.
    FramePacer::TimePoint now{};
    std::vector<milliseconds> wakeUps;  // since the start

    // The functions capture `this`, so the script must stay in place and outlive the pacer that
    // holds them; the tests declare it first.
    FramePacer::Timer Timer() {
        return {
            [this] { return now; },
            [this](FramePacer::TimePoint until) {
                // The requested end is kept even when it has passed: after 15 ms of work the first
                // entry is still 10.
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
    // The slots are 10 ms. Work of 50 ms ends 40 ms past the first slot, which is four frames, so
    // the next end is still 20. Work of 60 ms ends 50 ms past it, so the next slot counts from 60
    // and ends at 70.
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

// No frame works here, so the sums show the slots alone: 10, then 10 + 50 = 60, 60 + 50 = 110, and
// 110 + 10 = 120 once the short length is back.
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

// The same clock with input arriving at given times; waits are kept as "sleep" or "input" and their end.
struct TimeWithInput : ScriptedTime {
    std::vector<milliseconds> inputAt;  // since the start
    std::vector<std::string> waits;

    // Hides the base version rather than overriding it, so it must be called on this type. The
    // clock function is kept, but the sleep is replaced, which leaves `wakeUps` empty here.
    FramePacer::Timer Timer() {
        FramePacer::Timer timer = ScriptedTime::Timer();
        timer.sleepUntil = [this](FramePacer::TimePoint until) {
            now = std::max(now, until);
            waits.push_back("sleep " + std::to_string(Ms(now)));
        };
        timer.waitForInputUntil = [this](FramePacer::TimePoint until) {
            // Input that came while the pacer slept is still queued; each is taken once.
            for (auto at = inputAt.begin(); at != inputAt.end(); ++at) {
                const FramePacer::TimePoint arrives = FramePacer::TimePoint{} + *at;
                if (arrives <= until) {
                    // Input from before the wait must not turn the clock back: input at 5 taken
                    // after a sleep to 16 is recorded as "input 16".
                    now = std::max(now, arrives);
                    // Erasing invalidates the iterator, so the loop has to be left right after it.
                    inputAt.erase(at);
                    waits.push_back("input " + std::to_string(Ms(now)));
                    return true;
                }
            }
            now = std::max(now, until);
            waits.push_back("until " + std::to_string(Ms(now)));
            return false;
        };
        return timer;
    }
    static long long Ms(FramePacer::TimePoint t) {
        return std::chrono::duration_cast<milliseconds>(t - FramePacer::TimePoint{}).count();
    }
};

TEST(FramePacerTest, InputEndsASlowSlotAfterA60HzOneAndTheNextSlotStartsThen) {
    struct Case {
        const char* name;
        int frameMs;
        std::vector<int> inputMs;
        std::vector<std::string> waits;  // over three frames that work 2 ms each (whole ms, rounded down)
        bool wakeOnInput = true;
    };
    // With input at 30, the second slot starts at 30: its 60 Hz part ends at 46.67, written as 46,
    // and its full length at 80.
    const Case cases[] = {
        {"no input: 60 Hz first, then the rest of the slot waiting for input",
         50,
         {},
         {"sleep 16", "until 50", "sleep 66", "until 100", "sleep 116", "until 150"}},
        {"input mid-slot wakes the loop, and the next slot starts from it",
         50,
         {30},
         {"sleep 16", "input 30", "sleep 46", "until 80", "sleep 96", "until 130"}},
        {"input inside the first 60th of a second waits for its end",
         50,
         {5},
         {"sleep 16", "input 16", "sleep 33", "until 66", "sleep 83", "until 116"}},
        {"a 60 Hz slot just sleeps", 16, {5}, {"sleep 16", "sleep 32", "sleep 48"}, true},
        {"a slot that does not ask to wake on input just sleeps",
         50,
         {30},
         {"sleep 50", "sleep 100", "sleep 150"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeWithInput time;
        for (int ms : c.inputMs) {
            time.inputAt.push_back(milliseconds(ms));
        }
        FramePacer pacer(milliseconds(c.frameMs), time.Timer());
        for (int i = 0; i < 3; ++i) {
            time.now += milliseconds(2);
            pacer.EndFrame(c.wakeOnInput);
        }
        EXPECT_EQ(time.waits, c.waits);
    }
}

// The still rate only ever slows a loop down: 60 drops to it, while 10 is kept because raising it
// would cost more work.
TEST(FramePacerTest, AFrameThatChangedNothingSlowsTheNextSlotUnlessTheFullRateIsKept) {
    struct Case {
        int rate;
        bool changed, keepFull;
        int expectedRate;
    };
    const Case cases[] = {
        {60, true, false, 60}, {60, false, false, FramePacer::kStillFrameRate},
        {60, false, true, 60}, {10, false, false, 10},  // already slower than the still rate
        {30, true, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + (c.changed ? " changed" : " still") +
                     (c.keepFull ? " full" : ""));
        EXPECT_EQ(FramePacer::FrameAfter(c.rate, c.changed, c.keepFull), FramePacer::FrameAt(c.expectedRate));
    }
}

TEST(FramePacerTest, TheSteadyTimerReallyWaits) {
    // Read before the pacer is made, so four slots of 5 ms cannot begin ahead of the measured
    // span. Only the lower bound is checked, since a busy machine may wake late.
    const auto start = std::chrono::steady_clock::now();
    FramePacer pacer(milliseconds(5));
    for (int i = 0; i < 4; ++i) {
        pacer.EndFrame();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(20));
}

}  // namespace
