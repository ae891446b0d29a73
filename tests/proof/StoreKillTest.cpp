// The store killed with SIGKILL at random moments, hundreds of times: while it is created, while it
// recovers from the previous kill, and in the middle of flushes. Every reopen must succeed without moving
// the file aside and hold exactly the last flush reported done or the one after it, with every key of that
// flush agreeing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using engine::PrefsStore;

namespace {

constexpr int kSlots = 16;

std::string SlotKey(int slot) {
    return "slot." + std::to_string(slot);
}

// A text whose length and letters follow the flush number, so a torn write cannot pass for a whole one.
std::string TextOfFlush(int i) {
    return std::string(static_cast<std::size_t>(100 + (i * 37) % 4000), static_cast<char>('a' + i % 26));
}

// Flush i writes counter = i, every slot = i, the text of i, and keeps "odd" only when i is odd.
[[noreturn]] void FlushForever(const fs::path& path, int reportFd) {
    PrefsStore store(path);
    for (int i = store.GetInt("counter") + 1;; ++i) {
        store.SetInt("counter", i);
        for (int slot = 0; slot < kSlots; ++slot) {
            store.SetInt(SlotKey(slot), i);
        }
        store.SetString("text", TextOfFlush(i));
        if (i % 2 == 1) {
            store.SetInt("odd", i);
        } else {
            store.DeleteKey("odd");
        }
        if (!store.Flush()) {
            _exit(3);
        }
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(4);
        }
    }
}

bool HasHotJournal(const fs::path& path) {
    std::error_code ec;
    fs::path journal = path;
    journal += "-journal";
    return fs::exists(journal, ec) && fs::file_size(journal, ec) > 0;
}

int CountFilesAside(const fs::path& dir) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        count += entry.path().filename().string().find(".damaged-") != std::string::npos ? 1 : 0;
    }
    return count;
}

class StoreUnderSigkill : public ::testing::Test {
  protected:
    test_support::TempFolder folder_{"sc-proof-kill"};
    fs::path dir_ = folder_.path();
    fs::path path_ = dir_ / "prefs.sqlite";
};

}  // namespace

TEST_F(StoreUnderSigkill, NeverLosesAFlushNorFailsToOpen) {
    constexpr int kRounds = 400;
    std::mt19937 rng(0x5c0ffee);
    // A third of the kills land while the child opens (and recovers) the store, the rest among its flushes.
    std::uniform_int_distribution<int> earlyMicros(0, 2000), lateMicros(2000, 40000), pick(0, 2);
    int hotJournals = 0, committedUnreported = 0, fresh = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Now and then start from nothing, so that kills also land while the file is first created.
        if (round % 50 == 0) {
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            ++fresh;
        }
        int before = 0;
        if (fs::exists(path_)) {
            engine::LogCapture quiet;
            before = PrefsStore(path_).GetInt("counter");
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            FlushForever(path_, fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(pick(rng) == 0 ? earlyMicros(rng) : lateMicros(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << WEXITSTATUS(status);
        int last = before, value = 0;
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            last = value;
        }
        close(fds[0]);

        hotJournals += HasHotJournal(path_) ? 1 : 0;
        engine::LogCapture log;
        PrefsStore store(path_);
        ASSERT_TRUE(log.entries().empty()) << log.entries().front().message;
        ASSERT_TRUE(store.savesToFile());
        ASSERT_EQ(CountFilesAside(dir_), 0);
        const int counter = store.GetInt("counter");
        // The kill may fall after a commit and before its report, never later.
        ASSERT_TRUE(counter == last || counter == last + 1) << "counter " << counter << ", reported " << last;
        committedUnreported += counter == last + 1 ? 1 : 0;
        for (int slot = 0; slot < kSlots; ++slot) {
            ASSERT_EQ(store.GetInt(SlotKey(slot), -1), counter == 0 ? -1 : counter) << SlotKey(slot);
        }
        if (counter > 0) {
            ASSERT_EQ(store.GetString("text"), TextOfFlush(counter));
        }
        ASSERT_EQ(store.HasKey("odd"), counter % 2 == 1);
    }
    std::printf(
        "%d kills: %d left a hot journal (killed inside a flush), %d fell between a commit and its "
        "report, %d started from no file\n",
        kRounds, hotJournals, committedUnreported, fresh);
    // The moments must really cover the inside of flushes, or the test proves nothing.
    EXPECT_GT(hotJournals, kRounds / 20);
}
