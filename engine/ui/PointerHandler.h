#pragma once

namespace engine {

// Implemented by components that react to the UI pointer on their object (which needs an enabled
// BoxCollider to be hit).
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerHover(bool /*over*/) {}
    virtual void OnPointerPress(bool /*down*/) {}
    virtual void OnPointerClick() {}
};

}  // namespace engine
