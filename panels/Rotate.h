#pragma once

#include "engine/Component.h"

namespace panels {

// Spins its object about its own z axis at a constant speed (game time).
class Rotate : public engine::Component {
    ENGINE_COMPONENT(Rotate)
  public:
    float speed = 0;  // degrees per second

  protected:
    void Update() override;
};

}  // namespace panels
