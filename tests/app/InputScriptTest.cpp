/*
 * Feeds text scripts to InputScript::Parse and checks both outcomes. A valid script must come back
 * as commands in time order with their names, points and finger numbers; each bad script must give
 * no result and leave a message in the error string. Both tests work on text alone, so no game
 * session runs.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"

using Kind = ScriptCommand::Kind;

TEST(InputScript, ParsesEveryCommandAndSortsByTime) {
    std::string error;
    // Fourteen lines give twelve commands, since the comment and the blank line yield none. The
    // click at 2.5 is written before the buttons line at 0, so the order checked below has to come
    // from sorting.
    auto script = InputScript::Parse(
        "# the road\n"
        "2.5 click PlayBtn\n"
        "0 buttons\n"
        "\n"
        "3 down 640 360\n"
        "3.1 move 650.5 361\n"
        "3.2 up 650 361\n"
        "4 key escape\n"
        "4 key u\n"
        "5 shot menu screen\n"
        "6 quit\n"
        "7 fingerdown 0 10 20\n"
        "7 fingermove 19 11.5 21\n"
        "7.5 fingerup 3 12 22\n",
        &error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands;
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].kind, Kind::Buttons);
    EXPECT_EQ(c[1].kind, Kind::Click);
    EXPECT_EQ(c[1].argument, "PlayBtn");
    EXPECT_EQ(c[3].kind, Kind::Move);
    EXPECT_FLOAT_EQ(c[3].position.x, 650.5f);
    // Both keys are due at 4, so commands of equal time must keep the order they were written in.
    EXPECT_EQ(c[5].argument, "escape");
    EXPECT_EQ(c[6].argument, "u");
    EXPECT_EQ(c[7].argument, "menu screen");
    EXPECT_EQ(c[8].kind, Kind::Quit);
    const struct {
        Kind kind;
        int finger;
        engine::Vec2 at;
    } fingers[] = {
        {Kind::FingerDown, 0, {10, 20}}, {Kind::FingerMove, 19, {11.5f, 21}}, {Kind::FingerUp, 3, {12, 22}}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c[9 + i].kind, fingers[i].kind) << i;
        EXPECT_EQ(c[9 + i].finger, fingers[i].finger) << i;
        EXPECT_EQ(c[9 + i].position, fingers[i].at) << i;
    }
}

TEST(InputScript, RejectsBadLinesWithTheirNumber) {
    // 1e39 is a number, but past a float's largest value of about 3.4e38. In "fingerdown 10 20"
    // the 10 stands in the finger's place, which leaves one coordinate short.
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"abc click X\n", "line 1: expected a time"},
        {"1 click\n", "line 1: expected a name"},
        {"0 buttons\n1 jump\n", "line 2: unknown command 'jump'"},
        {"1 down 3\n", "expected X and Y"},
        {"1 key space\n", "expected key escape or u"},
        {"-1 quit\n", "expected a time"},
        {"1 shot ../etc/passwd\n", "path separator"},
        // Not numbers a run can wait for or point at: a "nan quit" line would never come.
        {"nan quit\n", "line 1: expected a time"},
        {"0 buttons\nINFINITY quit\n", "line 2: expected a time"},
        {"1 down nan 3\n", "line 1: expected X and Y"},
        {"1 buttons\n2 buttons\n3 move 3 -inf\n", "line 3: expected X and Y"},
        {"1 up 1e39 3\n", "line 1: expected X and Y"},
        {"1 fingerdown 10 20\n", "line 1: expected F X Y"},
        {"1 fingerdown -1 10 20\n", "line 1: expected a finger number"},
        {"1 fingermove 1.5 10 20\n", "line 1: expected a finger number"},
        {"1 fingerup nan 10 20\n", "line 1: expected a finger number"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message from an earlier one cannot satisfy the search below.
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " gave " << error;
    }
}
