#pragma once

#include <chrono>

namespace engine {

// Where the frame loop gets the length of each frame: real time in the app, a fixed step in tests.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds of real time since the previous call (the first call returns the first frame's length).
    virtual double NextFrameSeconds() = 0;
};

class FixedStepClock : public Clock {
  public:
    explicit FixedStepClock(double step = 1.0 / 60.0) : step_(step) {}
    double NextFrameSeconds() override { return step_; }
    void SetStep(double step) { step_ = step; }

  private:
    double step_;
};

class RealClock : public Clock {
  public:
    double NextFrameSeconds() override {
        auto now = std::chrono::steady_clock::now();
        double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 1.0 / 60.0;
        started_ = true;
        last_ = now;
        return dt;
    }

  private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
};

// Game and real time as the frame loop sees them.
struct TimeState {
    double time = 0;          // game time, advances by deltaTime
    double deltaTime = 0;     // scaled by timeScale
    double timeScale = 1;     // 0 freezes game time
    double unscaledTime = 0;  // real time since the World began
    double unscaledDeltaTime = 0;
    std::uint64_t frameCount = 0;
};

}  // namespace engine
