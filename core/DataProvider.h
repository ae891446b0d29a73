#pragma once

#include <string>
#include <vector>

#include "core/LockUnlockItems.h"

// Builds the ten catalogue tables from the store. Items "01" and "02" of every table are unlocked on every
// build; the others keep whatever lock state the store holds.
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

    // True when the item is locked: its stored value is anything but "True" (case-sensitive).
    static bool ValidateItem(const std::string& id, const std::string& name);

  private:
    static std::vector<LockUnlockItems> BuildTable(const std::string& kind, int count);
};
