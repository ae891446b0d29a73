/*
 * Keeps an item's lock flag and lock picture in step with the store, which SaveData updates before
 * refreshing both.
 */
#include "core/LockUnlockItems.h"

#include "core/DataProvider.h"
#include "engine/GameObject.h"

namespace core {

LockUnlockItems::LockUnlockItems(std::string id, std::string name, std::string imageName, int coinPrice,
                                 bool isLocked)
    : BaseItem(std::move(id), std::move(name), std::move(imageName), coinPrice, isLocked) {}

void LockUnlockItems::makeClone(const LockUnlockItems& source) {
    id = source.id;
    name = source.name;
    imageName = source.imageName;
    coinPrice = source.coinPrice;
    isLocked = source.isLocked;
}

// The store's answer overwrites isLocked, so a value copied by makeClone lasts only until this
// runs.
void LockUnlockItems::applyUIChanges() {
    isLocked = DataProvider::ValidateItem(id, name);
    if (lock_image) {
        lock_image->SetActive(isLocked);
    }
}

void LockUnlockItems::SaveData() {
    BaseItem::SaveData();
    applyUIChanges();
}

}  // namespace core
