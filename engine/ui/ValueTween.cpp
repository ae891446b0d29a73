/*
 * Runs scale tweens as components on their target. ScaleTo retires a running scale tween, adds a
 * new one and fills in its options; Update then waits out the delay, interpolates, and at the end
 * destroys the component and sends the completion message. finished_ marks a tween as over
 * independently of when its destruction takes effect.
 */
#include "engine/ui/ValueTween.h"

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

ValueTween* ValueTween::ScaleTo(GameObject* target, const TweenOptions& options) {
    if (!Check(target, LogLevel::Warning, "no target")) {
        return nullptr;
    }
    for (ValueTween* running : target->GetComponents<ValueTween>()) {
        if (running->kind == Kind::Scale && !running->finished_) {
            running->finished_ = true;
            target->world().Destroy(running);
        }
    }
    auto* tween = target->AddComponent<ValueTween>();
    tween->kind = Kind::Scale;
    tween->options = options;
    // Update dereferences the scale, so it must be set. Without one the tween holds the current
    // scale for its whole time and still completes.
    if (!options.scale) {
        tween->options.scale = target->transform.localScale;
    }
    return tween;
}

// Stopped tweens send no completion message.
void ValueTween::Stop(GameObject* target) {
    if (!target) {
        return;
    }
    for (ValueTween* running : target->GetComponents<ValueTween>()) {
        running->finished_ = true;
        target->world().Destroy(running);
    }
}

void ValueTween::Update() {
    if (finished_) {
        return;
    }
    const TimeState& ts = world().time();
    elapsed_ += options.ignoreTimeScale ? ts.unscaledDeltaTime : ts.deltaTime;
    if (elapsed_ < options.delay) {
        return;
    }
    if (!begun_) {
        begun_ = true;
        // The start value is read after the delay, so scale changes made while waiting are
        // respected.
        from_ = transform().localScale;
    }
    double run = elapsed_ - options.delay;
    // A hair of tolerance so that a tween of 0.5 s ends on the 30th frame of 1/60 s, not the 31st.
    bool done = options.time <= 0 || run >= options.time - 1e-6;
    // With a delay of 0.2 and a time of 0.5, an elapsed 0.45 gives the easing a fraction of 0.5.
    // The last step uses exactly 1 and so lands on the target scale.
    float t = done ? 1.0f : Ease(options.easeType, static_cast<float>(run / options.time));
    Vec3 to = *options.scale;
    transform().localScale = {Lerp(from_.x, to.x, t), Lerp(from_.y, to.y, t), Lerp(from_.z, to.z, t)};
    if (!done) {
        return;
    }
    // Marked finished before the message goes out, so a receiver that calls ScaleTo does not
    // retire this tween a second time.
    finished_ = true;
    world().Destroy(this);
    if (!options.onComplete.empty()) {
        GameObject* receiver = options.onCompleteTarget ? options.onCompleteTarget.get() : gameObject();
        receiver->SendMessage(options.onComplete, SendMessageOptions::DontRequireReceiver);
    }
}

}  // namespace engine
