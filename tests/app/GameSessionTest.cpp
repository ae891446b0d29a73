#include "app/GameSession.h"
#include "tests/app/OfflineGame.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "mediation/QLVideoCache.h"
#include "tests/support/TempFolder.h"

// On real time a session waits out each frame's slot, so that no loop over a session (the game's, the soak
// runner's, a benchmark's) needs pacing of its own.
TEST(GameSessionPacing, ARealTimeSessionTakesAtLeastASixtiethOfASecondAFrame) {
    test_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    GameSession::Options options = OfflineOptions();
    options.fixedStep = false;
    GameSession session(options);
    constexpr int kFrames = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        session.Step();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, engine::FramePacer::kSixtyHertz * kFrames);
}

// The video cache gives way to the player's progress: a save that finds no room drops it and saves.
struct NoRoomCase {
    const char* name;
    const char* mountOptions;
    bool fillInodes;  // else the space
};

class SaveWithoutRoom : public ::testing::TestWithParam<NoRoomCase> {
  protected:
    void TearDown() override {
        if (mounted_) {
            umount2(data_.path().c_str(), MNT_DETACH);
        }
    }
    test_support::TempFolder data_;
    bool mounted_ = false;
};

TEST_P(SaveWithoutRoom, DropsTheVideoCacheAndSaves) {
    mounted_ = mount("tmpfs", data_.path().c_str(), "tmpfs", 0, GetParam().mountOptions) == 0;
    if (!mounted_) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    engine::Application::SetPersistentDataPath(data_.path());
    GameSession session(OfflineOptions());
    session.Step();
    ASSERT_TRUE(session.store().Flush());
    ASSERT_TRUE(mediation::QLVideoCache::Claim("promo.mp4"));
    const std::filesystem::path video = mediation::QLVideoCache::PathOf("promo.mp4");
    std::ofstream(video, std::ios::binary) << std::string(300 * 1024, 'v');
    // Fill what is left: one file of all the space, or empty files for every inode.
    const std::filesystem::path filler = data_.path() / "filler";
    std::filesystem::create_directories(filler);
    if (GetParam().fillInodes) {
        for (int i = 0; std::ofstream(filler / std::to_string(i)); ++i) {
        }
    } else {
        std::ofstream out(filler / "space", std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    engine::LogCapture log;
    session.store().SetString("03_shape", "True");
    EXPECT_TRUE(session.store().Flush()) << session.store().unsavedReason();
    EXPECT_TRUE(log.Contains("Dropped the cross-promotion video cache", engine::LogLevel::Warning));
    EXPECT_FALSE(std::filesystem::exists(video));
    std::filesystem::remove_all(filler);
    engine::PrefsStore reopened(data_.path() / "prefs.sqlite");
    EXPECT_EQ(reopened.GetString("03_shape"), "True");
}

INSTANTIATE_TEST_SUITE_P(Room, SaveWithoutRoom,
                         ::testing::Values(NoRoomCase{"DiskFull", "size=1m", false},
                                           NoRoomCase{"InodesGone", "size=64m,nr_inodes=64", true}),
                         [](const auto& info) { return std::string(info.param.name); });
