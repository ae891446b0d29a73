// Inputs that once crashed, hung or exhausted memory under fuzzing (fuzz/regressions), replayed in the
// ordinary test runs, and the seeds that must keep working.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzDir = SC_FUZZ_DIR;

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(engine::Texture2D::FromImageBytes(bytes, "regression"), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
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
// newer write format SQLite only reads (every flush failed), a damaged file without the table (the table was
// created in it before the check). Each must be moved aside, byte for byte, and the fresh store must keep
// what it is given.
TEST_F(StoreFolder, DamagedStoreFilesAreMovedAside) {
    const auto files = FilesIn(kFuzzDir / "regressions/fuzz_prefs_store");
    ASSERT_GE(files.size(), 4u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(file, path_);
        engine::LogCapture log;
        {
            engine::PrefsStore store(path_);
            EXPECT_TRUE(log.Contains("could not be opened", engine::LogLevel::Error));
            EXPECT_FALSE(store.HasKey("counter"));
            store.SetInt("counter", 3);
            store.DeleteKey("mirror");
            ASSERT_TRUE(store.Flush());
        }
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with("prefs.sqlite.unreadable-")) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside.front()), ReadBytes(file));
        log.Clear();
        engine::PrefsStore reopened(path_);
        EXPECT_FALSE(log.Contains("could not be opened"));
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
