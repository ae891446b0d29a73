/*
 * Checks how the item tables are built from the catalogue's kinds and how the stored unlock texts
 * decide which items are locked. Expected sizes and default unlocks come from the catalogue
 * itself, and stored keys have the form id, underscore, kind, as in "05_salad". Items are numbered
 * from 1, so id 05 sits at index 4. Tables are snapshots: SaveData writes the store and changes
 * the object it is called on, and other records show the unlock only when a table is built again.
 * Tests that switch PlayerPrefs to a store on disk switch it back to the fixture's store before
 * they end.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "CoreFixture.h"
#include "core/Catalogue.h"
#include "core/DataProvider.h"
#include "core/GameManager.h"
#include "tests/support/TempFolder.h"

using namespace core;

namespace {

using Table = std::vector<LockUnlockItems>;

// A catalogue table as the tests expect it: its kind word, count and default unlocks.
struct TableCase {
    std::string kind;
    int count;
    int unlocked;
};

// Built on the first call and then shared by the tests. Each kind is copied into a std::string so
// that the tests can join it into keys and messages.
const std::vector<TableCase>& Tables() {
    static const std::vector<TableCase> tables = [] {
        std::vector<TableCase> cases;
        for (const CatalogueKind& kind : catalogue::Kinds()) {
            cases.push_back({std::string(kind.kind), kind.count, kind.unlocked});
        }
        return cases;
    }();
    return tables;
}

// Pads to at least two digits, so 3 gives "03" and 12 gives "12". The result has to match the ids
// in the tables and the first part of the stored keys exactly.
std::string Id(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The size is asserted first because the loop indexes up to count - 1. A failed ASSERT leaves this
// helper only; the calling test goes on with its next step.
void ExpectFreshTable(const Table& table, const TableCase& c) {
    ASSERT_EQ(table.size(), static_cast<std::size_t>(c.count)) << c.kind;
    for (int n = 1; n <= c.count; ++n) {
        const LockUnlockItems& item = table[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE(c.kind + " " + Id(n));
        EXPECT_EQ(item.id, Id(n));
        EXPECT_EQ(item.name, c.kind);
        EXPECT_EQ(item.imageName, Id(n));
        EXPECT_EQ(item.coinPrice, 0);
        // With two default unlocks, n = 2 gives false and n = 3 gives true, so the locked items
        // start right after the defaults.
        EXPECT_EQ(item.isLocked, n > c.unlocked);
        EXPECT_FALSE(item.lock_image);
    }
}

class Catalogue : public coretest::CoreFixture {};

TEST_F(Catalogue, TheGameUnlocksTheFirstTwoOfEveryTable) {
    // Without this check an empty catalogue would let the loop below pass without testing
    // anything.
    ASSERT_FALSE(Tables().empty());
    for (const TableCase& c : Tables()) {
        EXPECT_EQ(c.unlocked, 2) << c.kind;
        EXPECT_GT(c.count, c.unlocked) << c.kind;
    }
}

// The getters and lists named before the tables came from the catalogue stay each its kind's table.
TEST_F(Catalogue, EveryNamedGetterAndListIsItsKindsTable) {
    // Pairs a static build function with a pointer to the GameManager member that should hold the
    // same kind, so one loop can check both.
    struct Named {
        Table (*build)();
        Table GameManager::*list;
        const char* kind;
    };
    const Named named[] = {
        {DataProvider::GetBreadsData, &GameManager::breadsList, "bread"},
        {DataProvider::GetMeatShapeData, &GameManager::shapesList, "shape"},
        {DataProvider::GetMeatData, &GameManager::meatList, "meat"},
        {DataProvider::GetSaladData, &GameManager::saladList, "salad"},
        {DataProvider::GetOlivesData, &GameManager::olivesList, "olive"},
        {DataProvider::GetSaucesData, &GameManager::sauceList, "sauce"},
        {DataProvider::GetCheeseData, &GameManager::cheeseList, "cheese"},
        {DataProvider::GetCucumberData, &GameManager::cucumberList, "cucumber"},
        {DataProvider::GetOnionData, &GameManager::onionList, "onion"},
        {DataProvider::GetVegtableData, &GameManager::vegList, "veg"},
    };
    // This manager is a plain local outside the scene, so the test calls GetData itself to fill
    // the lists.
    GameManager manager;
    manager.GetData();
    for (const Named& n : named) {
        SCOPED_TRACE(n.kind);
        const CatalogueKind* table = catalogue::Find(n.kind);
        ASSERT_TRUE(table);
        // Comparing addresses shows that Table returns the named member itself. Comparing contents
        // would also accept an equal copy.
        EXPECT_EQ(&manager.Table(n.kind), &(manager.*n.list));
        const Table built = n.build();
        // Asserted before front() is called, which must not be used on an empty vector.
        ASSERT_EQ(built.size(), static_cast<std::size_t>(table->count));
        EXPECT_EQ(built.front().name, n.kind);
        EXPECT_EQ((manager.*n.list).size(), built.size());
    }
}

TEST_F(Catalogue, FreshInstallGetDataFillsEveryTableAndStoresExactlyTheDefaultUnlocks) {
    GameManager manager;
    // Flushes are compared as a difference, so any made before this point do not count. One flush
    // per table is expected, not one per unlocked item.
    int flushesBefore = store.flushCount();
    manager.GetData();
    EXPECT_EQ(store.flushCount() - flushesBefore, static_cast<int>(Tables().size()));

    int storedKeys = 0;
    int defaultUnlocks = 0;
    for (const TableCase& c : Tables()) {
        defaultUnlocks += c.unlocked;
        ExpectFreshTable(manager.Table(c.kind), c);
        // Looks up the key of each item, not just the defaults. A stored "03_" key fails the
        // EXPECT_LE when two are unlocked, and a missing "02_" key makes the final total too
        // small; together the two checks leave exactly the default set.
        for (int n = 1; n <= c.count; ++n) {
            std::string key = Id(n) + "_" + c.kind;
            if (store.HasKey(key)) {
                ++storedKeys;
                EXPECT_EQ(store.GetString(key), "True") << key;
                EXPECT_LE(n, c.unlocked) << key;
            }
        }
    }
    EXPECT_EQ(storedKeys, defaultUnlocks);
}

TEST_F(Catalogue, EveryBuildRewritesTheTwoDefaultUnlocksWhateverTheStoreHeld) {
    for (const TableCase& c : Tables()) {
        // The two defaults start out wrong in different ways, one with another text and one with
        // no key at all. A single build has to repair both with one flush.
        store.SetString("01_" + c.kind, "false");
        store.DeleteKey("02_" + c.kind);
        int flushesBefore = store.flushCount();
        Table table = DataProvider::GetData(c.kind);
        EXPECT_EQ(store.flushCount() - flushesBefore, 1) << c.kind;
        ExpectFreshTable(table, c);
        EXPECT_EQ(store.GetString("01_" + c.kind), "True");
        EXPECT_EQ(store.GetString("02_" + c.kind), "True");
    }
}

TEST_F(Catalogue, OnlyTheExactTextTrueUnlocks) {
    struct Case {
        const char* stored;  // nullptr: no key
        bool locked;
    };
    // Item 03 is used because a build rewrites 01 and 02 to "True", which would hide the text
    // under test. The cases vary letter case, a trailing space and a number, and each of them has
    // to stay locked.
    const Case cases[] = {
        {nullptr, true}, {"True", false}, {"true", true}, {"TRUE", true},
        {"", true},      {"True ", true}, {"1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no key)");
        if (c.stored) {
            store.SetString("03_cheese", c.stored);
        } else {
            // Removes the key so that this case does not depend on what an earlier case stored.
            store.DeleteKey("03_cheese");
        }
        EXPECT_EQ(DataProvider::ValidateItem("03", "cheese"), c.locked);
        // Index 2 is id 03. Asking both ValidateItem and a whole build shows that the two paths
        // read the stored text alike.
        EXPECT_EQ(DataProvider::GetCheeseData()[2].isLocked, c.locked);
    }
}

// An item button as a selection panel holds it: the item component and its lock picture.
struct ItemButton {
    // Both pointers refer to objects made through the world and own nothing. lockImage is null
    // when the button was made without a picture.
    LockUnlockItems* item;
    engine::GameObject* lockImage;
};

// The lock becomes a child of the button and is also set as the item's lock_image. Without it,
// lock_image is left as the component started.
ItemButton MakeItemButton(engine::World& world, bool withLockImage) {
    engine::GameObject* button = world.CreateObject("item");
    auto* item = button->AddComponent<LockUnlockItems>();
    engine::GameObject* lock = nullptr;
    if (withLockImage) {
        lock = world.CreateObject("lock", button);
        item->lock_image = lock;
    }
    return {item, lock};
}

TEST_F(Catalogue, UnlockingAButtonHidesItsLockAtOnceAndSurvivesARebuildAfterReopeningTheStore) {
    test_support::TempFolder folder("core-catalogue");
    const std::filesystem::path path = folder.path() / "prefs.db";
    {
        // The inner block limits the life of this store: it is destroyed at the closing brace,
        // before the same path is opened again. What the second half reads must therefore have
        // come from the file.
        engine::PrefsStore fileStore(path);
        engine::PlayerPrefs::Use(&fileStore);
        Table salads = DataProvider::GetSaladData();
        ItemButton button = MakeItemButton(world, true);
        // Index 4 is id 05, beyond the two default unlocks, so it starts locked in a new store.
        button.item->makeClone(salads[4]);
        button.item->applyUIChanges();
        EXPECT_TRUE(button.item->isLocked);
        EXPECT_TRUE(button.lockImage->activeSelf());

        int flushesBefore = fileStore.flushCount();
        // The lock picture is checked right after this call, with no further applyUIChanges, so
        // SaveData has to update the picture too.
        button.item->SaveData();
        EXPECT_EQ(fileStore.flushCount() - flushesBefore, 1);
        EXPECT_EQ(fileStore.GetString("05_salad"), "True");
        EXPECT_FALSE(button.item->isLocked);
        EXPECT_FALSE(button.lockImage->activeSelf());
        // The table record is a separate copy; it changes with the next build only.
        EXPECT_TRUE(salads[4].isLocked);
    }
    engine::PrefsStore reopened(path);
    // PlayerPrefs has to be pointed at the new store before the next build, because the store it
    // used until now ended with the block above.
    engine::PlayerPrefs::Use(&reopened);
    Table salads = DataProvider::GetSaladData();
    EXPECT_FALSE(salads[4].isLocked);
    // The neighbour, id 06, is still locked, so the unlock was stored for one item and not for the
    // whole kind.
    EXPECT_TRUE(salads[5].isLocked);
    ItemButton again = MakeItemButton(world, true);
    again.item->makeClone(salads[4]);
    again.item->applyUIChanges();
    EXPECT_FALSE(again.lockImage->activeSelf());
    // reopened is a local, so the global pointer goes back to the fixture's store before it is
    // destroyed.
    engine::PlayerPrefs::Use(&store);
}

TEST_F(Catalogue, MakeCloneCopiesTheRecordButKeepsTheButtonsLockPicture) {
    ItemButton button = MakeItemButton(world, true);
    // The price of 3 differs from the 0 of the built tables, which shows that the field is really
    // copied. The record is given no lock picture, so copying that field as well would lose the
    // button's own.
    LockUnlockItems record("07", "onion", "07", 3, true);
    button.item->makeClone(record);
    EXPECT_EQ(button.item->id, "07");
    EXPECT_EQ(button.item->name, "onion");
    EXPECT_EQ(button.item->imageName, "07");
    EXPECT_EQ(button.item->coinPrice, 3);
    EXPECT_TRUE(button.item->isLocked);
    EXPECT_EQ(button.item->lock_image.get(), button.lockImage);
}

TEST_F(Catalogue, ApplyUIChangesReadsTheStoreEvenWithoutALockPicture) {
    ItemButton button = MakeItemButton(world, false);
    // The record says unlocked but the store has no "04_veg" key, so the first applyUIChanges has
    // to turn isLocked to true. The store wins over the copied value, and having no picture must
    // not skip that read.
    button.item->makeClone(LockUnlockItems("04", "veg", "04", 0, false));
    button.item->applyUIChanges();
    EXPECT_TRUE(button.item->isLocked);
    store.SetString("04_veg", "True");
    button.item->applyUIChanges();
    EXPECT_FALSE(button.item->isLocked);
}

TEST_F(Catalogue, BaseItemSaveDataUnlocksAndFlushes) {
    // Uses the base class directly, with no scene object, to show that saving needs neither a
    // button nor a lock picture.
    BaseItem item("03", "bread", "03", 0, true);
    int flushesBefore = store.flushCount();
    item.SaveData();
    EXPECT_FALSE(item.isLocked);
    EXPECT_EQ(store.GetString("03_bread"), "True");
    EXPECT_EQ(store.flushCount() - flushesBefore, 1);
    EXPECT_FALSE(DataProvider::ValidateItem("03", "bread"));
}

namespace newitem {
#include "NewItemCatalogue.inc"
}  // namespace newitem

TEST_F(Catalogue, AVariantAddedToTheCatalogueFileBecomesALockedItemAfterTheOthers) {
    const CatalogueKind* game = catalogue::Find("sauce");
    // Searches by the kind member through a projection and returns an iterator, which is compared
    // with the end before it is dereferenced.
    auto added = std::ranges::find(newitem::kNewItemKinds, std::string_view("sauce"), &CatalogueKind::kind);
    ASSERT_TRUE(game);
    ASSERT_NE(added, std::end(newitem::kNewItemKinds));
    // The added row may differ from the game's only by one more item; the unlock count, tab
    // picture and layer values have to stay equal.
    EXPECT_EQ(added->count, game->count + 1);
    EXPECT_EQ(added->unlocked, game->unlocked);
    EXPECT_EQ(added->tabPicture, game->tabPicture);
    EXPECT_EQ(added->layer.lift, game->layer.lift);
    EXPECT_EQ(added->layer.scale, game->layer.scale);
    EXPECT_EQ(added->layer.perBread, game->layer.perBread);

    Table before = DataProvider::GetSaucesData();
    Table after = DataProvider::BuildTable(*added);
    ASSERT_EQ(after.size(), before.size() + 1);
    // Item by item, the longer table must begin with the game's table, because an id that moved
    // would attach a player's stored unlock to another item.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].isLocked, before[i].isLocked);
    }
    const LockUnlockItems& item = after.back();
    const std::string id = Id(added->count);
    EXPECT_EQ(item.id, id);
    EXPECT_EQ(item.name, "sauce");
    EXPECT_EQ(item.imageName, id);
    EXPECT_TRUE(item.isLocked);
    // Building stores the default unlocks only, so the new item is locked because its key is
    // absent, not because a locked text was written.
    EXPECT_FALSE(store.HasKey(id + "_sauce"));

    // item is a const reference into the table, so a copy is saved. The rebuild below can learn of
    // the unlock only through the store.
    LockUnlockItems unlocked = item;
    unlocked.SaveData();
    EXPECT_FALSE(DataProvider::BuildTable(*added).back().isLocked);
    // The other tables are the game's.
    for (const CatalogueKind& other : newitem::kNewItemKinds) {
        if (other.kind != "sauce") {
            ASSERT_TRUE(catalogue::Find(other.kind)) << other.kind;
            EXPECT_EQ(other.count, catalogue::Find(other.kind)->count) << other.kind;
        }
    }
}

}  // namespace
