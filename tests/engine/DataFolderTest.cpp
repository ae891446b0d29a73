// The data folder a game run without a home falls back to, in a folder every user may write to: only a
// real folder of this user that no one else may write to is used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using engine::Application;

namespace {

constexpr uid_t kSomeoneElse = 65534;

struct SharedCase {
    const char* name;
    // Prepares what lies at `folder` before the game looks; false when this machine cannot.
    bool (*prepare)(const fs::path& folder, const fs::path& elsewhere);
    const char* refusal;  // empty: the folder is used
};

const SharedCase kCases[] = {
    {"Nothing", [](const fs::path&, const fs::path&) { return true; }, ""},
    {"OursAlready", [](const fs::path& f, const fs::path&) { return mkdir(f.c_str(), 0700) == 0; }, ""},
    {"AnotherUsers",
     [](const fs::path& f, const fs::path&) {
         return mkdir(f.c_str(), 0700) == 0 && chown(f.c_str(), kSomeoneElse, kSomeoneElse) == 0;
     },
     "belongs to another user"},
    {"ALinkToOurOwnFolder",
     [](const fs::path& f, const fs::path& elsewhere) {
         fs::create_directories(elsewhere);
         fs::permissions(elsewhere, fs::perms::owner_all);
         fs::create_symlink(elsewhere, f);
         return true;
     },
     "is not a folder of its own"},
    {"WritableByOthers",
     [](const fs::path& f, const fs::path&) {
         return mkdir(f.c_str(), 0700) == 0 && chmod(f.c_str(), 0777) == 0;
     },
     "may be written by other users"},
};

class SharedDataFolder : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedDataFolder, IsUsedOnlyWhenItIsOursAlone) {
    test_support::TempFolder shared;
    const fs::path folder = shared.path() / (Application::productName() + "-" + std::to_string(geteuid()));
    if (!GetParam().prepare(folder, shared.path() / "elsewhere")) {
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    engine::LogCapture log;
    const fs::path chosen = Application::PrivateFolderIn(shared.path());
    const std::string refusal = GetParam().refusal;
    if (refusal.empty()) {
        ASSERT_EQ(chosen, folder);
        struct stat st {};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_TRUE(log.entries().empty());
    } else {
        EXPECT_EQ(chosen, fs::path());
        EXPECT_TRUE(log.Contains(refusal, engine::LogLevel::Error)) << refusal;
        EXPECT_TRUE(log.Contains("keeps its data in memory", engine::LogLevel::Error));
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, SharedDataFolder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
