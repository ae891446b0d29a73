#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Tweens.h"

namespace mediation {

// Replays a set of UI tweens from their beginning every time its object is enabled: scale tweens first,
// then position, rotation and alpha tweens, each list in its order.
class QLResetAndPlayComponents : public engine::Component {
    ENGINE_COMPONENT(QLResetAndPlayComponents)

  public:
    std::vector<engine::Ref<engine::TweenScale>> tweenScaleComponents;
    std::vector<engine::Ref<engine::TweenPosition>> tweenPositionComponents;
    std::vector<engine::Ref<engine::TweenRotation>> tweenRotationComponents;
    std::vector<engine::Ref<engine::TweenAlpha>> tweenAlphaComponents;

    void VisitRefs(engine::RefVisitor& v) override {
        v(tweenScaleComponents);
        v(tweenPositionComponents);
        v(tweenRotationComponents);
        v(tweenAlphaComponents);
    }

  protected:
    void OnEnable() override;
};

}  // namespace mediation
