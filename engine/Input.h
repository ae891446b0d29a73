#pragma once

#include <array>
#include <deque>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;  // screen pixels, origin bottom-left
};

// Keys by their place on the keyboard, not by what a game does with them; Escape also stands for a
// phone's back button.
// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape, Return, Space, Tab, Backspace, Left, Right, Up, Down,
    Count
};
// clang-format on

// One raw input event, as SDL or a test script produces it. Positions are screen pixels, origin bottom-left.
struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown
    };
    Type type;
    Vec2 position{};
    int fingerId = 0;
    Key key = Key::Escape;
    bool fromTouch = false;  // a pointer event the platform made from a finger
};

// The input state of the current frame, built from the events queued since the last frame.
class InputState {
  public:
    void Queue(const InputEvent& event) { pending_.push_back(event); }
    // Applies the queued events; called by the World at the start of each frame.
    void BeginFrame();

    bool GetMouseButtonDown(int button) const { return button == 0 && pointerDown_; }
    bool GetMouseButton(int button) const { return button == 0 && (pointerHeld_ || pointerDown_); }
    bool GetMouseButtonUp(int button) const { return button == 0 && pointerUp_; }
    Vec2 mousePosition() const { return pointer_; }
    // Whether the pointer's latest press was made from a finger, which the touches report as well.
    bool pointerFromTouch() const { return pointerFromTouch_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    bool GetKeyDown(Key key) const { return keysDown_[static_cast<std::size_t>(key)]; }

    // Hides this frame's presses, releases, new touches and keys from everything that reads input later in
    // the frame: something drawn over the whole game (a full-screen ad) has taken them.
    void DiscardFrame();

  private:
    std::deque<InputEvent> pending_;
    Vec2 pointer_{};
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false, pointerFromTouch_ = false;
    std::vector<Touch> touches_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keysDown_{};
};

}  // namespace engine
