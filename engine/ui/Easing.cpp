/*
 * Turns a linear progress into an eased one, with one formula per curve and no state between
 * calls. Ease clamps its input first, so the formulas can rely on t lying in [0, 1]. Both bounce
 * curves go through BounceOut, the ease-in as the same curve turned around. The results of the
 * back and spring curves may leave [0, 1] on the way.
 */
#include "engine/ui/Easing.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, 7.5625 being 2.75 squared, which meet at height 1. At t = 2 /
// 2.75 the second gives 0.25 + 0.75 = 1.
float BounceOut(float t) {
    if (t < 1 / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

float Ease(EaseType type, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    constexpr float kBack = 1.70158f;
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::EaseInQuad:
            return t * t;
        case EaseType::EaseOutQuad:
            return t * (2 - t);
        case EaseType::EaseInOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case EaseType::EaseInCubic:
            return t * t * t;
        case EaseType::EaseOutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case EaseType::EaseInOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case EaseType::EaseInSine:
            return 1 - std::cos(t * kPi / 2);
        case EaseType::EaseOutSine:
            return std::sin(t * kPi / 2);
        case EaseType::EaseInOutSine:
            return 0.5f * (1 - std::cos(kPi * t));
        case EaseType::EaseInExpo:
            // The power alone would give about 0.001 at t = 0, so the start is pinned to exactly
            // 0.
            return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case EaseType::EaseOutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case EaseType::EaseInOutExpo:
            if (t == 0 || t == 1) {
                return t;
            }
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case EaseType::EaseInBack:
            // Dips below 0 first: t = 0.5 gives about -0.088.
            return t * t * ((kBack + 1) * t - kBack);
        case EaseType::EaseOutBack: {
            // u runs from -1 to 0, which mirrors the ease-in and overshoots 1 before the end.
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case EaseType::EaseInBounce:
            return 1 - BounceOut(1 - t);
        case EaseType::EaseOutBounce:
            return BounceOut(t);
        case EaseType::Spring: {
            // Overshoots a little and settles.
            float v = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                      (1 + 1.2f * (1 - t));
            return t == 1 ? 1 : v;
        }
    }
    // Reached only by a value outside the enumerators, which is treated as linear.
    return t;
}

}  // namespace engine
