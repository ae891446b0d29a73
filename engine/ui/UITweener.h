#pragma once

#include <vector>

#include "engine/Action.h"
#include "engine/Component.h"

namespace engine {

// Base of the UI tweens: drives a factor from 0 to 1 (forward) or 1 to 0 (reverse) over `duration` seconds
// after `delay`, shaped by `method`. A tween plays while it is enabled, so one enabled in the scene starts
// when its object is shown; Once-style tweens disable themselves at the end and run `onFinished`.
class UITweener : public Component {
  public:
    enum class Style { Once, Loop, PingPong };
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };

    Method method = Method::Linear;
    Style style = Style::Once;
    float delay = 0;
    float duration = 1;
    bool ignoreTimeScale = true;
    int tweenGroup = 0;
    std::vector<Action> onFinished;

    float tweenFactor() const { return factor_; }
    bool isPlayingForward() const { return direction_ > 0; }

    // Back to the start of the current direction (factor 0 forward, 1 reverse), applied at once.
    void ResetToBeginning();
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void Toggle() { Play(direction_ < 0); }
    // Applies a factor without moving the clock.
    void Sample(float factor, bool isFinished);

    void VisitRefs(RefVisitor& v) override;

  protected:
    UITweener() = default;
    UITweener(const UITweener&) = default;

    // `value` is the eased factor.
    virtual void OnUpdate(float value, bool isFinished) = 0;
    void Update() override { Advance(); }

  private:
    void Advance();

    float factor_ = 0;
    float direction_ = 1;
    bool started_ = false;
    double startTime_ = 0;
};

}  // namespace engine
