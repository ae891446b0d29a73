#pragma once

#include "core/BasePanel.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// The frying screen: four guided taps (pan, oil, stove switch, patty), each enabling the next object's
// click area, then five seconds of cooking before the next button appears with the celebration effect
// and the cross-promotion.
//
// Scene, initial state: panBtn shown and tappable; oilBtn, offBtn and meatBtn shown with their BoxColliders
// disabled and the TweenScale of oilBtn and meatBtn disabled; pan, oil, meat, meatBaked, onBtn, smoke,
// pointer, particles and nextBtn hidden. meatBtn, meat and meatBaked carry a UITexture each (the patty
// pictures are loaded at start). Bind PanClicked, OilClicked, OffBtnClicked, MeatClicked, NextBtnClicked and
// PrevBtnClicked.
class Frying : public core::BasePanel {
    ENGINE_COMPONENT(Frying)
  public:
    static constexpr double kCookingSeconds = 5;

    Frying() { state = core::GameState::Frying; }

    engine::Ref<engine::GameObject> panBtn;
    engine::Ref<engine::GameObject> oilBtn;
    engine::Ref<engine::GameObject> meatBtn;
    engine::Ref<engine::GameObject> pan;
    engine::Ref<engine::GameObject> oil;
    engine::Ref<engine::GameObject> meat;
    engine::Ref<engine::GameObject> meatBaked;
    engine::Ref<engine::GameObject> offBtn;
    engine::Ref<engine::GameObject> onBtn;
    engine::Ref<engine::GameObject> smoke;
    engine::Ref<engine::GameObject> pointer;
    engine::Ref<engine::GameObject> particles;
    engine::Ref<engine::GameObject> nextBtn;

    void PanClicked();
    void OilClicked();
    void OffBtnClicked();
    void MeatClicked();
    void NextBtnClicked();
    void PrevBtnClicked();

    void VisitRefs(engine::RefVisitor& v) override;

    // Game time at which the patty is cooked and the next button appears; negative while not cooking.
    double cookingDoneAt = -1;

  protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowNextBtn();
};

}  // namespace panels
