#pragma once

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Moves its object's local position towards `target`, fast at first and slowing down (a larger `strength`
// arrives sooner), keeping the view of a clipping panel on the same object where it is on screen. Disables
// itself on arrival and runs `onFinished`. Runs in real time.
class SpringPanel : public Component {
    ENGINE_COMPONENT(SpringPanel)
  public:
    Vec3 target{};
    float strength = 10;
    Action onFinished;

    // Starts (or redirects) the spring of `object`; a new call replaces the running movement.
    static SpringPanel* Begin(GameObject* object, Vec3 target, float strength);

    void VisitRefs(RefVisitor& v) override { onFinished.VisitRefs(v); }

  protected:
    void Update() override;
};

}  // namespace engine
