#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/ValueTween.h"

namespace panels {

// Makes its object pulse endlessly between two scales (buttons that invite a tap): half a second to
// bigScale, half a second back to normalScale, restarting from ToBig every time it is enabled.
class ScaleUpDown : public engine::Component {
    ENGINE_COMPONENT(ScaleUpDown)
  public:
    static constexpr float kHalfSeconds = 0.5f;

    engine::Vec3 bigScale{0.9f, 0.9f, 0.9f};
    engine::Vec3 normalScale{1, 1, 1};
    engine::TweenOptions ht;  // the tween options, rebuilt for every half

    void ToBig();
    void ToBigDone();
    void ToNormal();
    void ToNormalDone();

    // The tweens' completion messages.
    bool ReceiveMessage(std::string_view message) override;

  protected:
    void OnEnable() override;
};

}  // namespace panels
