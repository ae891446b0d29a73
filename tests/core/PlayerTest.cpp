/*
 * Checks how a Player's start, its bonus timestamp and its coin balance pass through the key-value
 * store. StartPlayer adds the component and steps the world once, which runs the start handler;
 * the tests then compare the score field, the stored keys, the log and the number of flushes. The
 * store keeps its contents between starts within a test, so loops that start a player repeatedly
 * clear it and the log first. Clock readings taken around the step bracket the stamp that the
 * handler writes.
 */
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "CoreFixture.h"
#include "core/LocalDateTime.h"
#include "core/Player.h"

using namespace core;

namespace {

using std::chrono::hours;
using std::chrono::seconds;
using std::chrono::system_clock;

// Runs the test under the classic locale, so that a text in another culture's form is known not to parse.
class ClassicLocale {
  public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // no longer be valid once setenv has run.
    ClassicLocale() {
        if (const char* value = std::getenv("LC_ALL")) {
            saved_ = value;
        }
        ::setenv("LC_ALL", "C", 1);
    }
    // A variable that was not set is removed again, not left as an empty string, since the two can
    // mean different things to code that reads it.
    ~ClassicLocale() {
        if (saved_) {
            ::setenv("LC_ALL", saved_->c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }
    // A copy would restore the variable a second time, perhaps while another guard still relies on
    // "C".
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;

  private:
    std::optional<std::string> saved_;
};

// Drops the fraction of a second so that a time can be compared with one read back from text. With
// a raw reading of 10.7 s and a stamp of 10 s, the check that the stamp is not earlier than the
// start would fail.
system_clock::time_point NowSeconds() {
    return std::chrono::floor<seconds>(system_clock::now());
}

class PlayerScene : public coretest::CoreFixture {
  protected:
    // Adds a Player with the scene's starting balance and runs its start handler.
    Player* StartPlayer(int sceneScore = 0) {
        // The score has to be in place before the step, because the start handler runs inside it
        // and stores this value on a first start.
        Player* player = world.CreateObject("Player")->AddComponent<Player>();
        player->score = sceneScore;
        before = NowSeconds();
        world.Step();
        after = NowSeconds();
        return player;
    }

    // The stored bonus time lies within the start of the component.
    void ExpectStampWrittenDuringStart() {
        // A fatal failure here leaves only this helper, and the calling test goes on. The
        // assertion also keeps the empty optional from being dereferenced below.
        auto stamp = LocalDateTime::Parse(store.GetString("VAOpened"));
        ASSERT_TRUE(stamp.has_value()) << store.GetString("VAOpened");
        EXPECT_GE(*stamp, before);
        EXPECT_LE(*stamp, after);
        // The default of -1 tells an absent key from a stored number.
        EXPECT_EQ(store.GetInt("VAIndex", -1), 2);
    }

    // Compares whole messages, since a search for "1" inside the text would also accept "-1".
    bool Logged(const std::string& line) const {
        for (const auto& e : log.entries()) {
            if (e.message == line) {
                return true;
            }
        }
        return false;
    }

    // As a member it covers the whole test body, including the handlers run by StartPlayer.
    ClassicLocale classic;
    // Set by StartPlayer. A test that triggers the write itself has to take both readings again
    // around its own call.
    system_clock::time_point before, after;
};

TEST(LocalDateTime, WholeSecondsSurviveTheTextAndOtherTextsAreRejected) {
    ClassicLocale classic;
    auto now = NowSeconds();
    auto parsed = LocalDateTime::Parse(LocalDateTime::Format(now));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, now);
    // The third text is a date and time with more words behind it, so a parser that accepts a
    // valid beginning and ignores the rest fails here.
    for (const char* text : {"", "garbage", "12/23/2026 15:59:43 and more", "23.12.2026 15:59:43"}) {
        EXPECT_FALSE(LocalDateTime::Parse(text).has_value()) << text;
    }
}

TEST_F(PlayerScene, FreshInstallStoresTheSceneBalanceAndTheStartTime) {
    // A balance of 0 must be stored like any other; the default of -1 below shows that the key was
    // really written.
    for (int sceneScore : {0, 50}) {
        SCOPED_TRACE(sceneScore);
        store.DeleteAll();
        log.Clear();
        int flushesBefore = store.flushCount();
        StartPlayer(sceneScore);
        EXPECT_EQ(store.GetString("IsPlayerScoreSet"), "True");
        EXPECT_EQ(store.GetInt("PlayerScore", -1), sceneScore);
        ExpectStampWrittenDuringStart();
        EXPECT_TRUE(Logged("0"));
        // The counter runs on across the cases, so the difference is what counts. It is a lower
        // bound: more flushes are allowed.
        EXPECT_GE(store.flushCount() - flushesBefore, 2);
    }
}

// With the flag already "True", the stored 12 wins over the scene's 99, and the start must not
// write 99 back.
TEST_F(PlayerScene, ALaterStartLoadsTheStoredBalanceOverTheScenesValue) {
    store.SetString("IsPlayerScoreSet", "True");
    store.SetInt("PlayerScore", 12);
    Player* player = StartPlayer(99);
    EXPECT_EQ(player->score, 12);
    EXPECT_EQ(store.GetInt("PlayerScore"), 12);
}

TEST_F(PlayerScene, TheBonusResetsOnlyOnceAWholeDayHasPassed) {
    struct Case {
        int hoursAgo;
        const char* logged;
        bool reset;
    };
    // The logged number is the count of whole days, cut toward zero: 49 hours give 2, and -30
    // hours are -1.25 days and give -1, where rounding down would give -2. A stamp in the future
    // never resets the bonus.
    const Case cases[] = {
        {23, "0", false}, {25, "1", true}, {49, "2", true}, {-5, "0", false}, {-30, "-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoursAgo);
        store.DeleteAll();
        log.Clear();
        // Marks the balance as stored, so that this counts as a later start.
        store.SetString("IsPlayerScoreSet", "True");
        std::string old = LocalDateTime::Format(NowSeconds() - hours(c.hoursAgo));
        store.SetString("VAOpened", old);
        StartPlayer();
        EXPECT_TRUE(Logged(c.logged));
        if (c.reset) {
            ExpectStampWrittenDuringStart();
        } else {
            // When no day has passed the old text stays exactly as it was, and VAIndex, absent
            // since DeleteAll, is not created.
            EXPECT_EQ(store.GetString("VAOpened"), old);
            EXPECT_FALSE(store.HasKey("VAIndex"));
        }
    }
}

// The start warns, replaces the stamp and continues. The day count it then logs is 0, because the
// new stamp is only moments old.
TEST_F(PlayerScene, AStampThatNoLongerParsesCountsAsDueAndTheStartCarriesOn) {
    for (const char* unreadable : {"garbage", "23.12.2026 15:59:43", ""}) {
        SCOPED_TRACE(unreadable);
        store.DeleteAll();
        log.Clear();
        store.SetString("VAOpened", unreadable);
        int flushesBefore = store.flushCount();
        StartPlayer(7);
        EXPECT_TRUE(log.Contains("cannot be read", engine::LogLevel::Warning));
        ExpectStampWrittenDuringStart();
        EXPECT_TRUE(Logged("0")) << "the bonus check after the timestamp step must still run";
        EXPECT_EQ(store.GetInt("PlayerScore"), 7);
        // The fresh stamp is flushed, not left for someone else's flush.
        EXPECT_GE(store.flushCount() - flushesBefore, 3);
    }
}

TEST_F(PlayerScene, IsBonusReadyWritesWithoutFlushing) {
    Player* player = StartPlayer();
    // StartPlayer has already written a fresh stamp and VAIndex. Ageing the one and deleting the
    // other proves that the values checked below come from IsBonusReady.
    store.SetString("VAOpened", LocalDateTime::Format(NowSeconds() - hours(30)));
    store.DeleteKey("VAIndex");
    int flushesBefore = store.flushCount();
    before = NowSeconds();
    player->IsBonusReady();
    after = NowSeconds();
    ExpectStampWrittenDuringStart();
    EXPECT_EQ(store.flushCount(), flushesBefore);
}

TEST_F(PlayerScene, DeductingCoinsNeedsTheWholeAmount) {
    struct Case {
        int balance;
        int value;
        bool taken;
        int after;
    };
    // A negative value adds: 3 - -2 gives 5. The last two rows cover overflow: INT_MIN - INT_MAX
    // cannot be computed in an int, so the deduction is refused, and INT_MAX - -1 stays at INT_MAX
    // yet counts as taken.
    const Case cases[] = {
        {5, 5, true, 0},
        {4, 5, false, 4},
        {10, 3, true, 7},
        {0, 1, false, 0},
        {3, -2, true, 5},
        {INT_MIN, INT_MAX, false, INT_MIN},
        {INT_MAX, -1, true, INT_MAX},
    };
    Player* player = StartPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.value));
        player->SetPlayerScore(c.balance);
        // Read after SetPlayerScore, so that a flush made by the setup is not counted. A refused
        // deduction must not flush at all.
        int flushesBefore = store.flushCount();
        EXPECT_EQ(player->DeductPlayerCoins(c.value), c.taken);
        EXPECT_EQ(player->score, c.after);
        EXPECT_EQ(player->GetPlayerScore(), c.after);
        EXPECT_EQ(store.flushCount() - flushesBefore, c.taken ? 1 : 0);
    }
}

TEST_F(PlayerScene, UpdatingTheBalanceAddsAndStores) {
    struct Case {
        int balance;
        int value;
        int after;
    };
    // Sums outside the range of int stop at its ends: INT_MAX + 1 stays INT_MAX, and INT_MIN - 1
    // stays INT_MIN.
    const Case cases[] = {{10, -3, 7}, {0, 25, 25}, {INT_MAX, 1, INT_MAX}, {INT_MIN, -1, INT_MIN}};
    Player* player = StartPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.value));
        player->SetPlayerScore(c.balance);
        int flushesBefore = store.flushCount();
        player->UpdatePlayerScore(c.value);
        EXPECT_EQ(player->score, c.after);
        EXPECT_EQ(store.GetInt("PlayerScore"), c.after);
        EXPECT_EQ(store.flushCount() - flushesBefore, 1);
    }
}

TEST_F(PlayerScene, GetPlayerScoreReadsTheStoreNotTheField) {
    Player* player = StartPlayer(20);
    // The field and the store now differ, 3 against 20, so the result shows which of them is read.
    player->score = 3;
    EXPECT_EQ(player->GetPlayerScore(), 20);
    store.SetInt("PlayerScore", 8);
    EXPECT_EQ(player->GetPlayerScore(), 8);
}

}  // namespace
