#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "paint/EatingPaint.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// The end of a burger: once most of the burger's pixels are bitten off the eating canvas, the mascot comes
// in with confetti and the cheer, the end music starts and the home button pulses. Leaving the screen
// brings the opening music back.
//
// Scene: on the toppings panel; `burgerName` names the panel's child that shows the burger until eating
// starts (its widgets give the burger's area on the canvas); `celebration` is a hidden group with the
// mascot and the confetti; `homePulse` a disabled component on the home button that pulses it once enabled.
class EatenUpCelebration : public engine::Component {
    ENGINE_COMPONENT(EatenUpCelebration)
  public:
    // Share of the burger's area that must be gone.
    static constexpr float kEatenUpShare = 0.75f;

    engine::Ref<paint::EatingPaint> paint;
    std::string burgerName = "sandwich(Clone)";
    engine::Ref<engine::GameObject> celebration;
    engine::Ref<engine::Component> homePulse;
    engine::Ref<engine::GameObject> biteSpot;  // hidden once there is nothing left to bite

    bool celebrated() const { return celebrated_; }
    // Share of the burger's own pixels bitten away so far; 0 before eating starts.
    float eatenShare() const;
    // The burger's area in canvas pixels (origin bottom-left), once eating has started.
    engine::Rect burgerArea() const;

    void VisitRefs(engine::RefVisitor& v) override {
        v(paint);
        v(celebration);
        v(homePulse);
        v(biteSpot);
    }

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void MeasureBurger(const engine::GameObject* burger);
    int RemainingPixels() const;
    void Celebrate();

    engine::Rect bounds_{};                 // the burger's pictures in the canvas's pixels
    std::vector<std::uint8_t> burgerMask_;  // over burgerArea(): 1 where the burger's own pictures are opaque
    int startPixels_ = 0;                   // opaque canvas pixels of the burger when eating started
    bool celebrated_ = false;
    bool pressedLastFrame_ = false;
};

}  // namespace panels
