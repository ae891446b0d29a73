/*
 * Builds catalogue items and records an unlock in PlayerPrefs under the item's key, such as
 * 01_bread.
 */
#include "core/BaseItem.h"

#include "engine/PrefsStore.h"

namespace core {

BaseItem::BaseItem(std::string id, std::string name, std::string imageName, int coinPrice, bool isLocked)
    : id(std::move(id)),
      name(std::move(name)),
      imageName(std::move(imageName)),
      coinPrice(coinPrice),
      isLocked(isLocked) {}

void BaseItem::SaveData() {
    // "True" here means unlocked, the opposite sense of isLocked.
    engine::PlayerPrefs::SetString(LockKey(), "True");
    engine::PlayerPrefs::Save();
    isLocked = false;
}

}  // namespace core
