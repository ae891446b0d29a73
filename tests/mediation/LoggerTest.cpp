#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UILabel.h"
#include "mediation/QL.h"

using namespace mediation;

namespace {

const std::string kSeparator = "\n----------------------------------\n";

class LoggerTest : public ::testing::Test {
  protected:
    LoggerTest() { QL::logCounter = 1; }

    // "QLLogScrollView" with its text label two levels below, as the scene provides it.
    engine::UILabel* AddLogView() {
        engine::GameObject* view = world.CreateObject("QLLogScrollView");
        engine::GameObject* content = world.CreateObject("Content", view);
        return world.CreateObject("Text", content)->AddComponent<engine::UILabel>();
    }

    engine::LogCapture log;
    engine::World world;
};

TEST_F(LoggerTest, DebugLineCarriesTheTagQuotesAndMarkup) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"URL = x", "<color=yellow>QLINFO - \"URL = x\"</color>"},
        {"", "<color=yellow>QLINFO - \"\"</color>"},
    };
    for (const auto& c : cases) {
        log.Clear();
        QL::Log(c.text);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, c.line);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Info);
    }
}

TEST_F(LoggerTest, WithoutALogViewOnlyTheDebugLineIsWritten) {
    QL::Log("a");
    world.CreateObject("QLLogScrollView");  // no label below it
    QL::Log("b");
    EXPECT_EQ(QL::logCounter, 1);
    EXPECT_EQ(log.entries().size(), 2u);
}

TEST_F(LoggerTest, EntriesReachingTheViewAreNumberedFromOne) {
    engine::UILabel* label = AddLogView();
    label->text = "start";
    QL::Log("first");
    QL::Log("second");
    EXPECT_EQ(label->text, "start" + kSeparator + "1 - first" + kSeparator + "2 - second");
    EXPECT_EQ(QL::logCounter, 3);

    // A hidden view receives nothing and the count stands still.
    label->gameObject()->parent()->parent()->SetActive(false);
    QL::Log("unseen");
    label->gameObject()->parent()->parent()->SetActive(true);
    QL::Log("third");
    EXPECT_EQ(label->text,
              "start" + kSeparator + "1 - first" + kSeparator + "2 - second" + kSeparator + "3 - third");
    EXPECT_EQ(log.Count("QLINFO - \"unseen\""), 1);
}

// The view is drawn as one picture of its whole text: it keeps the newest entries, whole, numbered on.
TEST_F(LoggerTest, TheViewKeepsOnlyTheNewestEntries) {
    engine::UILabel* label = AddLogView();
    label->text = "start";
    const int logged = QL::kLogViewEntries + 7;
    for (int i = 1; i <= logged; ++i) {
        QL::Log("entry " + std::to_string(i));
    }
    std::string expected;
    for (int i = logged - QL::kLogViewEntries + 1; i <= logged; ++i) {
        expected += kSeparator + std::to_string(i) + " - entry " + std::to_string(i);
    }
    EXPECT_EQ(label->text, expected);
    EXPECT_EQ(QL::logCounter, logged + 1);
    EXPECT_EQ(log.Count("QLINFO - \"entry 1\""), 1);
}

// One entry of the view stays short and cannot forge another: long text is cut with an ellipsis on a
// character boundary, control characters are escaped; the debug line keeps the whole (escaped) text.
TEST_F(LoggerTest, ViewEntriesAreShortAndEscaped) {
    const std::size_t limit = QL::kLogViewEntryBytes;
    const std::string accented = "\xc3\xa9";  // two bytes
    std::string oddAccents = "x";
    for (std::size_t i = 0; i < limit; ++i) {
        oddAccents += accented;
    }
    const struct {
        std::string text;
        std::string entry;
        std::string debugLine;
    } cases[] = {
        {std::string(limit, 'a'), std::string(limit, 'a'), std::string(limit, 'a')},
        {std::string(1600, 'b'), std::string(limit, 'b') + "\u2026", std::string(1600, 'b')},
        {oddAccents, oddAccents.substr(0, limit - 1) + "\u2026", oddAccents},
        {"a" + kSeparator + "7 - forged\x1b[2J", "a\\n" + std::string(34, '-') + "\\n7 - forged\\x1b[2J",
         "a\\n" + std::string(34, '-') + "\\n7 - forged\\x1b[2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QL::logCounter = 1;
        log.Clear();
        engine::UILabel* label = AddLogView();
        QL::Log(c.text);
        EXPECT_EQ(label->text, kSeparator + "1 - " + c.entry);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, "<color=yellow>QLINFO - \"" + c.debugLine + "\"</color>");
        label->gameObject()->parent()->parent()->SetActive(false);  // the next case makes its own view
    }
}

TEST_F(LoggerTest, ErrorsGoToTheErrorLog) {
    QL::LogError("Game Bundle Not Set");
    EXPECT_TRUE(log.Contains("Game Bundle Not Set", engine::LogLevel::Error));
}

}  // namespace
