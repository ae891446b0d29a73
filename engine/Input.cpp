#include "engine/Input.h"

#include <algorithm>

namespace engine {

void InputState::BeginFrame() {
    // Touches that ended last frame are gone; the others are stationary until an event moves them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
    }
    if (pointerUp_) {
        pointerHeld_ = false;
    } else if (pointerDown_) {
        pointerHeld_ = true;
    }
    pointerDown_ = pointerUp_ = false;
    keysDown_.fill(false);

    auto findTouch = [this](int id) {
        return std::find_if(touches_.begin(), touches_.end(),
                            [id](const Touch& t) { return t.fingerId == id; });
    };
    while (!pending_.empty()) {
        InputEvent e = pending_.front();
        // A press that comes after a release in the same frame waits for the next frame, so that both are
        // seen.
        if (e.type == InputEvent::Type::PointerDown && pointerUp_) {
            break;
        }
        // So does the lift of a finger that landed in this frame.
        if (e.type == InputEvent::Type::TouchUp || e.type == InputEvent::Type::TouchCancel) {
            auto it = findTouch(e.fingerId);
            if (it != touches_.end() && it->phase == TouchPhase::Began) {
                break;
            }
        }
        pending_.pop_front();
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                pointer_ = e.position;
                pointerDown_ = true;
                pointerFromTouch_ = e.fromTouch;
                break;
            case InputEvent::Type::PointerMove:
                pointer_ = e.position;
                break;
            case InputEvent::Type::PointerUp:
                pointer_ = e.position;
                pointerUp_ = true;
                break;
            case InputEvent::Type::TouchDown: {
                auto it = findTouch(e.fingerId);
                if (it == touches_.end()) {
                    touches_.push_back(Touch{e.fingerId, TouchPhase::Began, e.position});
                } else {
                    *it = Touch{e.fingerId, TouchPhase::Began, e.position};
                }
                break;
            }
            case InputEvent::Type::TouchMove:
                if (auto it = findTouch(e.fingerId); it != touches_.end()) {
                    it->position = e.position;
                    if (it->phase != TouchPhase::Began) {
                        it->phase = TouchPhase::Moved;
                    }
                }
                break;
            case InputEvent::Type::TouchUp:
            case InputEvent::Type::TouchCancel:
                if (auto it = findTouch(e.fingerId); it != touches_.end()) {
                    it->position = e.position;
                    it->phase =
                        e.type == InputEvent::Type::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            case InputEvent::Type::KeyDown:
                keysDown_[static_cast<std::size_t>(e.key)] = true;
                break;
        }
    }
}

void InputState::DiscardFrame() {
    // A press that began under the cover is never seen; one held from before ends here as far as the game
    // can tell, and so do the touches.
    pointerDown_ = pointerUp_ = pointerHeld_ = false;
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Began; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Canceled;
    }
    keysDown_.fill(false);
}

}  // namespace engine
