#pragma once

#include "engine/render/TriggerSystem.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

class World;

// What the scene's click areas (BoxColliders) hear each frame, after input and before the updates: first
// the pointer's hover, press and click, then the triggers' new overlaps.
class UIDispatch {
  public:
    void Run(World& world);

    UIEventSystem& events() { return events_; }

  private:
    UIEventSystem events_;
    TriggerSystem triggers_;
};

}  // namespace engine
