#pragma once

#include "engine/Component.h"

namespace panels {

// Removes its object `destroyTime` seconds of game time after it starts (one-off effects such as confetti).
// The removal is scheduled with the scene, so it happens even while the object is hidden.
class MyDestroyObject : public engine::Component {
    ENGINE_COMPONENT(MyDestroyObject)
  public:
    float destroyTime = 0;  // seconds

    // Destroys the object at once.
    void DestroyMyObject();

  protected:
    void Start() override;
};

}  // namespace panels
