/*
 * Checks the sample configuration end to end: a real server process is started on it, one
 * selection request is posted for each of two bundles, and every reply is parsed as XML and
 * searched for the required rows. The server lives for the whole test, so both requests go to the
 * same process.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/net/XmlDocument.h"
#include "tests/tools/ServerProcess.h"

namespace {

// Rows that end the reply's processing when missing; the sample must carry all of them.
const char* const kRequiredRows[] = {
    "/AdNetwork/interstitialRateGameOver",
    "/AdNetwork/showCrossPromo",
    "/AdNetwork/crossPromoAdType",
    "/AdNetwork/crossPromoGameName",
    "/AdNetwork/crossPromoGameBundle",
    "/AdNetwork/crossPromoGameIOSID",
    "/AdNetwork/isConsistent",
    "/AdNetwork/crossPromoBannerImageName",
    "/AdNetwork/promoVideoName",
};

// Placement names that a reply may carry as its ad type; the comparison is exact, including case.
const std::set<std::string> kPlacements = {
    "BannerTopLeft", "BannerTop",        "BannerTopRight", "BannerLeft",        "BannerCenter",
    "BannerRight",   "BannerBottomLeft", "BannerBottom",   "BannerBottomRight", "Video"};

TEST(SampleConfig, EveryReplyIsServedAndComplete) {
    test_support::ServerProcess server({"--config", SAMPLE_CONFIG_DIR});
    httplib::Client client("127.0.0.1", server.port());
    struct Case {
        const char* bundle;
        const char* placement;
    };
    for (const Case& c : {Case{"com.brackel.stackandchomp", "BannerBottom"}, Case{"video", "Video"}}) {
        SCOPED_TRACE(c.bundle);
        auto result = client.Post("/ADN/Seladn.php",
                                  std::string("bundle=") + c.bundle + "&platform=Android&domain=Brackel",
                                  "application/x-www-form-urlencoded");
        // The fatal assertions guard the dereference of the result and the use of the parsed reply
        // below.
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
        engine::XmlDocument reply;
        ASSERT_TRUE(reply.Parse(result->body)) << reply.error();
        for (const char* row : kRequiredRows) {
            EXPECT_TRUE(reply.SelectText(row).has_value()) << row;
        }
        EXPECT_EQ(reply.SelectText("/AdNetwork/showCrossPromo"), "1");
        EXPECT_EQ(reply.SelectText("/AdNetwork/crossPromoAdType"), c.placement);
        // A missing row becomes an empty string, which is not in the set, so it fails here too.
        EXPECT_TRUE(kPlacements.contains(reply.SelectText("/AdNetwork/crossPromoAdType").value_or("")));
    }
}

}  // namespace
