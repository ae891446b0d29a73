#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace panels {

// A soft landing: after `delay`, the object drops the last `dropHeight` units onto where it rests, squashes
// to `squash` of its height (a little wider), hops `hopHeight` and settles. It then restores its exact
// resting place and scale and disables itself, so that copies of a landed object stay still.
class LandingBounce : public engine::Component {
    ENGINE_COMPONENT(LandingBounce)
  public:
    float delay = 0;
    float dropHeight = 30;
    float dropSeconds = 0.08f;
    float squash = 0.9f;
    float hopHeight = 0;
    float settleSeconds = 0.14f;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Rest();

    double enabledAt_ = 0;
    bool captured_ = false;
    engine::Vec3 restPosition_{};
    engine::Vec3 restScale_{1, 1, 1};
};

}  // namespace panels
