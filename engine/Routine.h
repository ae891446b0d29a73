#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// Awaitables understood inside a Routine.
struct NextFrame {};
struct WaitForSeconds {
    double seconds;  // game time: stands still while the time scale is 0
};
struct WaitForSecondsRealtime {
    double seconds;
};
struct WaitForEndOfFrame {};  // resumes after the frame is drawn, before it is presented
// g++ 12 destroys a lambda written inside a co_await expression twice, so name the wait first:
//   engine::WaitUntil done{[request] { return request->isDone(); }};
//   co_await done;
struct WaitUntil {
    std::function<bool()> condition;  // checked once per frame
};

// A resumable routine on a C++20 coroutine, stepped once per frame by the World.
// It runs synchronously up to its first wait when started; `co_await` on another Routine runs that one
// as a nested step and resumes when it has finished.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Child };

    struct Wait {
        WaitKind kind = WaitKind::None;
        double until = 0;
        std::function<bool()> condition;
        Handle child;
        std::uint64_t frameSet = 0;
    };

    struct ChildAwaiter;

    struct promise_type {
        Wait wait;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitForEndOfFrame);
        // By reference: g++ 12 mishandles non-trivial awaitables passed by value to await_transform.
        std::suspend_always await_transform(const WaitUntil& w);
        ChildAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    enum class Phase { Frame, EndOfFrame };
    // Resumes the routine if its wait is over for this phase; returns true once it has finished.
    static bool StepHandle(Handle h, Phase phase, std::uint64_t frame, double gameTime, double realTime);
    // Runs the body up to its first wait.
    void Begin() {
        if (handle_ && !handle_.done()) {
            handle_.resume();
        }
    }

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Awaiting a Routine runs it as a nested step; the awaiter owns it until the parent resumes.
struct Routine::ChildAwaiter {
    Routine child;
    promise_type* parent;
    bool await_ready() {
        child.Begin();
        return child.done();
    }
    void await_suspend(Handle) { parent->wait = Wait{WaitKind::Child, 0, {}, child.handle(), 0}; }
    void await_resume() {}
};

// Identifies a started routine so that it can be stopped.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

}  // namespace engine
