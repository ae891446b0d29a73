#pragma once

#include <chrono>
#include <functional>

namespace engine {

// Holds a real-time frame loop to a steady rate: after each frame it sleeps until that frame's slot is over.
// A loop that falls more than four frames behind starts afresh from now instead of rushing to catch up.
class FramePacer {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;
    static constexpr Duration kSixtyHertz = std::chrono::microseconds(16667);

    // Where the pacer reads the time and waits: the steady clock and the thread's sleep, or a test's own.
    struct Timer {
        std::function<TimePoint()> now;
        std::function<void(TimePoint)> sleepUntil;
    };
    static Timer SteadyTimer();

    // Paces at one frame a `frame`, its first slot starting now.
    explicit FramePacer(Duration frame = kSixtyHertz, Timer timer = SteadyTimer());

    // Ends a frame: sleeps until its slot is over.
    void EndFrame();
    // The length of the slots from the next one on.
    void SetFrame(Duration frame) { frame_ = frame; }
    // One frame at `framesPerSecond` (at least one a second), in whole microseconds rounded up.
    static Duration FrameAt(int framesPerSecond);

  private:
    Duration frame_;
    Timer timer_;
    TimePoint next_;
};

}  // namespace engine
