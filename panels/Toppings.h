#pragma once

#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/render/Texture2D.h"
#include "paint/EatingPaint.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// The last screen of a burger. It shows a copy of the finished burger, cycles a drink and an add-on, and
// on next takes a snapshot of the screen without the on-screen controls and ads, hands it to the eating
// canvas and leaves the player with the picture, which every press now bites away.
//
// Scene: a UIPanel on the panel's own object (its view size is the snapshot size); a direct child "adons"
// holding the add-on pictures; drinks and adons with four pictures each (hidden); the canvas object with
// an EatingPaint (disabled) and a MeshRenderer. GameManager.sandwich must hold the burger named
// "sandwich" when the panel starts. Bind DrinkBtnClicked, AdonBtnClicked, NextBtnClicked, HomeBtnClicked,
// RateUsBtnClicked and PrevBtnClicked; set storeBundleIdentifier from the build settings.
class Toppings : public core::BasePanel {
    ENGINE_COMPONENT(Toppings)
  public:
    // Both cycles go through this many pictures, whatever the arrays hold.
    static constexpr int kChoices = 4;
    static constexpr double kEatingDelaySeconds = 0.1;
    // The canvas object's height in world units; its width follows the snapshot's aspect ratio.
    static constexpr float kCanvasScale = 1024;

    Toppings() { state = core::GameState::Toppings; }

    engine::TexturePtr tex;  // the snapshot of the last capture
    int drinkIndex = 0;      // the drink shown by the next tap
    int adonIndex = 0;
    engine::Ref<engine::GameObject> drinkBtn;
    engine::Ref<engine::GameObject> adonBtn;
    std::vector<engine::Ref<engine::GameObject>> drinks;
    std::vector<engine::Ref<engine::GameObject>> adons;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> finalBtn;                      // shown once eating starts
    std::vector<engine::Ref<engine::GameObject>> thingsToTurnOff;  // kept out of the snapshot
    engine::Ref<paint::EatingPaint> mpaint;
    std::string storeBundleIdentifier;

    void DrinkBtnClicked();
    void AdonBtnClicked();
    void NextBtnClicked();
    void HomeBtnClicked();
    void RateUsBtnClicked();
    void PrevBtnClicked();

    void VisitRefs(engine::RefVisitor& v) override;

  protected:
    void Start() override;
    // A panel hidden before its snapshot was read puts the ads it took off the screen back.
    void OnDisable() override;

  private:
    void StartTakingImage();
    // No cross-fade over the screen and no layer of the burger still landing.
    bool BurgerAtRest() const;
    engine::Routine CaptureScreenshot();
    engine::Routine StartEatingAfterDelay();
    void StartEating();
    void ShowAd();
    void RestoreAdPlacements();

    bool adPlacementsHidden_ = false;  // between the tap on next and the read of the frame
    bool breakTaken_ = false;          // the burger's one interstitial break
};

}  // namespace panels
