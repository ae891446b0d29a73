/*
 * Turns catalogue tables into item records whose lock flag comes from the preference store.
 * GetData finds the table by kind word and passes it to BuildTable, which writes the default
 * unlocks, flushes them and then asks ValidateItem about each item. Building a table therefore
 * changes the store as well as reading it.
 */
#include "core/DataProvider.h"

#include <cstdio>

#include "engine/Assert.h"
#include "engine/PrefsStore.h"

namespace core {

namespace {

// Pads to at least two digits: 1 gives "01", 12 gives "12" and 100 gives "100".
std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

std::vector<LockUnlockItems> DataProvider::BuildTable(const CatalogueKind& table) {
    const std::string kind(table.kind);
    // The key is id, underscore, kind, so the first veg item is "01_veg"; ValidateItem must build
    // the same key. These writes come before the read loop below, so the items come out unlocked
    // even from an empty store.
    for (int n = 1; n <= table.unlocked; ++n) {
        engine::PlayerPrefs::SetString(TwoDigits(n) + "_" + kind, "True");
    }
    engine::PlayerPrefs::Save();
    std::vector<LockUnlockItems> items;
    items.reserve(static_cast<std::size_t>(table.count));
    for (int n = 1; n <= table.count; ++n) {
        std::string id = TwoDigits(n);
        bool locked = ValidateItem(id, kind);
        items.emplace_back(id, kind, id, 0, locked);
    }
    return items;
}

std::vector<LockUnlockItems> DataProvider::GetData(std::string_view kind) {
    const CatalogueKind* table = catalogue::Find(kind);
    SC_ASSERT(table, "the catalogue has no table of this kind");
    return BuildTable(*table);
}

bool DataProvider::ValidateItem(const std::string& id, const std::string& name) {
    // A key that was never stored yields "false", so its item counts as locked.
    return engine::PlayerPrefs::GetString(id + "_" + name, "false") != "True";
}

std::vector<LockUnlockItems> DataProvider::GetBreadsData() {
    return GetData("bread");
}
std::vector<LockUnlockItems> DataProvider::GetMeatShapeData() {
    return GetData("shape");
}
std::vector<LockUnlockItems> DataProvider::GetMeatData() {
    return GetData("meat");
}
std::vector<LockUnlockItems> DataProvider::GetSaladData() {
    return GetData("salad");
}
std::vector<LockUnlockItems> DataProvider::GetOlivesData() {
    return GetData("olive");
}
std::vector<LockUnlockItems> DataProvider::GetSaucesData() {
    return GetData("sauce");
}
std::vector<LockUnlockItems> DataProvider::GetCheeseData() {
    return GetData("cheese");
}
std::vector<LockUnlockItems> DataProvider::GetCucumberData() {
    return GetData("cucumber");
}
std::vector<LockUnlockItems> DataProvider::GetOnionData() {
    return GetData("onion");
}
std::vector<LockUnlockItems> DataProvider::GetVegtableData() {
    return GetData("veg");
}

}  // namespace core
