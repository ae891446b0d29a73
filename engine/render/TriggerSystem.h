#pragma once

#include <memory>
#include <set>
#include <utility>

#include "engine/Object.h"

namespace engine {

class Collider;
class World;

// Implemented by components that react when a click area of another object starts overlapping a trigger
// (a BoxCollider with isTrigger) on their object, or their own trigger starts overlapping one.
class TriggerHandler {
  public:
    virtual ~TriggerHandler() = default;
    virtual void OnTriggerEnter(Collider* other) = 0;
};

// Finds box colliders that began to overlap since the last step, where at least one of the two is a
// trigger, and tells the TriggerHandlers on both objects. Boxes are compared as world rectangles (z
// ignored). The UI dispatch runs it at the start of each frame, after the pointer events.
class TriggerSystem {
  public:
    void Step(World& world);

  private:
    using Pair = std::pair<const LifeToken*, const LifeToken*>;
    std::set<Pair> touching_;
    // Keeps the tokens alive so that a freed collider's address cannot alias a new one.
    std::set<std::shared_ptr<LifeToken>> tokens_;
};

}  // namespace engine
