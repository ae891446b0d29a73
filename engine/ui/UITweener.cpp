/*
 * Advances a tween's factor by the frame's share of its duration, wraps, reflects or ends it
 * according to the style, and passes the eased result to the subclass through OnUpdate. Play and
 * Update share Advance, so a tween started by Play can apply its first value at once. The start
 * time is taken on the first advance after started_ is cleared.
 */
#include "engine/ui/UITweener.h"

#include <cmath>
#include <numbers>

#include "engine/World.h"
#include "engine/ui/Easing.h"

namespace engine {

void UITweener::ResetToBeginning() {
    started_ = false;
    factor_ = direction_ < 0 ? 1.0f : 0.0f;
    Sample(factor_, false);
}

// A tween already enabled keeps its factor and clock, so changing direction midway turns it round
// from where it stands. One that was disabled waits out its delay again, but also keeps its
// factor.
void UITweener::Play(bool forward) {
    direction_ = forward ? 1.0f : -1.0f;
    if (!enabled()) {
        SetEnabled(true);
        started_ = false;
    }
    if (isActiveAndEnabled()) {
        Advance();
    }
}

void UITweener::Sample(float factor, bool isFinished) {
    float t = factor < 0 ? 0 : (factor > 1 ? 1 : factor);
    float v = t;
    switch (method) {
        case Method::Linear:
            break;
        case Method::EaseIn:
            v = Ease(EaseType::EaseInSine, t);
            break;
        case Method::EaseOut:
            v = Ease(EaseType::EaseOutSine, t);
            break;
        case Method::EaseInOut:
            v = Ease(EaseType::EaseInOutSine, t);
            break;
        case Method::BounceIn:
            v = Ease(EaseType::EaseInBounce, t);
            break;
        case Method::BounceOut:
            v = Ease(EaseType::EaseOutBounce, t);
            break;
    }
    OnUpdate(v, isFinished);
}

void UITweener::VisitRefs(RefVisitor& v) {
    for (Action& a : onFinished) {
        a.VisitRefs(v);
    }
}

void UITweener::Advance() {
    const TimeState& ts = world().time();
    double now = ignoreTimeScale ? ts.unscaledTime : ts.time;
    double dt = ignoreTimeScale ? ts.unscaledDeltaTime : ts.deltaTime;
    if (!started_) {
        // The frame that starts the tween does not move it; it counts from now.
        started_ = true;
        startTime_ = now + delay;
        dt = 0;
    }
    if (now < startTime_) {
        return;
    }
    // A duration of 0 makes the step a whole run, so the tween ends on the first advance past its
    // delay.
    float step = duration > 0 ? static_cast<float>(dt) / duration : 1.0f;
    factor_ += direction_ * step;
    if (style == Style::Loop) {
        if (factor_ > 1) {
            // Subtracting the floor wraps both ways: 1.25 becomes 0.25 and -0.25 becomes 0.75.
            factor_ -= std::floor(factor_);
        } else if (factor_ < 0) {
            factor_ -= std::floor(factor_);
        }
    } else if (style == Style::PingPong) {
        if (factor_ > 1) {
            // Overshoot is reflected: 1.25 becomes 0.75, now heading down.
            factor_ = 1 - (factor_ - std::floor(factor_));
            direction_ = -direction_;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            direction_ = -direction_;
        }
    }
    // The step test keeps a forward tween from ending on its starting frame, where the factor is
    // still 0 and no time has been counted.
    if (style == Style::Once && (duration <= 0 || factor_ >= 1 || factor_ <= 0) && step > 0) {
        factor_ = factor_ < 0 ? 0 : (factor_ > 1 ? 1 : factor_);
        Sample(factor_, true);
        // Disabling comes before the handlers, so that a handler calling Play is not undone
        // afterwards.
        SetEnabled(false);
        // Copy: a handler may replay this tween and change the list.
        std::vector<Action> handlers = onFinished;
        for (const Action& a : handlers) {
            a();
        }
        return;
    }
    Sample(factor_, false);
}

}  // namespace engine
