/*
 * Drives the preference store through a real file in a temporary folder: a test writes through one
 * store, then opens another on the same path to see what reached the disk. The first tests cover
 * flushing, typed reads and a damaged file within one process. The last forks a writer, kills it
 * mid-work and reopens the file it left, using a pipe to learn which values were committed before
 * the kill.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using engine::PrefsStore;

namespace {

class PrefsStoreFile : public ::testing::Test {
  protected:
    test_support::TempFolder folder_{"sc-prefs"};
    // Members are initialised in declaration order, so folder_ must stay ahead of the two paths
    // built from it.
    fs::path dir_ = folder_.path();
    fs::path path_ = dir_ / "prefs.sqlite";
};

}  // namespace

TEST_F(PrefsStoreFile, ValuesReachTheDiskOnlyWhenFlushed) {
    {
        PrefsStore store(path_);
        store.SetInt("FirstSessionPlayed", 1);
        store.SetString("01_bread", "True");
        EXPECT_EQ(store.GetInt("FirstSessionPlayed"), 1);
        EXPECT_TRUE(store.Flush());
        // Both changes come after the last flush and are dropped with the store, so the reopened
        // file still holds "True" under the deleted key.
        store.SetInt("unflushed", 7);
        store.DeleteKey("01_bread");
    }
    PrefsStore reopened(path_);
    EXPECT_EQ(reopened.GetInt("FirstSessionPlayed"), 1);
    EXPECT_EQ(reopened.GetString("01_bread"), "True");
    EXPECT_FALSE(reopened.HasKey("unflushed"));
}

TEST_F(PrefsStoreFile, KindsDoNotMixAndDeletesPersist) {
    {
        PrefsStore store(path_);
        store.SetString("name", "x");
        store.SetInt("count", 3);
        store.SetInt("gone", 1);
        store.Flush();
        store.DeleteKey("gone");
        store.Flush();
    }
    PrefsStore store(path_);
    // A key stored as the other kind reads as if it were absent: the caller's default comes back
    // and nothing is converted.
    EXPECT_EQ(store.GetInt("name", -1), -1);
    EXPECT_EQ(store.GetString("count", "none"), "none");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
}

TEST_F(PrefsStoreFile, UnreadableFileIsMovedAsideNotOverwritten) {
    {
        std::ofstream garbage(path_, std::ios::binary);
        garbage << "this is not a database, but somebody's data" << std::string(4096, '\x7f');
    }
    engine::LogCapture log;
    PrefsStore store(path_);
    EXPECT_TRUE(log.Contains("set it aside as", engine::LogLevel::Error));
    store.SetInt("k", 5);
    EXPECT_TRUE(store.Flush());
    int asideFiles = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().filename().string().find("prefs.sqlite.damaged-") == 0) {
            ++asideFiles;
            std::ifstream in(e.path(), std::ios::binary);
            std::string head(11, '\0');
            in.read(head.data(), 11);
            EXPECT_EQ(head, "this is not");
        }
    }
    EXPECT_EQ(asideFiles, 1);
    PrefsStore reopened(path_);
    EXPECT_EQ(reopened.GetInt("k"), 5);
}

// A child writes and flushes in a loop, reporting each committed value; it is killed at a random moment.
// The store must always open and hold at least the last reported value, with both keys of a flush agreeing.
TEST_F(PrefsStoreFile, SurvivesSigkillDuringFlushes) {
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> killAfterMicros(200, 15000);
    for (int round = 0; round < 120; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            PrefsStore store(path_);
            // Counting on from the stored value keeps the counter rising across rounds, so a store
            // that lost earlier rounds cannot pass unnoticed.
            for (int i = store.GetInt("counter") + 1;; ++i) {
                store.SetInt("counter", i);
                store.SetString("mirror", std::to_string(i));
                store.SetString("bulk", std::string(static_cast<std::size_t>(100 + i % 900), 'x'));
                if (!store.Flush()) {
                    _exit(3);
                }
                // Reported only after the flush succeeded, so a value found in the pipe is one the
                // file must hold.
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                    _exit(4);
                }
            }
        }
        // The parent has to drop its own write end, or the read loop below would never see end of
        // file once the child is dead.
        close(fds[1]);
        usleep(static_cast<useconds_t>(killAfterMicros(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own in round " << round;
        int last = 0, value;
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            last = value;
        }
        close(fds[0]);

        engine::LogCapture log;
        PrefsStore store(path_);
        ASSERT_TRUE(log.entries().empty()) << log.entries().front().message << " in round " << round;
        ASSERT_TRUE(store.savesToFile()) << "round " << round;
        int counter = store.GetInt("counter");
        // The counter may be ahead of last: a kill between flush 8 and its report leaves 8 in the
        // file and 7 in the pipe.
        ASSERT_GE(counter, last) << "round " << round;
        if (counter == 0) {
            ASSERT_FALSE(store.HasKey("mirror")) << "round " << round;
        } else {
            ASSERT_EQ(store.GetString("mirror"), std::to_string(counter)) << "round " << round;
        }
    }
}
