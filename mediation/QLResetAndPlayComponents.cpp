/*
 * Replays the tweens through one template shared by the four tween types, which skips unset
 * references and rewinds each tween before playing it forward.
 */
#include "mediation/QLResetAndPlayComponents.h"

namespace mediation {

namespace {

template <class Tween>
void ResetAndPlay(const std::vector<engine::Ref<Tween>>& tweens) {
    for (const engine::Ref<Tween>& tween : tweens) {
        if (tween) {
            tween->ResetToBeginning();
            tween->PlayForward();
        }
    }
}

}  // namespace

void QLResetAndPlayComponents::OnEnable() {
    ResetAndPlay(tweenScaleComponents);
    ResetAndPlay(tweenPositionComponents);
    ResetAndPlay(tweenRotationComponents);
    ResetAndPlay(tweenAlphaComponents);
}

}  // namespace mediation
