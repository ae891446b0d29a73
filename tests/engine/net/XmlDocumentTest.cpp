/*
 * Checks how a parsed document answers path queries, how it reports malformed text and how it
 * copes with extreme nesting. Parse comes first in each test; SelectText then tells a missing
 * element (no value) from an element without text (an empty string). A failed Parse must leave the
 * document unparsed, with an error set and nothing to select, even if it held good content before.
 */
#include "engine/net/XmlDocument.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::XmlDocument;

const char* const kReply =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<AdNetwork>\n"
    "  <interstitialRateGameOver> 3 </interstitialRateGameOver>\n"
    "  <interstitialPriorityPattern>QLVantorAds,QLIronSource</interstitialPriorityPattern>\n"
    "  <showCrossPromo></showCrossPromo>\n"
    "  <blank>   </blank>\n"
    "  <crossPromoGameName>Stack &amp; Chomp</crossPromoGameName>\n"
    "  <cdata><![CDATA[<b>bold</b>]]></cdata>\n"
    "  <mixed>one<i>two</i>three</mixed>\n"
    "  <multiline>line 1\r\nline 2</multiline>\n"
    "  <twice>first</twice><twice>second</twice>\n"
    "  <Priority><Video>v</Video></Priority>\n"
    "  <Priority><Interstitial>second group</Interstitial></Priority>\n"
    "</AdNetwork>\n";

TEST(XmlDocument, SelectsTheFirstElementAtAPathWithItsTextAsWritten) {
    XmlDocument document;
    ASSERT_TRUE(document.Parse(kReply)) << document.error();
    EXPECT_TRUE(document.isParsed());
    EXPECT_EQ(document.error(), "");
    struct Case {
        const char* path;
        // No value means that the path selected no element; showCrossPromo exists but is empty, so
        // it must give an empty string instead.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"/AdNetwork/interstitialRateGameOver", " 3 "},
        {"/AdNetwork/interstitialPriorityPattern", "QLVantorAds,QLIronSource"},
        {"/AdNetwork/showCrossPromo", ""},
        // Text made only of white space is not kept by the default parse.
        {"/AdNetwork/blank", ""},
        {"/AdNetwork/crossPromoGameName", "Stack & Chomp"},
        {"/AdNetwork/cdata", "<b>bold</b>"},
        {"/AdNetwork/mixed", "onetwothree"},
        {"/AdNetwork/multiline", "line 1\nline 2"},
        {"/AdNetwork/twice", "first"},
        // The path is matched across all candidates, not only the first element of each name.
        {"/AdNetwork/Priority/Interstitial", "second group"},
        {"/AdNetwork/videoPriorityPattern", std::nullopt},
        {"/AdNetwork/Priority/Banner", std::nullopt},
        {"/Other/interstitialRateGameOver", std::nullopt},
        {"/AdNetwork/interstitialRateGameOver/text()", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document.SelectText(c.path), c.text) << c.path;
    }
}

TEST(XmlDocument, ReportsTextThatIsNotWellFormedAndKeepsNothingOfIt) {
    const char* const cases[] = {
        "",
        "not xml at all",
        "<AdNetwork><showCrossPromo>1</showCrossPromo>",
        "<AdNetwork><showCrossPromo>1</showCrossPromo><b></AdNetwork>",
        "<AdNetwork><showCrossPromo>1</showCrossPromo></AdNetwork><AdNetwork/>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        XmlDocument document;
        // Good content goes in first: a fresh document has nothing to select anyway, so only a
        // reused one shows that the failed Parse drops the old value.
        ASSERT_TRUE(document.Parse("<AdNetwork><showCrossPromo>1</showCrossPromo></AdNetwork>"));
        EXPECT_FALSE(document.Parse(text));
        EXPECT_FALSE(document.isParsed());
        EXPECT_NE(document.error(), "");
        EXPECT_EQ(document.SelectText("/AdNetwork/showCrossPromo"), std::nullopt);
    }
}

TEST(XmlDocument, ReadsDeeplyNestedTextWithoutExhaustingTheStack) {
    // At 50 bytes a call, recursion of one call per level would need about 10 MB of stack for this
    // depth.
    constexpr int kDepth = 200000;
    std::string text;
    for (int i = 0; i < kDepth; ++i) {
        text += "<a>";
    }
    text += "deep";
    for (int i = 0; i < kDepth; ++i) {
        text += "</a>";
    }
    XmlDocument document;
    ASSERT_TRUE(document.Parse(text)) << document.error();
    // The path names the outermost element, so its text has to be gathered from the element 199999
    // levels further down.
    EXPECT_EQ(document.SelectText("/a"), "deep");
}

TEST(XmlDocument, RefusesAPathThatIsNoXPath) {
    XmlDocument document;
    ASSERT_TRUE(document.Parse("<AdNetwork/>"));
    // A malformed path throws, unlike a valid path that matches nothing, which gives no value.
    EXPECT_THROW(document.SelectText("/AdNetwork/["), pugi::xpath_exception);
}

}  // namespace
