/*
 * Tests how `QLGame` keeps its first-run mark and its two flags in the preference store.
 * `Instance` writes the mark if it is absent, and the flag getters and setters go to the store on
 * each call. `IsGameInitialized` is static, so the fixture resets it around every test along with
 * the installed store.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/PrefsStore.h"
#include "mediation/QLConstants.h"
#include "mediation/QLGame.h"

using namespace mediation;

namespace {

// Each test is a fresh run of the process over its own store.
class QLGameTest : public ::testing::Test {
  protected:
    QLGameTest() {
        engine::PlayerPrefs::Use(&store);
        QLGame::IsGameInitialized = false;
    }
    ~QLGameTest() override {
        QLGame::IsGameInitialized = false;
        engine::PlayerPrefs::Use(nullptr);
    }
    engine::PrefsStore store{""};
};

TEST_F(QLGameTest, FirstRunMarksTheStoreOnce) {
    QLGame::Instance();
    EXPECT_EQ(store.GetInt("prefsSet", -1), 1);
    EXPECT_TRUE(QLGame::IsGameInitialized);
}

TEST_F(QLGameTest, LaterRunLeavesTheStoreAndTheFlagAlone) {
    // 7 differs from the 1 that a first run writes, so an overwrite by either `Instance` call
    // would show.
    store.SetInt("prefsSet", 7);
    QLGame::Instance();
    QLGame::Instance();
    EXPECT_EQ(store.GetInt("prefsSet", -1), 7);
    EXPECT_FALSE(QLGame::IsGameInitialized);
}

TEST_F(QLGameTest, FlagsReadTheStoreOnEveryAccess) {
    struct Case {
        const char* key;
        // A pointer to the getter lets one loop check both flags.
        bool (QLGame::*get)() const;
        std::optional<int> stored;
        bool expected;
        int storedAfterRead;
    };
    // Only a stored 1 reads as true; 0, 2 and -1 all read as false and stay as they are. Reading
    // an absent key writes its default back: 1 for sound, 0 for the rate flag.
    const Case cases[] = {
        {"soundEnabled", &QLGame::soundEnabled, std::nullopt, true, 1},
        {"soundEnabled", &QLGame::soundEnabled, 0, false, 0},
        {"soundEnabled", &QLGame::soundEnabled, 1, true, 1},
        {"soundEnabled", &QLGame::soundEnabled, 2, false, 2},
        {"rateClicked", &QLGame::rateClicked, std::nullopt, false, 0},
        {"rateClicked", &QLGame::rateClicked, 1, true, 1},
        {"rateClicked", &QLGame::rateClicked, -1, false, -1},
    };
    QLGame& game = QLGame::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored " + (c.stored ? std::to_string(*c.stored) : "none"));
        // The rows share one store, so a value left by the previous row must go before the absent
        // case can be tested.
        store.DeleteKey(c.key);
        if (c.stored) {
            store.SetInt(c.key, *c.stored);
        }
        EXPECT_EQ((game.*c.get)(), c.expected);
        // -99 is no expected value in the table, so a key that was never written back cannot pass.
        EXPECT_EQ(store.GetInt(c.key, -99), c.storedAfterRead);
    }
}

TEST_F(QLGameTest, SettersWriteOneOrZeroAndAreSeenAtOnce) {
    QLGame& game = QLGame::Instance();
    game.SetSoundEnabled(false);
    EXPECT_EQ(store.GetInt("soundEnabled", -1), 0);
    EXPECT_FALSE(game.soundEnabled());
    game.SetRateClicked(true);
    EXPECT_EQ(store.GetInt("rateClicked", -1), 1);
    // Another writer of the store is seen on the next read: nothing is cached.
    store.SetInt("rateClicked", 0);
    EXPECT_FALSE(game.rateClicked());
}

// Compares the constants with each other, so the shared texts may be reworded but must not drift
// apart.
TEST(QLConstantsTest, PriorityEventsShareTheTemplateTexts) {
    EXPECT_EQ(QLConstants::INTERSTITIALPRIORITYFETCHED, QLConstants::INTERSTITIALTEMPLATEDFETCHED);
    EXPECT_EQ(QLConstants::REWARDEDVIDEOPRIORITYFETCHED, QLConstants::REWARDEDVIDEOTEMPLATEDFETCHED);
    EXPECT_EQ(QLConstants::HIDDEN, "HIDDEN");
}

}  // namespace
