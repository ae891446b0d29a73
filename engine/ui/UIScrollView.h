#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class UIPanel;

// Lets the player drag the contents of a clipping UIPanel on the same object: a press inside the panel's
// view starts a drag, the contents follow the pointer along `movement`, and after the release they glide on
// with the drag's momentum, slowing down with `dampenStrength`. A press stops a running SpringPanel.
class UIScrollView : public Component {
    ENGINE_COMPONENT(UIScrollView)
  public:
    enum class Movement { Horizontal, Vertical, Unrestricted, Custom };
    enum class DragEffect { None, Momentum };

    Movement movement = Movement::Horizontal;
    DragEffect dragEffect = DragEffect::Momentum;
    Vec2 customMovement{1, 0};
    float momentumAmount = 35;
    float dampenStrength = 9;

    UIPanel* panel() const;
    bool isDragging() const { return dragging_; }
    Vec2 momentum() const { return velocity_; }

    // Moves the contents by `delta` (local units), keeping the view in place on screen.
    void MoveRelative(Vec3 delta) { MoveRelative(gameObject(), delta); }
    static void MoveRelative(GameObject* panelObject, Vec3 delta);

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    Vec2 Constrain(Vec2 delta) const;

    bool dragging_ = false;
    Vec2 lastPointer_{};
    Vec2 velocity_{};  // UI units per second
};

}  // namespace engine
