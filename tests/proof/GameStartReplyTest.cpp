// Replies that once crashed every later launch of the game or reached the log raw
// (fuzz/regressions/fuzz_game_start): a long line of test-device ids, 900 lines of comment, a
// 1,300-character promoted game name, terminal escapes and a forged log line. Each is
// served by the mediation server to a later run of the whole game, with the on-screen log in sight, and the
// frames keep coming: every picture stays bounded, the log view's entries are short, no line is forged.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/GameSession.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/UILabel.h"
#include "mediation/QL.h"
#include "mediation/QLLogScrollViewScript.h"
#include "mediation/QLUtilities.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVideo.h"
#include "tests/tools/ServerProcess.h"

using namespace mediation;

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GameStartReplies, HostileRepliesStillDrawBoundedFrames) {
    test_support::TempFolder config;
    engine::Texture2D banner(4, 2);
    const auto png = banner.EncodeToPNG();
    config.Write("PromoImages/promo-banner.png", std::string(png.begin(), png.end()));
    fs::create_directories(config.path() / "PromoVideos");
    ASSERT_TRUE(test_support::MakeTestVideo(config.path() / "PromoVideos/promo-video.mp4",
                                            "testsrc=size=64x48:rate=10", 5));
    test_support::ServerProcess server({"--config", config.path().string()});

    std::vector<fs::path> replies;
    for (const auto& entry : fs::directory_iterator(fs::path(SC_FUZZ_DIR) / "regressions/fuzz_game_start")) {
        replies.push_back(entry.path());
    }
    ASSERT_GE(replies.size(), 4u);
    for (const fs::path& reply : replies) {
        SCOPED_TRACE(reply.filename().string());
        config.Write("replies/default.xml", ReadText(reply));
        test_support::TempFolder data("sc-game-start");
        engine::Application::SetPersistentDataPath(data.path());
        engine::Resources::SetRoot(SC_DEFAULT_ASSETS_DIR);  // the labels' font is one of the game's assets
        {
            engine::PrefsStore store(data.path() / "prefs.sqlite");
            store.SetInt("USERCONSENT", 1);  // a player who has answered the consent question
            ASSERT_TRUE(store.Flush());
        }
        engine::LogCapture log;
        GameSession::Options options;
        std::string error;
        ASSERT_TRUE(options.settings.Merge(SC_SHIPPED_SETTINGS, &error)) << error;
        options.settings.mediationBaseUrl = server.baseUrl();
        options.settings.debugLog = true;  // the on-screen log the replies once overflowed
        GameSession session(options);
        session.Step();
        auto* toggle = session.world().FindObjectOfType<QLLogScrollViewScript>();
        ASSERT_NE(toggle, nullptr);
        toggle->Button_ShowHideLogClicked();  // in sight: every entry is drawn
        ASSERT_TRUE(toggle->visible);

        // Six seconds of game time, past the reply, the networks' start and the banner's placement.
        for (int frame = 0; frame < 360; ++frame) {
            session.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        QLUtilities* ql = session.world().FindObjectOfType<QLUtilities>();
        ASSERT_NE(ql, nullptr);
        EXPECT_TRUE(ql->ADNETWORKSTARTED);
        EXPECT_GT(log.Count("Xml Text = "), 0);
        ql->ShowCrossPromo();
        for (int frame = 0; frame < 30; ++frame) {
            session.Step();
        }

        int drawnLabels = 0;
        for (const engine::UILabel* label : session.world().FindObjectsOfType<engine::UILabel>()) {
            if (const engine::Texture2D* picture = label->picture()) {
                ++drawnLabels;
                EXPECT_LE(picture->width(), engine::UILabel::kMaxPictureSide) << label->gameObject()->name;
                EXPECT_LE(picture->height(), engine::UILabel::kMaxPictureSide) << label->gameObject()->name;
                EXPECT_GT(picture->width() * picture->height(), 0) << label->gameObject()->name;
            }
        }
        EXPECT_GT(drawnLabels, 0);
        engine::GameObject* view = session.world().Find("QLLogScrollView");
        ASSERT_NE(view, nullptr);
        const std::string& viewText = view->GetChild(0)->GetChild(0)->GetComponent<engine::UILabel>()->text;
        // Each entry: its number, " - " and at most the kept bytes of its text with an ellipsis.
        const std::string separator = "\n" + std::string(34, '-') + "\n";
        int entries = 0;
        for (std::size_t at = viewText.find(separator); at != std::string::npos;) {
            const std::size_t next = viewText.find(separator, at + 1);
            const std::size_t length =
                (next == std::string::npos ? viewText.size() : next) - at - separator.size();
            EXPECT_LE(length, QL::kLogViewEntryBytes + 16) << viewText.substr(at, 200);
            ++entries;
            at = next;
        }
        EXPECT_GT(entries, 3);
        EXPECT_EQ(viewText.find("\x1b"), std::string::npos);
        for (const engine::LogEntry& entry : log.entries()) {
            EXPECT_EQ(entry.message.find_first_of("\n\r\x1b"), std::string::npos) << entry.message;
        }
    }
    engine::Application::SetPersistentDataPath({});
}

}  // namespace
