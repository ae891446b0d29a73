/*
 * Checks the Vantor Ads object of the ad service: placements fill without a request once
 * initialised, Show puts the ad up at once, and the result callback runs on a later frame. The
 * usual path is to wait for IsReady, show, close through the service and step once before reading
 * the result.
 */
#include <gtest/gtest.h>

#include <optional>

#include "AdServiceFixture.h"
#include "sdk/VantorAds.h"

using sdk::VantorAds;
using sdk::VantorShowResult;
using sdktest::AdServiceFixture;

namespace {

class VantorAdsTest : public AdServiceFixture {
  protected:
    VantorAds& ads() { return service->StandIn<sdk::VantorAds>(); }
    void Start(sdk::AdServiceSettings settings = KnownSettings()) {
        StartService(settings);
        ads().Initialize("1234567", true);
    }
    // Empty means that the callback has not run yet, which keeps a missing answer apart from
    // Failed. It is a member because the callback from Record writes to it after Record has
    // returned.
    std::optional<VantorShowResult> result;
    VantorAds::ResultCallback Record() {
        return [this](VantorShowResult r) { result = r; };
    }
};

}  // namespace

TEST_F(VantorAdsTest, PlacementsLoadByThemselvesAfterInitialisation) {
    EXPECT_FALSE(ads().IsReady("rewardedVideo"));
    Start();
    EXPECT_TRUE(ads().initialized());
    EXPECT_TRUE(ads().testMode());
    StepUntil([&] { return world.time().unscaledTime >= 0.45; });
    EXPECT_FALSE(ads().IsReady("rewardedVideo"));
    ASSERT_TRUE(StepUntil([&] { return ads().IsReady("rewardedVideo") && ads().IsReady("video"); }, 0.1));
    EXPECT_FALSE(ads().IsReady("unknownPlacement"));
    // The query before Start went to the service that Start replaced. This count comes from the
    // check at 0.45 seconds and one poll per frame after it, since && evaluates the rewardedVideo
    // side first.
    EXPECT_GT(ads().readyQueryCount("rewardedVideo"), 2);
}

TEST_F(VantorAdsTest, ResultSaysWhetherTheVideoWasWatchedOrSkipped) {
    for (bool watch : {true, false}) {
        Start();
        result.reset();
        ASSERT_TRUE(StepUntil([&] { return ads().IsReady("rewardedVideo"); }, 1));
        ads().Show("rewardedVideo", Record());
        EXPECT_FALSE(ads().IsReady("rewardedVideo"));
        ASSERT_NE(service->shownAd(), nullptr);
        EXPECT_EQ(service->shownAd()->network(), "Vantor Ads");
        EXPECT_EQ(service->shownAd()->format(), sdk::AdFormat::RewardedVideo);
        // The countdown lasts 3 seconds: a limit of 3.1 sees it end and leads to Finished, while
        // 2.5 stops short and leads to Skipped.
        StepUntil([&] { return service->shownAd()->countdownOver(); }, watch ? 3.1 : 2.5);
        EXPECT_FALSE(result) << "a result before the ad was closed";
        service->CloseShownAd();
        EXPECT_FALSE(result) << "delivered inside the close";
        world.Step();
        EXPECT_EQ(result, watch ? VantorShowResult::Finished : VantorShowResult::Skipped);
        EXPECT_TRUE(StepUntil([&] { return ads().IsReady("rewardedVideo"); }, 1)) << "the placement reloads";
    }
}

TEST_F(VantorAdsTest, ShowsThatCannotPlayFailOnTheNextFrame) {
    struct Case {
        const char* name;
        double failureRate;
        const char* placement;
        bool otherAdShowing;
    };
    for (Case c : {Case{"unknown placement", 0, "banner", false}, Case{"show failure", 1, "video", false},
                   Case{"another ad on screen", 0, "video", true}}) {
        auto settings = KnownSettings();
        settings.failureRate = c.failureRate;
        Start(settings);
        result.reset();
        // With the video ready, the failure rate or the occupied screen is what makes the show
        // fail, not a missing ad.
        StepUntil([&] { return ads().IsReady("video"); }, 1);
        if (c.otherAdShowing) {
            service->ShowFullScreen("IronSource", sdk::AdFormat::Interstitial, {});
        }
        ads().Show(c.placement, Record());
        EXPECT_FALSE(result) << c.name;
        world.Step();
        EXPECT_EQ(result, VantorShowResult::Failed) << c.name;
        EXPECT_TRUE(service->shownAd() == nullptr || service->shownAd()->network() == "IronSource") << c.name;
    }
}

TEST_F(VantorAdsTest, MetaDataAsItStoodAtInitialisationIsKept) {
    StartService(KnownSettings());
    sdk::VantorMetaData gdpr("gdpr");
    gdpr.Set("consent", "false");
    ads().SetMetaData(gdpr);
    ads().Initialize("1234567", false);
    gdpr.Set("consent", "true");
    ads().SetMetaData(gdpr);
    // Setting gdpr again after Initialize changes only the current data; the state kept from
    // initialisation still says "false".
    EXPECT_EQ(ads().metaDataAtInitialize().at("gdpr").Get("consent"), "false");
    EXPECT_EQ(ads().metaData().at("gdpr").Get("consent"), "true");
    EXPECT_FALSE(ads().testMode());
}
