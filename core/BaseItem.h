#pragma once

#include <string>

#include "engine/Component.h"

namespace core {

// One catalogue item: a plain record in the tables and a component on the item buttons.
class BaseItem : public engine::Component {
    ENGINE_COMPONENT(BaseItem)
  public:
    BaseItem() = default;
    BaseItem(std::string id, std::string name, std::string imageName, int coinPrice, bool isLocked);

    std::string id;         // "01", "02", ... within its table
    std::string name;       // the table's kind word, e.g. "bread"
    std::string imageName;  // equal to id
    int coinPrice = 0;
    bool isLocked = false;

    // The store key of this item's lock state: id + "_" + name.
    std::string LockKey() const { return id + "_" + name; }

    // Unlocks the item for good: stores "True" under its key and flushes the store.
    virtual void SaveData();
};

}  // namespace core
