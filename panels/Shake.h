#pragma once

#include "engine/Component.h"

namespace panels {

// Wobbles its object about z for a moment ("no"), then puts it back and disables itself. Enabling it again
// starts a new wobble.
class Shake : public engine::Component {
    ENGINE_COMPONENT(Shake)
  public:
    float amplitude = 14;   // degrees at the start; it dies away linearly
    float frequency = 7;    // wobbles per second
    float duration = 0.4f;  // seconds, game time

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    double startedAt_ = -1;
    float restingAngle_ = 0;
};

}  // namespace panels
