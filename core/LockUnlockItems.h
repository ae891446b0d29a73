#pragma once

#include "core/BaseItem.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace core {

// A catalogue item with the lock picture of its button. Table records leave lock_image unset.
class LockUnlockItems : public BaseItem {
    ENGINE_COMPONENT(LockUnlockItems)
  public:
    LockUnlockItems() = default;
    LockUnlockItems(std::string id, std::string name, std::string imageName, int coinPrice, bool isLocked);

    engine::Ref<engine::GameObject> lock_image;

    // Copies the record fields of `source`; lock_image stays as it is.
    void makeClone(const LockUnlockItems& source);
    // Reads the lock state from the store and shows the lock picture only while locked.
    void applyUIChanges();
    // Unlocks the item and hides its lock picture at once.
    void SaveData() override;

    void VisitRefs(engine::RefVisitor& v) override { v(lock_image); }
};

}  // namespace core
