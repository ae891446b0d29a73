#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/Input.h"

// A child at the screen: each frame a burst of taps, drags, multi-finger touches and stray events (releases
// without presses, moves of fingers that are not down, points off the screen), from a seeded generator.
class InputStorm {
  public:
    InputStorm(std::uint32_t seed, int screenWidth, int screenHeight);

    // Queues this frame's events.
    void QueueFrame(engine::InputState& input);
    // Lifts every finger and the pointer, so the storm leaves nothing pressed.
    void Release(engine::InputState& input);

    std::uint64_t eventsQueued() const { return events_; }

  private:
    enum class Mode { Taps, Drag, Fingers, Stray };
    struct Finger {
        int id;
        engine::Vec2 at;
    };

    engine::Vec2 AnyPoint();
    engine::Vec2 Near(engine::Vec2 p);
    void Queue(engine::InputState& input, engine::InputEvent e);
    void Taps(engine::InputState& input);
    void Drag(engine::InputState& input);
    void Fingers(engine::InputState& input);
    void Stray(engine::InputState& input);

    std::mt19937 random_;
    int width_, height_;
    Mode mode_ = Mode::Taps;
    int framesLeftInMode_ = 0;
    bool pointerDown_ = false;
    engine::Vec2 pointer_;
    std::vector<Finger> fingers_;
    int nextFingerId_ = 0;
    std::uint64_t events_ = 0;
};
