#include "tests/proof/InputStorm.h"

#include <algorithm>

using engine::InputEvent;
using Type = engine::InputEvent::Type;

namespace {

constexpr int kMaxFingers = 10;

}  // namespace

InputStorm::InputStorm(std::uint32_t seed, int screenWidth, int screenHeight)
    : random_(seed), width_(screenWidth), height_(screenHeight) {}

engine::Vec2 InputStorm::AnyPoint() {
    // One point in twenty lies off the screen, by up to half its size.
    const bool off = std::uniform_int_distribution<int>(0, 19)(random_) == 0;
    const float margin = off ? 0.5f : 0.0f;
    std::uniform_real_distribution<float> x(-margin * width_, (1 + margin) * width_);
    std::uniform_real_distribution<float> y(-margin * height_, (1 + margin) * height_);
    return {x(random_), y(random_)};
}

engine::Vec2 InputStorm::Near(engine::Vec2 p) {
    std::uniform_real_distribution<float> step(-40, 40);
    return {p.x + step(random_), p.y + step(random_)};
}

void InputStorm::Queue(engine::InputState& input, InputEvent e) {
    input.Queue(e);
    ++events_;
}

void InputStorm::QueueFrame(engine::InputState& input) {
    if (framesLeftInMode_-- <= 0) {
        mode_ = static_cast<Mode>(std::uniform_int_distribution<int>(0, 3)(random_));
        framesLeftInMode_ = std::uniform_int_distribution<int>(5, 40)(random_);
    }
    switch (mode_) {
        case Mode::Taps:
            Taps(input);
            break;
        case Mode::Drag:
            Drag(input);
            break;
        case Mode::Fingers:
            Fingers(input);
            break;
        case Mode::Stray:
            Stray(input);
            break;
    }
}

// Up to four presses and releases in one frame, some released at once and some a frame later.
void InputStorm::Taps(engine::InputState& input) {
    if (pointerDown_) {
        Queue(input, {Type::PointerUp, pointer_});
        pointerDown_ = false;
    }
    const int taps = std::uniform_int_distribution<int>(1, 4)(random_);
    for (int i = 0; i < taps; ++i) {
        pointer_ = AnyPoint();
        Queue(input, {Type::PointerMove, pointer_});
        Queue(input, {Type::PointerDown, pointer_});
        if (i + 1 < taps || std::uniform_int_distribution<int>(0, 1)(random_) == 0) {
            Queue(input, {Type::PointerUp, pointer_});
        } else {
            pointerDown_ = true;
        }
    }
}

// A held pointer moving a few steps a frame, lifted now and then.
void InputStorm::Drag(engine::InputState& input) {
    if (!pointerDown_) {
        pointer_ = AnyPoint();
        Queue(input, {Type::PointerDown, pointer_});
        pointerDown_ = true;
    }
    for (int i = std::uniform_int_distribution<int>(1, 3)(random_); i > 0; --i) {
        pointer_ = Near(pointer_);
        Queue(input, {Type::PointerMove, pointer_});
    }
    if (std::uniform_int_distribution<int>(0, 9)(random_) == 0) {
        Queue(input, {Type::PointerUp, pointer_});
        pointerDown_ = false;
    }
}

// Fingers land, slide, lift and are cancelled, up to ten at once.
void InputStorm::Fingers(engine::InputState& input) {
    const int land = std::uniform_int_distribution<int>(0, 3)(random_);
    for (int i = 0; i < land && static_cast<int>(fingers_.size()) < kMaxFingers; ++i) {
        Finger f{nextFingerId_++ % 64, AnyPoint()};
        if (std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& g) { return g.id == f.id; })) {
            fingers_.push_back(f);
            Queue(input, {Type::TouchDown, f.at, f.id});
        }
    }
    for (Finger& f : fingers_) {
        f.at = Near(f.at);
        Queue(input, {Type::TouchMove, f.at, f.id});
    }
    std::erase_if(fingers_, [&](const Finger& f) {
        const int roll = std::uniform_int_distribution<int>(0, 9)(random_);
        if (roll == 0) {
            Queue(input, {Type::TouchUp, f.at, f.id});
        } else if (roll == 1) {
            Queue(input, {Type::TouchCancel, f.at, f.id});
        }
        return roll <= 1;
    });
}

// Events a well-behaved platform would not send: releases without presses, moves and lifts of fingers that
// never landed, a finger landing twice.
void InputStorm::Stray(engine::InputState& input) {
    static constexpr Type kTypes[] = {Type::PointerUp,   Type::PointerMove, Type::TouchUp,
                                      Type::TouchMove,   Type::TouchCancel, Type::TouchDown,
                                      Type::PointerDown, Type::PointerUp};
    for (int i = std::uniform_int_distribution<int>(1, 6)(random_); i > 0; --i) {
        const Type t = kTypes[std::uniform_int_distribution<int>(0, std::size(kTypes) - 1)(random_)];
        const int finger = std::uniform_int_distribution<int>(-2, 70)(random_);
        Queue(input, {t, AnyPoint(), finger});
    }
    // The stray presses may have left the pointer down; the next mode starts from a known state.
    Queue(input, {Type::PointerUp, pointer_});
    pointerDown_ = false;
}

void InputStorm::Release(engine::InputState& input) {
    if (pointerDown_) {
        Queue(input, {Type::PointerUp, pointer_});
        pointerDown_ = false;
    }
    for (const Finger& f : fingers_) {
        Queue(input, {Type::TouchUp, f.at, f.id});
    }
    fingers_.clear();
}
