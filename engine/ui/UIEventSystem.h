#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class World;

// Turns the primary pointer into hover, press and click events on the top-most enabled click area
// (BoxCollider) under it. A press that moves further than `dragThreshold` pixels is a drag and clicks
// nothing. A press that `Hears` says no to reaches nothing. The UI dispatch runs it at
// the start of each frame, after input.
class UIEventSystem {
  public:
    float dragThreshold = 10;
    static constexpr float kSameSpot = 60;  // pixels around a click

    void Process(World& world);

    GameObject* hovered() const { return hovered_.get(); }
    GameObject* pressed() const { return pressed_.get(); }

    // Whether a press now at `screen` would reach `object`, found there: not while the screen or pop-up it is
    // on settles, nor, for a settle time after a click, this near it when the click was on another object
    // (what the click put or left there).
    bool Hears(const World& world, const GameObject* object, Vec2 screen) const;

    // The object whose click area is top-most at a screen point (origin bottom-left), or nullptr.
    static GameObject* HitTest(World& world, Vec2 screen);

    struct Clickable {
        GameObject* object;
        Vec2 screenPosition;  // the centre of its click area, origin bottom-left
    };
    // Every object that a click at the centre of its own click area would reach, in scene order.
    static std::vector<Clickable> ClickableObjects(World& world);

  private:
    Ref<GameObject> hovered_;
    Ref<GameObject> pressed_;
    Vec2 pressPosition_{};
    double pressedAt_ = 0;  // unscaled time
    Ref<GameObject> lastClicked_;
    double lastClickAt_ = -1;
    Vec2 lastClickPosition_{};
    bool dragged_ = false;
};

}  // namespace engine
