// The game's own executable run as a player, a script or a service manager runs it: stopped by signals,
// started with settings it cannot use, and writing its screenshots where there is no room.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::GameProcess;

namespace {

// The first frame has run once the navigation controller has registered its panels.
constexpr const char* kRunning = "Creating Menu Toppings";

// An empty optional is ruled out first because the lines after it dereference the status. A signal
// death is then told apart from an exit, since WTERMSIG and WEXITSTATUS each hold meaning only for
// their own kind. On Linux a raw status of 15 gives "killed by Terminated" and 256 gives "exit
// status 1".
std::string Describe(const std::optional<int>& status) {
    if (!status) {
        return "still running";
    }
    if (WIFSIGNALED(*status)) {
        return std::string("killed by ") + strsignal(WTERMSIG(*status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(*status));
}

// Searches subfolders too and compares the end of the whole path, so a folder whose name ends in
// the suffix counts as well. The folder must exist: the iterator throws on a missing one, which
// fails the test by exception instead of returning an empty list.
std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().string().ends_with(suffix)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// GoogleTest builds a new fixture for each test and each parameter, so no run sees the store or
// files of another test. Runs started inside one test do share data_ and work_.
class GameRun : public ::testing::Test {
  protected:
    // Only the working folder is made here; data_ is just a path until something creates it.
    GameRun() {
        // No mediation server: a closed loopback port answers at once.
        settings_ = folder_.Write("settings.toml", "[mediation]\nbase_url = \"http://127.0.0.1:1/\"\n");
        fs::create_directories(work_);
    }

    // Puts the fixture's own data folder and settings in front of the caller's options. Tests that
    // need a different settings file build their list by hand, as this would pass --settings
    // twice.
    std::vector<std::string> Arguments(std::vector<std::string> more) const {
        std::vector<std::string> args = {"--data-dir", data_.string(), "--settings", settings_.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Must stay declared before data_ and work_: members are initialised in declaration order and
    // both take their path from it.
    test_support::TempFolder folder_;
    fs::path data_ = folder_.path() / "data";
    fs::path work_ = folder_.path() / "work";
    fs::path settings_;
};

// --- signals ---

struct SignalCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    int signal;
    // The text looked for in the log after "Quitting on ", not used for sending; it has to match
    // the signal above.
    const char* signalName;
    bool headless;
};

class QuitSignal : public GameRun, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(QuitSignal, EndsTheRunAtTheNextFrameAsAQuitDoes) {
    const SignalCase& c = GetParam();
    std::vector<std::string> mode =
        c.headless ? std::vector<std::string>{"--headless"} : std::vector<std::string>{};
    GameProcess game({Arguments(mode), work_, std::nullopt});
    // The signal must reach a game that is already running frames; sent earlier it would test the
    // start instead, which ASecondSignalEndsTheRunAtOnce covers.
    ASSERT_TRUE(game.WaitForLog(kRunning, 20s)) << game.log();

    const auto sent = std::chrono::steady_clock::now();
    game.Signal(c.signal);
    // The wait is longer than the 10 s allowed below, so a quit that takes 12 s still yields its
    // status here and then fails on the time, not as "still running".
    const auto status = game.Wait(20s);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(status) << "\n"
                                                                           << game.log();
    // Room for a busy machine; a quit that waited for the network would wait out a request's 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 10s);
    EXPECT_EQ(game.LogLines(std::string("Quitting on ") + c.signalName).size(), 1u) << game.log();

    // The capture starts before the store is opened so that messages from the opening are seen
    // too. The call to front() below runs only when the check fails, thus only when there is an
    // entry.
    engine::LogCapture log;
    engine::PrefsStore store(data_ / "prefs.sqlite");
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
    EXPECT_EQ(store.GetString("01_bread"), "True") << "the store was not written";
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         ::testing::Values(SignalCase{"TermHeadless", SIGTERM, "SIGTERM", true},
                                           SignalCase{"IntHeadless", SIGINT, "SIGINT", true},
                                           SignalCase{"TermInAWindow", SIGTERM, "SIGTERM", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// While another process holds the store, the run waits at start, before its first frame: one signal ends
// it at its first frame, a second ends it at once.
TEST_F(GameRun, ASecondSignalEndsTheRunAtOnce) {
    {
        // This inner scope ends the test's own use of the store before the lock is taken. The
        // flushed value is what the end of the test looks for, to show that neither run harmed the
        // store.
        engine::PrefsStore store(data_ / "prefs.sqlite");
        store.SetString("01_bread", "True");
        ASSERT_TRUE(store.Flush());
    }
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open((data_ / "prefs.sqlite").c_str(), &lock), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first read or
    // write. The transaction stays open across both runs.
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

    for (int signals : {1, 2}) {
        SCOPED_TRACE(std::to_string(signals) + " signals");
        GameProcess game({Arguments({"--headless"}), work_, std::nullopt});
        // Its signal handlers are in place and it opens the store next, waiting up to 5 s for the lock.
        ASSERT_TRUE(game.WaitForLog("Game files: ", 20s)) << game.log();
        game.Signal(SIGTERM);
        if (signals == 2) {
            // Pending signals of the same kind do not queue, so two sent back to back could arrive
            // as one. The pause gives the first time to be handled and is still far shorter than
            // the 5 s wait for the lock.
            std::this_thread::sleep_for(200ms);
            game.Signal(SIGTERM);
            const auto status = game.Wait(20s);
            // Death by the signal itself is expected here, not an exit with some status, so
            // WIFSIGNALED is checked before the signal's number.
            EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << Describe(status);
            // At once: inside the store's wait, so before the store gave up and before any frame.
            EXPECT_TRUE(game.LogLines("stayed locked by another process").empty()) << game.log();
            EXPECT_TRUE(game.LogLines("Quitting on SIGTERM").empty()) << game.log();
        } else {
            // Leaves room for the store's wait of up to 5 s plus the start and the first frame.
            const auto status = game.Wait(15s);
            // The run kept its changes in memory: it ends on its own, saying they were not saved.
            EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 3) << Describe(status) << "\n"
                                                                                   << game.log();
            EXPECT_EQ(game.LogLines("stayed locked by another process").size(), 1u) << game.log();
            EXPECT_EQ(game.LogLines("stackchomp: the player's progress was not saved").size(), 1u);
            EXPECT_EQ(game.LogLines("Quitting on SIGTERM").size(), 1u);
        }
    }
    // The lock has to go before the store is opened again below, or the test would meet the same
    // wait as the game.
    sqlite3_exec(lock, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    // A locked store must not be taken for a broken one: no rebuild file may remain, and no file
    // may carry "damaged" in its name.
    EXPECT_TRUE(FilesEndingIn(data_, ".rebuild").empty());
    for (const auto& entry : fs::directory_iterator(data_)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
    engine::PrefsStore store(data_ / "prefs.sqlite");
    EXPECT_EQ(store.GetString("01_bread"), "True");
}

// --- the store taken away while the game runs ---

struct TakenAwayCase {
    const char* name;
    bool followed;  // the game can write at the store's path again
};

class StoreTakenAway : public GameRun, public ::testing::WithParamInterface<TakenAwayCase> {};

// The built-in road on real time watches a short rewarded video to unlock the star patty; the store is
// taken away from under the running game before that.
TEST_P(StoreTakenAway, TheUnlockFromAFullVideoIsSavedOrTheGameSaysItWasNot) {
    const fs::path store = data_ / "prefs.sqlite";
    // Same closed port as the fixture's settings, with the countdown cut to one second so that the
    // video ends well within the 12 s run.
    const fs::path quick = folder_.Write("quick-ads.toml",
                                         "[mediation]\nbase_url = \"http://127.0.0.1:1/\"\n"
                                         "[ads]\ncountdown_seconds = 1\n");
    GameProcess game({{"--headless", "--autoplay", "--quit-after", "12", "--data-dir", data_.string(),
                       "--settings", quick.string()},
                      work_,
                      std::nullopt});
    // The store is taken away only once the game is running; copy_file below also needs the file
    // to exist, and throws if it does not.
    ASSERT_TRUE(game.WaitForLog(kRunning, 20s)) << game.log();
    if (GetParam().followed) {
        // A backup of the store put back with mv.
        const fs::path backup = folder_.path() / "prefs.backup";
        fs::copy_file(store, backup);
        // The rename puts a different file at the same path. A descriptor the game still holds
        // leads to the old, now nameless file, so writes through it would never show up at the
        // path.
        fs::rename(backup, store);
    } else {
        fs::remove_all(data_);
        // With a plain file named data in place, the folder cannot simply be made again, and no
        // path below it can be opened, whatever the permissions.
        folder_.Write("data", "a file where the data folder was");
    }
    const auto status = game.Wait(60s);
    // Only a normal exit is required here, as the expected status differs: 0 when the path can be
    // written again, 3 when it cannot.
    ASSERT_TRUE(status && WIFEXITED(*status)) << Describe(status);
    // Shows that the script got as far as its click; without it the checks on the unlock below
    // would prove nothing.
    ASSERT_FALSE(game.LogLines("script line 2: click 03").empty()) << game.log();
    if (GetParam().followed) {
        EXPECT_EQ(WEXITSTATUS(*status), 0) << game.log();
        EXPECT_EQ(game.LogLines("opening the path again").size(), 1u) << game.log();
        // Reads through the path, as the next start would, so an unlock written only to the
        // replaced file counts as lost.
        engine::PrefsStore reopened(store);
        EXPECT_EQ(reopened.GetString("03_shape"), "True") << "the unlock was lost";
    } else {
        EXPECT_EQ(WEXITSTATUS(*status), 3) << game.log();
        const auto said = game.LogLines("stackchomp: the player's progress was not saved: ");
        ASSERT_EQ(said.size(), 1u) << game.log();
        EXPECT_NE(said.front().find(store.string()), std::string::npos) << said.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Store, StoreTakenAway,
                         ::testing::Values(TakenAwayCase{"BackupPutBackWithMv", true},
                                           TakenAwayCase{"DataFolderReplacedByAFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- screenshots ---

TEST_F(GameRun, AutoplayWritesScreenshotsOnlyWhereItIsTold) {
    for (bool told : {false, true}) {
        SCOPED_TRACE(told ? "with --screenshots" : "without --screenshots");
        std::vector<std::string> args = {"--headless", "--fixed-step", "--autoplay", "--quit-after", "4"};
        if (told) {
            args.insert(args.end(), {"--screenshots", (folder_.path() / "shots").string()});
        }
        GameProcess game({Arguments(args), work_, std::nullopt});
        const auto status = game.Wait(60s);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(status);
        // Checked after both runs: work_ is the game's current folder, where a relative default
        // path would land.
        EXPECT_TRUE(FilesEndingIn(work_, ".png").empty()) << "screenshots in the working folder";
    }
    EXPECT_FALSE(FilesEndingIn(folder_.path() / "shots", ".png").empty()) << "no screenshot where told";
}

struct NoRoomCase {
    // Names the test and also picks the branch in the test body, so renaming "FileSizeLimit" there
    // alone would send that case to the mount.
    const char* name;
    // The system's error text for the failed write, EFBIG or ENOSPC, which must appear in the
    // game's message.
    const char* reason;
};

class ScreenshotsWithoutRoom : public GameRun, public ::testing::WithParamInterface<NoRoomCase> {
  protected:
    // Runs after a failed assertion or a skip too, and before folder_ is destroyed, so the mount
    // is gone by the time the folder is cleaned up. MNT_DETACH works even while something still
    // uses the mount.
    void TearDown() override {
        if (mounted_) {
            umount2(shots_.c_str(), MNT_DETACH);
        }
    }
    fs::path shots_ = folder_.path() / "shots";
    bool mounted_ = false;
};

TEST_P(ScreenshotsWithoutRoom, GiveOneClearLineAndNoHalfFiles) {
    const std::string kind = GetParam().name;
    fs::create_directories(shots_);
    std::optional<rlim_t> limit;
    if (kind == "FileSizeLimit") {
        // The limit of 65536 bytes holds for each file separately, not for all of them together.
        limit = 64 * 1024;  // room for the store, not for a screenshot
    } else {
        // Here 32 KiB is the room for the whole folder. Only shots_ is mounted, so the store in
        // data_ keeps its normal space.
        mounted_ = mount("tmpfs", shots_.c_str(), "tmpfs", 0, "size=32k") == 0;
        if (!mounted_) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
    }
    GameProcess game({Arguments({"--headless", "--fixed-step", "--autoplay", "--quit-after", "4",
                                 "--screenshots", shots_.string()}),
                      work_, limit});
    const auto status = game.Wait(60s);
    // The script could not do what it was asked: status 1, by the game's own hand.
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << Describe(status) << "\n"
                                                                           << game.log();
    const auto lines = game.LogLines("could not save screenshot");
    ASSERT_EQ(lines.size(), 1u) << game.log();
    EXPECT_NE(lines.front().find(GetParam().reason), std::string::npos) << lines.front();
    // Searches the whole log, so the reason may not be repeated on a second line with other
    // wording.
    EXPECT_TRUE(game.LogLines(GetParam().reason).size() == 1u) << game.log();
    EXPECT_TRUE(FilesEndingIn(shots_, ".png").empty()) << "a partial screenshot was left";
}

INSTANTIATE_TEST_SUITE_P(Room, ScreenshotsWithoutRoom,
                         ::testing::Values(NoRoomCase{"FileSizeLimit", "File too large"},
                                           NoRoomCase{"FullDisk", "No space left on device"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- what the game cannot run with ---

TEST_F(GameRun, SettingsAndOptionsItCannotUseStopItWithStatusTwo) {
    const fs::path typo = folder_.Write("typo.toml", "[mediation]\nbase_urll = \"http://127.0.0.1:1/\"\n");
    // The file comes to 25165847 bytes: 25165824 for the value and 23 around it. The message must
    // state this exact size.
    const std::string hugeText = "[store]\nbundle_id = \"" + std::string(24 * 1024 * 1024, 'b') + "\"\n";
    const fs::path huge = folder_.Write("huge.toml", hugeText);
    // Usual number parsers accept "nan", and every ordered comparison with it is false, so a check
    // such as "below zero" would let it pass. The valid first line makes the expected line number
    // 2.
    const fs::path nanScript = folder_.Write("nan.script", "0.5 buttons\nnan quit\n");
    // At 5023 bytes this file is well under the size limit for settings files, so it reaches the
    // separate limit on a single value.
    const fs::path long_ =
        folder_.Write("long.toml", "[store]\nbundle_id = \"" + std::string(5000, 'b') + "\"\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string firstLine;
    };
    const std::vector<Case> cases = {
        {"unknown key",
         {"--settings", typo.string()},
         "stackchomp: settings file '" + typo.string() +
             "' line 2: unknown key mediation.base_urll (nearest known key: mediation.base_url)"},
        {"folder as settings",
         {"--settings", folder_.path().string()},
         "stackchomp: settings file '" + folder_.path().string() + "': is a folder, not a file"},
        {"a 24 MB value",
         {"--settings", huge.string()},
         "stackchomp: settings file '" + huge.string() + "': is " + std::to_string(hugeText.size()) +
             " bytes, more than the 1048576 a settings file may hold"},
        {"a value of 5000 bytes",
         {"--settings", long_.string()},
         "stackchomp: settings file '" + long_.string() +
             "' line 2: store.bundle_id must be at most 4096 bytes, not 5000"},
        {"a script waiting for nan seconds",
         {"--script", nanScript.string()},
         "stackchomp: " + nanScript.string() + ": line 2: expected a time in seconds: \"nan quit\""},
        {"quit after nan",
         {"--quit-after", "nan"},
         "stackchomp: --quit-after needs a positive number of seconds, not 'nan'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--fixed-step", "--data-dir", data_.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Reads the first argument, so every case needs at least one. The extra option bounds a
        // run that wrongly starts, and is left out where --quit-after is itself under test.
        if (c.args.front() != "--quit-after") {
            args.insert(args.end(), {"--quit-after", "1"});  // should it start after all
        }
        GameProcess game({args, work_, std::nullopt});
        const auto status = game.Wait(30s);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << Describe(status);
        const std::string log = game.log();
        // The first line is compared whole, path and wording included. If the log has no newline,
        // find gives npos and substr returns all of it.
        EXPECT_EQ(log.substr(0, log.find('\n')), c.firstLine);
        if (c.args.front() == "--settings") {
            // For settings errors the message must be the entire log: one newline, with nothing
            // before or after the line.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        }
    }
}

}  // namespace
