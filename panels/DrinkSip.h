#pragma once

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

// Drinking the drink while the burger is eaten: when eating starts, the canvas lets the chosen drink's own
// picture show through, and every press on the drink takes one sip: the sip sound, and the drink goes
// down one step over its drunk-up glass.
//
// Scene: on the toppings panel, beside the eating canvas; `drinks[i]` and `emptyGlasses[i]` are hidden
// pictures at the same place, the glass drawn under the drink; `burgerName` as for EatenUpCelebration.
class DrinkSip : public engine::Component {
    ENGINE_COMPONENT(DrinkSip)
  public:
    static constexpr int kSips = 4;
    // Share of the drink's picture, from its bottom, below the liquid and up to its top.
    static constexpr float kGlassBottom = 0.0625f;
    static constexpr float kLiquidTop = 0.7f;

    engine::Ref<paint::EatingPaint> paint;
    std::string burgerName = "sandwich(Clone)";
    std::vector<engine::Ref<engine::GameObject>> drinks;
    std::vector<engine::Ref<engine::GameObject>> emptyGlasses;

    // Sips left of the drink on the table; 0 when there is none or it is drunk up.
    int sipsLeft() const { return sipsLeft_; }
    // The drink being drunk, once eating has started.
    engine::GameObject* drink() const { return drink_; }

    void VisitRefs(engine::RefVisitor& v) override {
        v(paint);
        v(drinks);
        v(emptyGlasses);
    }

  protected:
    void Update() override;

  private:
    bool PutDrinkOnTop();
    void Sip();
    void ShowLevel(float share);

    bool started_ = false;
    int sipsLeft_ = 0;
    engine::GameObject* drink_ = nullptr;
    engine::GameObject* emptyGlass_ = nullptr;
    engine::Rect screenArea_{};  // the drink on screen, origin bottom-left
    float fullHeight_ = 0;
    engine::Vec3 fullPosition_{};
};

}  // namespace panels
