#pragma once

#include <vector>

#include "engine/Object.h"
#include "panels/ItemSelectionPanel.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// One button per patty shape. At start it hides the cross-promotion, applies the lock states and asks for
// a rate-controlled interstitial. An unlocked shape becomes the game manager's meat name (the button
// object's name, which names the patty pictures) and leads on to frying; a locked one offers the unlock
// video.
//
// Scene: `shapes` holds the shape buttons in catalogue order, each with a LockUnlockItems and its lock
// overlay; bind each button's click to ItemClicked and the back button to PrevBtnClicked.
class MeatSelection : public ItemSelectionPanel {
    ENGINE_COMPONENT(MeatSelection)
  public:
    MeatSelection() { state = core::GameState::MeatSelection; }

    std::vector<engine::Ref<engine::GameObject>> shapes;

    void ItemClicked(engine::GameObject* item);
    void PrevBtnClicked();
    // A rate-controlled interstitial without a completion action.
    void ShowAd();

    void VisitRefs(engine::RefVisitor& v) override {
        ItemSelectionPanel::VisitRefs(v);
        v(shapes);
    }

  protected:
    void Start() override;
};

}  // namespace panels
