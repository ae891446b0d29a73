#include <gtest/gtest.h>

#include <vector>

#include "AdapterFixture.h"
#include "engine/GameObject.h"
#include "mediation/QLVantorAdsImplementation.h"
#include "sdk/VantorAds.h"

using namespace mediation;

namespace {

// Start sets the ids and the test flag before InitializeAdNetwork, which reads them. Tests that
// need another consent, flag or request order start from Build instead.
class QLVantorAdsTest : public AdapterFixture<QLVantorAdsImplementation> {
  protected:
    sdk::VantorAds& ads() { return service->StandIn<sdk::VantorAds>(); }
    void Start(sdk::AdServiceSettings settings = KnownSettings()) {
        Build(settings);
        adapter->ANDROIDID = "android-game";
        adapter->IOSID = "ios-game";
        adapter->TEST_MODE = true;
        adapter->InitializeAdNetwork();
    }
};

}  // namespace

// Reads the metadata the service held when it was initialised, so consent handed over after that
// call would not be found. The entry count of one shows that nothing else travels under the same
// key.
TEST_F(QLVantorAdsTest, ConsentReachesTheServiceBeforeInitialisation) {
    for (bool consent : {true, false}) {
        Build();
        core->SetUSERCONSENT(consent);
        adapter->ANDROIDID = "android-game";
        adapter->IOSID = "ios-game";
        adapter->TEST_MODE = consent;  // both values of the flag pass through
        adapter->InitializeAdNetwork();
        ASSERT_TRUE(ads().metaDataAtInitialize().contains("gdpr"));
        EXPECT_EQ(ads().metaDataAtInitialize().at("gdpr").Get("consent"), consent ? "true" : "false");
        EXPECT_EQ(ads().metaDataAtInitialize().at("gdpr").entries().size(), 1u);
        EXPECT_EQ(ads().gameId(), "android-game");
        EXPECT_EQ(ads().testMode(), consent);
    }
}

// One check comes every 0.1 s, so the 41st falls near 4.1 s and the 82nd near 8.2 s. The 9 s run
// holds both and ends before a third at about 12.3 s.
TEST_F(QLVantorAdsTest, ARequestThatNeverFillsFailsAtEvery41stCheckAndStaysOpen) {
    struct Case {
        const char* kind;
        const char* placement;
        const char* failure;
    };
    // The placement called "video" serves the interstitial, and the rewarded video uses
    // "rewardedVideo"; the query counts are kept per placement, so mixing them up would read the
    // wrong counter.
    for (Case c : {Case{"video", "rewardedVideo", "Vantor Video Failed Timed Out"},
                   Case{"interstitial", "video", "Vantor Interstitial Failed Timed Out"}}) {
        SCOPED_TRACE(c.kind);
        auto settings = KnownSettings();
        settings.fillRate = 0;
        Start(settings);
        bool video = std::string(c.kind) == "video";
        video ? adapter->RequestVideoAd() : adapter->RequestInterstitial();
        std::vector<int> checksAtFailure;
        for (int frame = 0; frame < 60 * 9; ++frame) {
            world->Step();
            // The list's size is the number of failures already noted, so each new log entry is
            // recorded once, with the query count of the same frame.
            if (Logged(c.failure) > static_cast<int>(checksAtFailure.size())) {
                checksAtFailure.push_back(ads().readyQueryCount(c.placement));
            }
            ASSERT_TRUE(video ? adapter->IsVideoAdRequested() : adapter->IsInterstitialRequested());
        }
        EXPECT_EQ(checksAtFailure, (std::vector<int>{41, 82})) << "one check every 0.1 s of game time";
    }
}

// 360 frames are 6 s of unscaled time, well past the first timeout at about 4.1 s, so checks
// driven by real time would show up here.
TEST_F(QLVantorAdsTest, ChecksStandStillWhileGameTimeIsFrozen) {
    auto settings = KnownSettings();
    settings.fillRate = 0;
    Start(settings);
    adapter->RequestVideoAd();
    world->SetTimeScale(0);
    world->StepFrames(60 * 6);
    EXPECT_EQ(ads().readyQueryCount("rewardedVideo"), 0);
    EXPECT_EQ(Logged("Vantor Video Failed Timed Out"), 0);
}

// A latency of 5 s lies between the first timeout, near 4.1 s, and the second, near 8.2 s. Exactly
// one timeout is therefore logged before the load, and the request it belongs to still succeeds.
TEST_F(QLVantorAdsTest, APlacementReadyAfterATimeoutIsStillASuccess) {
    auto settings = KnownSettings();
    settings.fillLatencySeconds = 5;
    Start(settings);
    adapter->RequestVideoAd();
    EXPECT_EQ(Logged("VantorAds Video Requested"), 1);
    ASSERT_TRUE(StepUntil([&] { return Logged("Vantor Video Loaded") == 1; }, 6));
    EXPECT_EQ(Logged("Vantor Video Failed Timed Out"), 1);
    EXPECT_FALSE(adapter->IsVideoAdRequested());
    EXPECT_TRUE(adapter->IsVideoAdLoaded());
    EXPECT_TRUE(Queued(core->videoAdQueue));
}

// No frame is stepped between the show and the first count, so the completion must come from the
// call itself. Closing the ad later must not complete it a second time.
TEST_F(QLVantorAdsTest, InterstitialCompletesInsideTheShowCall) {
    Start();
    int completions = 0;
    adapter->RequestInterstitial();
    ASSERT_TRUE(StepUntil([&] { return Logged("Vantor Interstitial Loaded") == 1; }, 1));
    EXPECT_TRUE(Queued(core->interstitialQueue));
    core->ShowInterstitialAd(false, engine::Action([&] { ++completions; }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Logged("VantorAds Interstitial Show"), 1);
    EXPECT_FALSE(adapter->IsInterstitialLoaded());
    ASSERT_NE(service->shownAd(), nullptr) << "the interstitial is still on screen";
    EXPECT_EQ(service->shownAd()->network(), "Vantor Ads");
    CloseAd();
    world->StepFrames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(QLVantorAdsTest, OnlyAVideoWatchedToTheEndEarnsTheReward) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "skipped");
        Start();
        int rewards = 0;
        adapter->RequestVideoAd();
        ASSERT_TRUE(StepUntil([&] { return adapter->IsVideoAdLoaded(); }, 1));
        core->ShowVideoAd(engine::Action([&] { ++rewards; }));
        EXPECT_EQ(Logged("VantorAds Video Show"), 1);
        ASSERT_NE(service->shownAd(), nullptr);
        // The watched case waits past the 3 s countdown. The skipped case gives up after 2.5 s
        // with the countdown still running, so the returned false is expected there and not
        // checked.
        StepUntil([&] { return service->shownAd()->countdownOver(); }, watch ? 3.1 : 2.5);
        CloseAd();
        world->StepFrames(2);
        EXPECT_EQ(rewards, watch ? 1 : 0);
        EXPECT_EQ(Logged("Vantor Ads Video Completed"), watch ? 1 : 0);
    }
}

// A forced video is accepted only when no request is open and no video is loaded; the first scene
// tries both refusals, the second the accepted call.
TEST_F(QLVantorAdsTest, AForcedVideoShowsItselfWhenReadyAndOnlyFromIdle) {
    Start();
    adapter->RequestVideoAd();
    adapter->ShowForcedVideoAd();
    EXPECT_EQ(Logged("VantorAds Video Forced"), 0) << "forced while a request was open";
    ASSERT_TRUE(StepUntil([&] { return adapter->IsVideoAdLoaded(); }, 1));
    adapter->ShowForcedVideoAd();
    EXPECT_EQ(Logged("VantorAds Video Forced"), 0) << "forced while a video was loaded";

    // A fresh scene, because the first one now holds a loaded video and would refuse again.
    Build();
    adapter->ANDROIDID = "android-game";
    adapter->InitializeAdNetwork();
    adapter->ShowForcedVideoAd();
    EXPECT_EQ(Logged("VantorAds Video Forced"), 1);
    EXPECT_TRUE(adapter->IsVideoAdRequested());
    ASSERT_TRUE(StepUntil([&] { return service->shownAd() != nullptr; }, 1));
    EXPECT_EQ(Logged("Vantor Video Forced Show"), 1);
    EXPECT_EQ(Logged("Vantor Video Loaded"), 0) << "a forced video is shown, not offered to the core";
    StepUntil([&] { return service->shownAd()->countdownOver(); }, 3.1);
    CloseAd();
    world->StepFrames(2);
    EXPECT_EQ(Logged("Vantor Ads Video Completed"), 1);
    EXPECT_FALSE(adapter->IsVideoAdLoaded());
}

// The countdown is allowed to finish first, so that closing the ad would have logged a completion
// had the adapter still been there. The ad belongs to the service and outlives the object.
TEST_F(QLVantorAdsTest, AResultForADestroyedAdapterIsDropped) {
    Start();
    adapter->RequestVideoAd();
    ASSERT_TRUE(StepUntil([&] { return adapter->IsVideoAdLoaded(); }, 1));
    adapter->ShowVideoAd();
    StepUntil([&] { return service->shownAd()->countdownOver(); }, 3.1);
    world->Destroy(object);
    world->Step();
    CloseAd();
    world->StepFrames(2);
    EXPECT_EQ(Logged("Vantor Ads Video Completed"), 0);
}
