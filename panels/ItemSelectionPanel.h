#pragma once

#include <string_view>
#include <vector>

#include "core/BasePanel.h"
#include "core/LockUnlockItems.h"
#include "engine/Object.h"
#include "panels/GameServices.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// What the item-selection panels share (breads, meat shapes, the eight ingredient kinds): copying the
// catalogue's lock state onto the item buttons, and unlocking a locked item with a rewarded video.
//
// Each item button is a scene object carrying a LockUnlockItems component (with its lock overlay in
// `lock_image`); the button's object name is the item's display key.
class ItemSelectionPanel : public core::BasePanel {
    ENGINE_COMPONENT(ItemSelectionPanel)
  public:
    // The item of the button clicked last, locked or not; a completed video unlocks this one.
    engine::Ref<core::LockUnlockItems> itemToUnlock;

    // Copies record i into the item of button i and shows its lock overlay exactly while it is locked.
    // An empty slot, a slot past the end of `buttons` or a button without an item is logged and skipped.
    static void applyGameStateOnDecorationList(std::vector<engine::Ref<engine::GameObject>>& buttons,
                                               const std::vector<core::LockUnlockItems>& records);

    // The reward of the unlock video: unlocks itemToUnlock for good and hides its overlay.
    virtual void RewardUser();
    // When no video can be shown: the tapped item's padlock shakes.
    void NoVideoToUnlock();
    // The screen's idle hint points at the item just unlocked from now on.
    void PointHintAtUnlocked();

    void VisitRefs(engine::RefVisitor& v) override { v(itemToUnlock); }

  protected:
    // Makes the clicked button's item the one to unlock and returns it; nullptr (logged) when the button
    // is missing or carries no item.
    core::LockUnlockItems* RecordClickedItem(engine::GameObject* button, Caller handler = {});
    // Offers a rewarded video whose completion calls RewardUser on this panel: through the reward prompt
    // when the scene has one (the child-directed mode), at once otherwise.
    void OfferUnlockVideo(Caller handler = {});

  private:
    void ShowUnlockVideo(Caller handler);
};

}  // namespace panels
