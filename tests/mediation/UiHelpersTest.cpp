/*
 * Tests two small helpers: the parsing of hex text into colours, and the toggle that moves the log
 * view in and out of sight. The colour tests are tables of accepted and rejected spellings. The
 * toggle tests fill in the `scrollview` link while the holder is inactive, because enabling the
 * holder already toggles the view, and then watch the position, the flag and the label's picture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Display.h"
#include "engine/ui/UILabel.h"
#include "mediation/ColorUtils.h"
#include "mediation/QL.h"
#include "mediation/QLLogScrollViewScript.h"

using namespace mediation;

namespace {

TEST(ColorUtilsTest, ParsesTheAcceptedSpellings) {
    // Hex 80 is 128, so the green part of `FF8000` is 128 / 255.
    const engine::Color orange{1.0f, 128 / 255.0f, 0.0f, 1.0f};
    struct Case {
        const char* text;
        engine::Color expected;
    };
    // Up to two prefixes are skipped, `#` and then `0x`, and six characters are read as three
    // pairs; whatever follows is ignored. In ` F8000` the pairs are ` F`, `80` and `00`, and the
    // blank before the F is skipped, giving 15, 128 and 0.
    const Case cases[] = {
        {"#FF8000", orange},
        {"0xFF8000", orange},
        {"#0xFF8000", orange},
        {"FF8000", orange},
        {"ff8000", orange},
        {"#FF800080", orange},  // the alpha byte is ignored
        {"#FF8000trailing", orange},
        {" F8000", {15 / 255.0f, 128 / 255.0f, 0.0f, 1.0f}},  // white space inside a piece
        {"#00000A", {0.0f, 0.0f, 10 / 255.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        std::optional<engine::Color> color = ColorUtils::GetColorFromHex(c.text);
        ASSERT_TRUE(color.has_value()) << c.text;
        EXPECT_FLOAT_EQ(color->r, c.expected.r) << c.text;
        EXPECT_FLOAT_EQ(color->g, c.expected.g) << c.text;
        EXPECT_FLOAT_EQ(color->b, c.expected.b) << c.text;
        // Alpha is 1 in every row, even where the text carries a fourth byte.
        EXPECT_FLOAT_EQ(color->a, 1.0f) << c.text;
    }
}

TEST(ColorUtilsTest, RejectsShortOrNonHexText) {
    // Besides short text, these are pairs that a lenient number parser might take: a sign as in
    // `-0` or `+F`, or a pair of blanks only. The prefix `0X` with a capital X is not accepted
    // either.
    for (const char* text :
         {"", "#", "#FF80", "0xFF80", "#GG8000", "#FF80-0", "#  8000", "0XFF8000", "#+F8000"}) {
        EXPECT_FALSE(ColorUtils::GetColorFromHex(text).has_value()) << '"' << text << '"';
    }
}

TEST(QLLogScrollViewScriptTest, EveryEnableAndPressTogglesTheViewPosition) {
    engine::World world;
    engine::GameObject* view = world.CreateObject("LogView");
    engine::GameObject* holder = world.CreateObject("LogToggle");
    holder->SetActive(false);
    auto* toggle = holder->AddComponent<QLLogScrollViewScript>();
    toggle->scrollview = view;

    // The first enable counts as a toggle and takes the view out of sight, to x = 1000.
    holder->SetActive(true);
    EXPECT_EQ(view->transform.localPosition, (engine::Vec3{1000, 0, 0}));
    EXPECT_FALSE(toggle->visible);

    toggle->Button_ShowHideLogClicked();
    EXPECT_EQ(view->transform.localPosition, (engine::Vec3{0, 0, 0}));
    EXPECT_TRUE(toggle->visible);

    // Enabling again toggles once more; the view was visible before, so it ends up hidden.
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(view->transform.localPosition, (engine::Vec3{1000, 0, 0}));
    EXPECT_FALSE(toggle->visible);
    // The view is hidden by its position alone, so its object stays active.
    EXPECT_TRUE(view->activeSelf());
}

// Out of sight the log view draws nothing: its text is not even rasterised until it is shown again.
TEST(QLLogScrollViewScriptTest, TheHiddenViewDrawsNothing) {
    engine::LogCapture log;
    engine::World world;
    // The display is attached to the world so that stepping frames can produce the label's
    // picture.
    engine::Display display(world);
    engine::GameObject* view = world.CreateObject("QLLogScrollView");
    engine::GameObject* content = world.CreateObject("Content", view);
    auto* label = world.CreateObject("Text", content)->AddComponent<engine::UILabel>();
    engine::GameObject* holder = world.CreateObject("LogToggle");
    holder->SetActive(false);
    auto* toggle = holder->AddComponent<QLLogScrollViewScript>();
    toggle->scrollview = view;
    holder->SetActive(true);
    world.StepFrames(1);
    ASSERT_FALSE(toggle->visible);

    // The object names match what the logger looks for, and the view is still active, so the entry
    // reaches the label although nothing is drawn.
    QL::Log("entry while hidden");
    world.StepFrames(2);
    EXPECT_EQ(label->picture(), nullptr);
    EXPECT_NE(label->text.find("entry while hidden"), std::string::npos) << "the entry is still kept";

    toggle->Button_ShowHideLogClicked();
    // The picture is made while a frame runs, so one step is needed after the press before it can
    // be checked.
    world.StepFrames(1);
    ASSERT_NE(label->picture(), nullptr);
    EXPECT_GT(label->picture()->width(), 0);

    toggle->Button_ShowHideLogClicked();
    // Checked without stepping a frame: the press itself disables the label, which is what stops
    // the drawing while the view object stays active for the logger.
    EXPECT_FALSE(label->enabled());
    EXPECT_TRUE(view->activeSelf()) << "moved, never deactivated";
}

}  // namespace
