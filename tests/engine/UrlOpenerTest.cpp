/*
 * Tests how links leave the application, at two levels. The first fixture replaces the opener with
 * a function that records addresses, and checks which ones OpenURL lets through and how often. The
 * second leaves the process for real: it puts a script named xdg-open first on PATH, calls
 * OpenWithDesktop and reads back what the script wrote. Opener and PATH are both process-wide, so
 * each fixture puts its own change back when a test ends.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

using engine::Application;

class UrlOpenerTest : public testing::Test {
  protected:
    void SetUp() override { Record(); }
    // Also forgets when the last link opened.
    void Record() {
        Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    }
    // The recording function captures this fixture, so it must be replaced before the fixture is
    // destroyed.
    void TearDown() override { Application::SetUrlOpener({}); }

    std::vector<std::string> opened;
    engine::LogCapture log;
};

TEST_F(UrlOpenerTest, OpensOnlyWebAndStoreAddresses) {
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://brackel.example/privacy", true},
        {"http://brackel.example/privacy", true},
        {"market://details?id=com.x", true},
        {"amzn://apps/android?p=com.x", true},
        {"itms-apps://itunes.apple.com/app/id1", true},
        {"HTTPS://brackel.example/", true},
        {"--help", false},
        {"-x https://brackel.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:relative", false},
        {"https://", false},
        {"https://brackel.example/\n[info] forged", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Record();  // so that the once-a-second limit does not interfere
        opened.clear();
        log.Clear();
        Application::OpenURL(c.url);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(log.Contains("Refused to open", engine::LogLevel::Warning), !c.opens);
    }
}

TEST_F(UrlOpenerTest, OpensAtMostOneLinkASecond) {
    engine::World world;
    world.Step();
    for (int tap = 0; tap < 5; ++tap) {
        Application::OpenURL("https://a.example/" + std::to_string(tap));
    }
    // No frame passes between the five taps, so they share one moment and only tap 0 opens.
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/0"});
    world.StepSeconds(0.9);
    Application::OpenURL("https://a.example/early");
    EXPECT_EQ(opened.size(), 1u);
    // Now 1.1 s have passed since the link that opened but only 0.2 s since the refused one, so a
    // refused tap must not restart the wait.
    world.StepSeconds(0.2);
    Application::OpenURL("https://a.example/later");
    EXPECT_EQ(opened.back(), "https://a.example/later");
    EXPECT_EQ(opened.size(), 2u);
}

// A stand-in xdg-open on PATH that appends its argument count and first argument to a file.
class DesktopOpenerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("sc-opener-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        const auto script = folder_ / "xdg-open";
        // One short append per call, so that openers running side by side do not interleave their lines.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> '" << (folder_ / "calls").string()
                              << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        savedPath_ = path != nullptr ? path : "";
        setenv("PATH", (folder_.string() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    // Rereads the whole file until it has the expected number of lines or five seconds are over.
    // On a timeout it returns what there is, so the caller's comparison shows which calls are
    // absent.
    std::vector<std::string> Calls(std::size_t expected) const {
        std::vector<std::string> lines;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            lines.clear();
            std::ifstream in(folder_ / "calls");
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
            }
            if (lines.size() >= expected) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

    std::filesystem::path folder_;
    std::string savedPath_;
};

TEST_F(DesktopOpenerTest, LeavesNoChildBehindAndPassesTheAddressAsOneArgument) {
    for (int tap = 0; tap < 5; ++tap) {
        Application::OpenWithDesktop("https://a.example/?q=a b&tap=" + std::to_string(tap));
    }
    Application::OpenWithDesktop("--help");
    auto calls = Calls(5);
    std::sort(calls.begin(), calls.end());  // the openers run detached, in any order
    std::vector<std::string> expected;
    for (int tap = 0; tap < 5; ++tap) {
        // The leading 1 is the script's argument count: neither the space nor the ampersand split
        // the address.
        expected.push_back("1:https://a.example/?q=a b&tap=" + std::to_string(tap));
    }
    EXPECT_EQ(calls, expected);
    int status = 0;
    // With no children at all waitpid fails with ECHILD; it would return 0 for one still running
    // and a process id for one that had ended unreaped.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a child is left to reap";
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
