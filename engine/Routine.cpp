/*
 * Suspends coroutines on a recorded wait and resumes them once that wait is over. Each co_await
 * passes through an await_transform overload, which stores the wait in the promise or, for a
 * nested routine, hands it to a ChildAwaiter. StepHandle() then tests the stored wait against the
 * frame, phase and clocks it is given.
 */
#include "engine/Routine.h"

#include "engine/World.h"

namespace engine {
namespace {

Routine::Wait MakeWait(Routine::WaitKind kind, double until = 0) {
    Routine::Wait w;
    w.kind = kind;
    w.until = until;
    w.frameSet = World::Current().time().frameCount;
    return w;
}

}  // namespace

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = MakeWait(WaitKind::NextFrame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    // The wait is kept as a deadline: 2 seconds awaited at time 10 resume in the first later frame
    // whose time is at least 12.
    wait = MakeWait(WaitKind::GameTime, World::Current().time().time + w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = MakeWait(WaitKind::RealTime, World::Current().time().unscaledTime + w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = MakeWait(WaitKind::EndOfFrame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(const WaitUntil& w) {
    wait = MakeWait(WaitKind::Until);
    wait.condition = w.condition;
    return {};
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    // The awaiter lives in the suspended parent's coroutine frame, which keeps the child's handle
    // in the wait valid.
    return ChildAwaiter{std::move(child), this};
}

bool Routine::StepHandle(Handle h, Phase phase, std::uint64_t frame, double gameTime, double realTime) {
    if (!h || h.done()) {
        return true;
    }
    Wait& w = h.promise().wait;
    // A wait set in this frame is first checked in the next one, except a wait for this frame's end.
    bool laterFrame = w.frameSet < frame;
    bool ready = false;
    switch (w.kind) {
        case WaitKind::None:
            ready = phase == Phase::Frame;
            break;
        case WaitKind::NextFrame:
            ready = phase == Phase::Frame && laterFrame;
            break;
        case WaitKind::GameTime:
            ready = phase == Phase::Frame && laterFrame && gameTime >= w.until;
            break;
        case WaitKind::RealTime:
            ready = phase == Phase::Frame && laterFrame && realTime >= w.until;
            break;
        case WaitKind::EndOfFrame:
            ready = phase == Phase::EndOfFrame;
            break;
        case WaitKind::Until:
            ready = phase == Phase::Frame && laterFrame && (!w.condition || w.condition());
            break;
        case WaitKind::Child:
            // Recursion steps the innermost routine first. A child that finishes here lets its
            // parent resume in the same call.
            ready = StepHandle(w.child, phase, frame, gameTime, realTime);
            break;
    }
    if (ready) {
        // Cleared before resuming, because the body records its next wait during resume();
        // clearing afterwards would erase it.
        w = Wait{};
        h.resume();
    }
    return h.done();
}

}  // namespace engine
