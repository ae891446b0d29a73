#pragma once

namespace engine {

// Easing curves over a progress t in [0, 1]; each returns 0 at t = 0 and 1 at t = 1.
enum class EaseType {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInBack,
    EaseOutBack,
    EaseInBounce,
    EaseOutBounce,
    Spring,
};

float Ease(EaseType type, float t);

}  // namespace engine
