#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

// Removes its object `destroyTime` seconds of game time after it starts (one-off effects such as confetti).
class MyDestroyObject : public engine::Component {
    ENGINE_COMPONENT(MyDestroyObject)
  public:
    float destroyTime = 0;  // seconds

    // Destroys the object at once.
    void DestroyMyObject();

  protected:
    void Start() override;

  private:
    engine::Routine DestroyLater();
};
