#pragma once

#include <vector>

#include "engine/Object.h"
#include "panels/ItemSelectionPanel.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// One button per bread of the catalogue. An unlocked bread becomes the game manager's bread name (the
// button object's name, which names the bread's picture folder) and leads on to meat shape selection; a
// locked one offers the unlock video.
//
// Scene: `breads` holds the bread buttons in catalogue order, each with a LockUnlockItems and its lock
// overlay; bind each button's click to ItemClicked (the clicked button is the argument).
class BreadSelection : public ItemSelectionPanel {
    ENGINE_COMPONENT(BreadSelection)
  public:
    BreadSelection() { state = core::GameState::BreadSelection; }

    std::vector<engine::Ref<engine::GameObject>> breads;

    void ItemClicked(engine::GameObject* item);

    void VisitRefs(engine::RefVisitor& v) override {
        ItemSelectionPanel::VisitRefs(v);
        v(breads);
    }

  protected:
    void Start() override;
};

}  // namespace panels
