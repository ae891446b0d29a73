#include "core/DataProvider.h"

#include <cstdio>

#include "engine/PrefsStore.h"

namespace {

std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

std::vector<LockUnlockItems> DataProvider::BuildTable(const std::string& kind, int count) {
    engine::PlayerPrefs::SetString("01_" + kind, "True");
    engine::PlayerPrefs::SetString("02_" + kind, "True");
    engine::PlayerPrefs::Save();
    std::vector<LockUnlockItems> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) {
        std::string id = TwoDigits(n);
        bool locked = ValidateItem(id, kind);
        items.emplace_back(id, kind, id, 0, locked);
    }
    return items;
}

bool DataProvider::ValidateItem(const std::string& id, const std::string& name) {
    return engine::PlayerPrefs::GetString(id + "_" + name, "false") != "True";
}

std::vector<LockUnlockItems> DataProvider::GetBreadsData() {
    return BuildTable("bread", 4);
}
std::vector<LockUnlockItems> DataProvider::GetMeatShapeData() {
    return BuildTable("shape", 4);
}
std::vector<LockUnlockItems> DataProvider::GetMeatData() {
    return BuildTable("meat", 8);
}
std::vector<LockUnlockItems> DataProvider::GetSaladData() {
    return BuildTable("salad", 11);
}
std::vector<LockUnlockItems> DataProvider::GetOlivesData() {
    return BuildTable("olive", 11);
}
std::vector<LockUnlockItems> DataProvider::GetSaucesData() {
    return BuildTable("sauce", 9);
}
std::vector<LockUnlockItems> DataProvider::GetCheeseData() {
    return BuildTable("cheese", 9);
}
std::vector<LockUnlockItems> DataProvider::GetCucumberData() {
    return BuildTable("cucumber", 9);
}
std::vector<LockUnlockItems> DataProvider::GetOnionData() {
    return BuildTable("onion", 11);
}
std::vector<LockUnlockItems> DataProvider::GetVegtableData() {
    return BuildTable("veg", 8);
}
