#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Catalogue.h"
#include "core/LockUnlockItems.h"

namespace core {

// Builds the catalogue's tables with their lock states from the store. The first items of every table (its
// `unlocked` count, "01" and "02" in the game) are unlocked on every build; the others keep whatever lock
// state the store holds. The named getters are the game's tables by kind word.
class DataProvider {
  public:
    DataProvider() = delete;

    static std::vector<LockUnlockItems> GetBreadsData();
    static std::vector<LockUnlockItems> GetMeatShapeData();
    static std::vector<LockUnlockItems> GetMeatData();
    static std::vector<LockUnlockItems> GetSaladData();
    static std::vector<LockUnlockItems> GetOlivesData();
    static std::vector<LockUnlockItems> GetSaucesData();
    static std::vector<LockUnlockItems> GetCheeseData();
    static std::vector<LockUnlockItems> GetCucumberData();
    static std::vector<LockUnlockItems> GetOnionData();
    static std::vector<LockUnlockItems> GetVegtableData();

    // The table of a kind word of the game's catalogue.
    static std::vector<LockUnlockItems> GetData(std::string_view kind);
    // Any catalogue's table, stored unlocks first; flushes the store once.
    static std::vector<LockUnlockItems> BuildTable(const CatalogueKind& table);

    // True when the item is locked: its stored value is anything but "True" (case-sensitive).
    static bool ValidateItem(const std::string& id, const std::string& name);
};

}  // namespace core
