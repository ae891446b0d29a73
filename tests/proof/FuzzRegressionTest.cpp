// Inputs that once crashed, hung or exhausted memory under fuzzing (fuzz/regressions), replayed in the
// ordinary test runs, and the seeds that must keep working.
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzDir = SC_FUZZ_DIR;

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class StoreFolder : public ::testing::Test {
  protected:
    test_support::TempFolder folder_{"sc-proof-store"};
    fs::path dir_ = folder_.path();
    fs::path path_ = dir_ / "prefs.sqlite";
};

}  // namespace

// Each was a picture SDL_image took minutes over (a chunk length past the end), decoded with a leak (bytes
// sniffed as SVG) or asked gigabytes for (a declared size of 3 Gpixels). All must be refused at once.
TEST(BannerDecodingRegressions, HostilePicturesAreRefusedQuickly) {
    const auto files = FilesIn(kFuzzDir / "regressions/fuzz_banner_image");
    ASSERT_GE(files.size(), 4u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = ReadBytes(file);
        engine::LogCapture log;
        // CPU time, which a busy machine does not stretch: the hang took minutes of it, a refusal takes none.
        const double start = ProcessCpuSeconds();
        EXPECT_EQ(engine::Texture2D::FromImageBytes(bytes, "regression"), nullptr);
        EXPECT_LT(ProcessCpuSeconds() - start, 1.0);
        EXPECT_EQ(log.Count("could not be decoded"), 1);
    }
}

TEST(BannerDecodingRegressions, SeedPicturesStillDecode) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {{"rgba-1x1.png", 1, 1}, {"palette-5x3.png", 5, 3},    {"gray-4x4.png", 4, 4},
                          {"deep-6x2.png", 6, 2}, {"interlaced-7x5.png", 7, 5}, {"banner-3x3.jpg", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto texture =
            engine::Texture2D::FromImageBytes(ReadBytes(kFuzzDir / "corpus/fuzz_banner_image" / c.file));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(texture->height(), c.height);
    }
}

// Each was a store file that opened as if sound or was changed before being found unreadable: pages the
// integrity check reports as damaged, an index that disagrees with its table (a deleted key came back), a
// damaged file without the table (the table was created in it before the check), and a newer write format
// SQLite only reads (every flush failed). A damaged one is set aside byte for byte, its readable rows go
// into a fresh store, and that store keeps what it is given; the one SQLite only reads stays untouched and
// the run keeps its changes in memory.
TEST_F(StoreFolder, DamagedStoreFilesAreSetAsideAndAReadOnlyOneIsLeftAlone) {
    struct Case {
        const char* file;
        bool damaged;
        int counter;  // the value of "counter" read from the file, -1 where none is readable
    };
    const Case cases[] = {{"damaged-page-passes-open", true, -1},
                          {"damaged-without-table-written-before-check", true, -1},
                          {"index-disagrees-with-table", true, 12},
                          {"newer-write-format-read-only", false, 12}};
    ASSERT_EQ(FilesIn(kFuzzDir / "regressions/fuzz_prefs_store").size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = kFuzzDir / "regressions/fuzz_prefs_store" / c.file;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(file, path_);
        engine::LogCapture log;
        {
            engine::PrefsStore store(path_);
            EXPECT_EQ(log.Contains("set it aside as", engine::LogLevel::Error), c.damaged);
            EXPECT_EQ(log.Contains("cannot be written", engine::LogLevel::Warning), !c.damaged);
            EXPECT_EQ(store.GetInt("counter", -1), c.counter);
            store.SetInt("counter", 3);
            store.DeleteKey("mirror");
            ASSERT_EQ(store.Flush(), c.damaged);
        }
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) {
                aside.push_back(entry.path());
            }
        }
        if (!c.damaged) {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(ReadBytes(path_) == ReadBytes(file)) << "a file SQLite only reads was changed";
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadBytes(aside.front()) == ReadBytes(file)) << "the file set aside was changed";
        log.Clear();
        engine::PrefsStore reopened(path_);
        EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
        EXPECT_EQ(reopened.GetInt("counter"), 3);
        EXPECT_FALSE(reopened.HasKey("mirror"));
    }
}

// Keys and texts used to be read back up to their first NUL byte.
TEST_F(StoreFolder, KeysAndTextsWithNulBytesSurviveAReopen) {
    const std::string key("a\0b", 3), text("with\0nul\0", 9);
    {
        engine::PrefsStore store(path_);
        store.SetString(key, text);
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Flush());
    }
    engine::PrefsStore reopened(path_);
    EXPECT_EQ(reopened.GetString(key), text);
    EXPECT_EQ(reopened.GetInt("a"), 1);
}

// Two 1.4 KB MP4s found by fuzzing. Asked to seek back to its start, the first one's demuxer spent about 1.4
// s of CPU a time without once asking whether to give up: looped, it kept a core busy, and a player stopped
// meanwhile held the game's frame until the seek ended. The second one's demuxer grows a table towards
// gigabytes, which took 50 s where each reallocation copies (under AddressSanitizer). Each now costs what
// opening a small file costs, whether it then plays or is refused.
TEST(VideoRegressions, HostileClipsCostWhatOpeningASmallFileCosts) {
    for (const char* name : {"seek-takes-seconds.mp4", "open-grows-a-table.mp4"}) {
        SCOPED_TRACE(name);
        test_support::TempFolder folder{"sc-proof-video"};
        const fs::path file = folder.path() / "promo.mp4";
        fs::copy_file(kFuzzDir / "regressions/fuzz_video_file" / name, file);
        engine::LogCapture log;
        engine::World world;
        engine::GameObject* promo = world.CreateObject("promo");
        auto* widget = promo->AddComponent<engine::UITexture>();
        auto* player = promo->AddComponent<engine::VideoPlayer>();
        player->url = file.string();
        player->target = widget;
        player->isLooping = true;
        const double cpuBefore = ProcessCpuSeconds();
        player->Play();
        ASSERT_TRUE(player->CatchUp());
        for (int frame = 0; frame < 180; ++frame) {  // three seconds of play
            world.Step();
            ASSERT_TRUE(player->CatchUp());
        }
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        EXPECT_LT(cpu, 2.0) << "three seconds of play took " << cpu << " s of CPU";
        if (!player->isPrepared()) {
            EXPECT_EQ(log.Count("VideoPlayer"), 1) << "a refused file is logged once";
        }
    }
}
