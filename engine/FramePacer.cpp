/*
 * Paces a loop by moving a deadline forward one frame length at a time, so small oversleeps do not
 * add up.
 */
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
    // For 60 this is 1000059 / 60 = 16667, equal to kSixtyHertz, so EndFrame takes the plain sleep
    // at that rate.
    return std::chrono::microseconds((1000000 + fps - 1) / fps);
}

FramePacer::Duration FramePacer::FrameAfter(int framesPerSecond, bool changedPixels, bool keepFullRate) {
    const int rate =
        changedPixels || keepFullRate ? framesPerSecond : std::min(framesPerSecond, kStillFrameRate);
    return FrameAt(rate);
}

void FramePacer::EndFrame(bool wakeOnInput) {
    const TimePoint slotStart = next_;
    next_ += frame_;
    if (wakeOnInput && timer_.waitForInputUntil && frame_ > kSixtyHertz) {
        timer_.sleepUntil(slotStart + kSixtyHertz);  // never faster than 60 frames a second
        if (timer_.waitForInputUntil(next_)) {
            // The next slot starts at the input, not at the old deadline.
            next_ = std::max(timer_.now(), slotStart + kSixtyHertz);
            return;
        }
    } else {
        timer_.sleepUntil(next_);
    }
    // With 50 ms frames, waking 200 ms late still keeps the schedule; anything later restarts it.
    if (const TimePoint now = timer_.now(); now > next_ + frame_ * 4) {
        next_ = now;  // fell behind: do not try to catch up
    }
}

}  // namespace engine
