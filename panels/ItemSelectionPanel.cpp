/*
 * Carries an item from the click to its unlocking. RecordClickedItem stores the clicked item in
 * itemToUnlock, and the later steps read it from there instead of receiving it as an argument.
 * OfferUnlockVideo then goes through the reward prompt or straight to ShowUnlockVideo, which ends
 * in RewardUser or NoVideoToUnlock. The click therefore has to be recorded before a video is
 * offered.
 */
#include "panels/ItemSelectionPanel.h"

#include <string>

#include "engine/Action.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UITexture.h"
#include "panels/GameServices.h"
#include "panels/IdleHint.h"
#include "panels/PadlockFeedback.h"
#include "panels/RewardPrompt.h"

namespace panels {

// Pairs buttons and records by position, so both lists must be in the same order. With three
// buttons and four records the fourth record is logged; with more buttons than records the extra
// buttons stay as they are.
void ItemSelectionPanel::applyGameStateOnDecorationList(std::vector<engine::Ref<engine::GameObject>>& buttons,
                                                        const std::vector<core::LockUnlockItems>& records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i >= buttons.size()) {
            engine::Log::Warning("applyGameStateOnDecorationList: no button for catalogue item " +
                                 records[i].id + "_" + records[i].name + "; it is skipped");
            continue;
        }
        engine::GameObject* button = buttons[i].get();
        if (!button) {
            continue;
        }
        auto* item = button->GetComponent<core::LockUnlockItems>();
        if (!item) {
            engine::Log::Warning("applyGameStateOnDecorationList: button '" + button->name +
                                 "' has no LockUnlockItems; it is skipped");
            continue;
        }
        // The record has to be copied in before the button is redrawn, as applyUIChanges is called
        // on the button's own item.
        item->makeClone(records[i]);
        item->applyUIChanges();
    }
}

void ItemSelectionPanel::RewardUser() {
    // Reads the item when the reward arrives, not when the video was offered, so it unlocks
    // whichever item was recorded last.
    if (!SC_CHECK_LINE(itemToUnlock, engine::LogLevel::Warning,
                       "RewardUser: no item was clicked; nothing is unlocked")) {
        return;
    }
    panels::OpenPadlock(itemToUnlock.get());
    itemToUnlock->SaveData();
    PointHintAtUnlocked();
}

void ItemSelectionPanel::PointHintAtUnlocked() {
    // A panel without an IdleHint component is fine; nothing happens then.
    if (auto* hint = GetComponent<IdleHint>(); hint && itemToUnlock) {
        hint->Prefer(itemToUnlock->gameObject());
    }
}

void ItemSelectionPanel::NoVideoToUnlock() {
    panels::ShakePadlock(itemToUnlock.get());
}

core::LockUnlockItems* ItemSelectionPanel::RecordClickedItem(engine::GameObject* button, Caller handler) {
    if (!SC_CHECK_LINE(button, engine::LogLevel::Warning,
                       handler.name() + ": called without a button; the click is ignored")) {
        return nullptr;
    }
    auto* item = button->GetComponent<core::LockUnlockItems>();
    if (!SC_CHECK_LINE(item, engine::LogLevel::Warning,
                       handler.name() + ": button '" + button->name +
                           "' has no LockUnlockItems; the click is ignored")) {
        return nullptr;
    }
    // Set only after both checks, so an ignored click leaves the earlier item in place.
    itemToUnlock = item;
    return item;
}

void ItemSelectionPanel::OfferUnlockVideo(Caller handler) {
    // For children the video is only ever asked for: the prompt's play button, not the item, starts it.
    if (RewardPrompt* prompt = world().FindObjectOfType<RewardPrompt>()) {
        auto* picture = itemToUnlock ? itemToUnlock->GetComponent<engine::UITexture>() : nullptr;
        // The prompt may run the action after this panel is gone, so the action holds a Ref and
        // tests it instead of capturing a bare pointer.
        engine::Ref<ItemSelectionPanel> self = this;
        prompt->Offer(picture ? picture->mainTexture : nullptr, engine::Action([self, handler] {
                          if (self) {
                              self->ShowUnlockVideo(handler);
                          }
                      }),
                      itemToUnlock ? itemToUnlock->gameObject()->name : std::string("an item"));
        // Without this return the video would also start at once, behind the prompt.
        return;
    }
    ShowUnlockVideo(std::move(handler));
}

void ItemSelectionPanel::ShowUnlockVideo(Caller handler) {
    // RewardUser is virtual, so a panel that overrides it gets its own version called when the
    // video completes.
    panels::ShowRewardedVideo(engine::Action::Bind<&ItemSelectionPanel::RewardUser>(this), std::move(handler),
                              engine::Action::Bind<&ItemSelectionPanel::NoVideoToUnlock>(this));
}

}  // namespace panels
