#pragma once

#include <chrono>
#include <functional>

namespace engine {

// Holds a real-time frame loop to a steady rate: after each frame it sleeps until that frame's slot is over.
// A loop that falls more than four frames behind starts afresh from now instead of rushing to catch up.
// Where the timer can wait for input and the loop asks for it, a slot longer than a 60 Hz one ends early
// when input arrives (after a 60 Hz slot at least), and the next slot starts then: a tap is answered at once
// even at a slow rate.
class FramePacer {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;
    static constexpr Duration kSixtyHertz = std::chrono::microseconds(16667);

    // Where the pacer reads the time and waits: the steady clock and the thread's sleep, or a test's own;
    // `waitForInputUntil` (none: not asked) waits until input arrives or the time, true when input did.
    struct Timer {
        std::function<TimePoint()> now;
        std::function<void(TimePoint)> sleepUntil;
        std::function<bool(TimePoint)> waitForInputUntil{};
    };
    static Timer SteadyTimer();

    // Paces at one frame a `frame`, its first slot starting now.
    explicit FramePacer(Duration frame = kSixtyHertz, Timer timer = SteadyTimer());

    // Ends a frame: sleeps until its slot is over, or with `wakeOnInput` until input arrives after a 60 Hz
    // slot (SDL's wait costs more than a sleep, so it is asked for only where it saves frames).
    void EndFrame(bool wakeOnInput = false);
    // The length of the slots from the next one on.
    void SetFrame(Duration frame) { frame_ = frame; }
    // One frame at `framesPerSecond` (at least one a second), in whole microseconds rounded up.
    static Duration FrameAt(int framesPerSecond);
    // After a frame that changed no pixel the loop wakes at this rate, unless what it shows must keep the
    // full rate (a video): the next change shows at most a slot late, and input ends the slot anyway.
    static constexpr int kStillFrameRate = 20;
    // The next slot after a frame: at `framesPerSecond`, or at kStillFrameRate where that is slower when
    // the frame changed no pixel and the full rate need not be kept.
    static Duration FrameAfter(int framesPerSecond, bool changedPixels, bool keepFullRate);

  private:
    Duration frame_;
    Timer timer_;
    TimePoint next_;
};

}  // namespace engine
