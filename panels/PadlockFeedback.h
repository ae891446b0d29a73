#pragma once

#include "core/LockUnlockItems.h"

// What a locked item's padlock does beyond showing and hiding, so that a child sees the answer to a tap.
namespace panels {

// The padlock springs open and fades (a copy of it, since the item hides its own at once), with the fanfare.
void OpenPadlock(core::LockUnlockItems* item);
// The padlock shakes "no" with the soft not-yet sound: there is no video to watch now.
void ShakePadlock(core::LockUnlockItems* item);

}  // namespace panels
