#include "engine/FramePacer.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace engine {

FramePacer::Timer FramePacer::SteadyTimer() {
    return {[] { return std::chrono::steady_clock::now(); },
            [](TimePoint until) { std::this_thread::sleep_until(until); }};
}

FramePacer::FramePacer(Duration frame, Timer timer)
    : frame_(frame), timer_(std::move(timer)), next_(timer_.now()) {}

FramePacer::Duration FramePacer::FrameAt(int framesPerSecond) {
    // Whole microseconds, rounded up as kSixtyHertz is.
    const int fps = std::max(framesPerSecond, 1);
    return std::chrono::microseconds((1000000 + fps - 1) / fps);
}

void FramePacer::EndFrame() {
    next_ += frame_;
    timer_.sleepUntil(next_);
    if (const TimePoint now = timer_.now(); now > next_ + frame_ * 4) {
        next_ = now;  // fell behind: do not try to catch up
    }
}

}  // namespace engine
