#include <gtest/gtest.h>

#include "AdapterFixture.h"
#include "engine/GameObject.h"
#include "mediation/QLIronSourceImplementation.h"
#include "sdk/IronSource.h"

using namespace mediation;

namespace {

// Start builds a scene and initialises the adapter with both keys set. Tests that must act between
// those two steps, such as setting consent or toggling the component, call Build themselves.
class QLIronSourceTest : public AdapterFixture<QLIronSourceImplementation> {
  protected:
    sdk::IronSource& sdk() { return service->StandIn<sdk::IronSource>(); }
    void Start(sdk::AdServiceSettings settings = KnownSettings()) {
        Build(settings);
        adapter->appKeyAndroid = "android-key";
        adapter->appKeyIOS = "ios-key";
        adapter->InitializeAdNetwork();
    }
};

}  // namespace

// Consent has to be set after Build, which creates a new core, and before InitializeAdNetwork,
// which passes it on. The two keys differ so that choosing the wrong platform's key would show.
TEST_F(QLIronSourceTest, InitialisationPassesConsentAndTheAndroidKeyAndChecksTheIntegration) {
    for (bool consent : {true, false}) {
        Build();
        core->SetUSERCONSENT(consent);
        adapter->appKeyAndroid = "android-key";
        adapter->appKeyIOS = "ios-key";
        adapter->InitializeAdNetwork();
        EXPECT_EQ(adapter->appKey, "android-key");
        EXPECT_EQ(sdk().appKey(), "android-key");
        EXPECT_EQ(sdk().consent(), consent);
        EXPECT_TRUE(log.Contains("IronSource integration check: app key \"android-key\""));
    }
}

// Follows one interstitial through its states: requested, loaded and queued, shown, closed. The
// completion callback belongs to the close, not to the show.
TEST_F(QLIronSourceTest, InterstitialRequestedOnceLoadedShownAndCompleted) {
    Start();
    int completions = 0;
    adapter->RequestInterstitial();
    adapter->RequestInterstitial();
    EXPECT_EQ(Logged("IronSource Interstitial Requested"), 1);
    EXPECT_EQ(sdk().interstitialLoadCount(), 1) << "a second request while one is under way loaded again";
    EXPECT_TRUE(adapter->IsInterstitialRequested());
    EXPECT_FALSE(adapter->IsInterstitialLoaded());

    // The limit of 1 s is twice the fill latency, so a load that never comes fails the test here
    // instead of running on.
    ASSERT_TRUE(StepUntil([&] { return Logged("IronSource Interstitial Loaded") == 1; }, 1));
    EXPECT_FALSE(adapter->IsInterstitialRequested());
    EXPECT_TRUE(adapter->IsInterstitialLoaded());
    EXPECT_TRUE(Queued(core->interstitialQueue));

    core->ShowInterstitialAd(false, engine::Action([&] { ++completions; }));
    EXPECT_EQ(Logged("IronSource Interstitial Show"), 1);
    ASSERT_NE(service->shownAd(), nullptr);
    EXPECT_EQ(service->shownAd()->network(), "IronSource");
    world->StepFrames(30);
    EXPECT_EQ(completions, 0) << "completed while the ad is on screen";
    CloseAd();
    world->Step();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(adapter->IsInterstitialLoaded());
}

// Availability arrives without a request as well, so both answers are tried asked and unasked. A
// fill rate of 1 gives a loaded, queued video; a rate of 0 gives the failure message and an empty
// place in the queue.
TEST_F(QLIronSourceTest, AvailabilityReachesTheCoreWhetherOrNotAVideoWasRequested) {
    struct Case {
        bool requested;
        double fillRate;
        const char* logged;
        bool loaded;
    };
    for (Case c :
         {Case{true, 1, "IronSource Video Loaded", true}, Case{false, 1, "IronSource Video Loaded", true},
          Case{true, 0, "IronSource Video Failed", false},
          Case{false, 0, "IronSource Video Failed", false}}) {
        SCOPED_TRACE(std::string(c.logged) + (c.requested ? " after a request" : " unasked"));
        auto settings = KnownSettings();
        settings.fillRate = c.fillRate;
        Start(settings);
        if (c.requested) {
            adapter->RequestVideoAd();
            EXPECT_EQ(Logged("IronSource Video Requested"), 1);
            EXPECT_TRUE(adapter->IsVideoAdRequested());
            // 20 frames are a third of a second, short of the 0.5 s fill, so the request must
            // still be open.
            world->StepFrames(20);
            EXPECT_TRUE(adapter->IsVideoAdRequested()) << "only the availability event ends a request";
        }
        ASSERT_TRUE(StepUntil([&] { return Logged(c.logged) == 1; }, 1));
        EXPECT_FALSE(adapter->IsVideoAdRequested());
        EXPECT_EQ(adapter->IsVideoAdLoaded(), c.loaded);
        EXPECT_EQ(Queued(core->videoAdQueue), c.loaded);
    }
}

// Opens a second request while the first video is still on screen, then checks that neither the
// reward nor the close event resets the flags of that new request.
TEST_F(QLIronSourceTest, RewardedVideoPaysOnceAndTheRewardLeavesTheFlagsAlone) {
    Start();
    int rewards = 0;
    ASSERT_TRUE(StepUntil([&] { return adapter->IsVideoAdLoaded(); }, 1));
    core->ShowVideoAd(engine::Action([&] { ++rewards; }));
    EXPECT_EQ(Logged("IronSource Video Show"), 1);
    // The SDK reports the shown video gone; a request made now is still open when the reward arrives.
    ASSERT_TRUE(StepUntil([&] { return Logged("IronSource Video Failed") == 1; }, 1));
    adapter->RequestVideoAd();
    ASSERT_TRUE(StepUntil([&] { return rewards > 0; }, 3.1));
    EXPECT_TRUE(adapter->IsVideoAdRequested());
    EXPECT_FALSE(adapter->IsVideoAdLoaded());
    CloseAd();
    world->StepFrames(2);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(adapter->IsVideoAdRequested()) << "the closed event changed the flags";
}

// Closing after 120 frames, 2 s, falls short of the 3 s countdown. The further 120 frames carry
// the clock past the 3 s mark, so a reward that depended on elapsed time alone would be caught.
TEST_F(QLIronSourceTest, AClosedEarlyVideoEarnsNothing) {
    Start();
    int rewards = 0;
    ASSERT_TRUE(StepUntil([&] { return adapter->IsVideoAdLoaded(); }, 1));
    core->ShowVideoAd(engine::Action([&] { ++rewards; }));
    world->StepFrames(120);
    CloseAd();
    world->StepFrames(120);
    EXPECT_EQ(rewards, 0);
}

// A second enable adds a second set of handlers, so one SDK event is then handled and logged
// twice. The inner loop starts at 1 because adding the component counts as the first enable: for 2
// it toggles once.
TEST_F(QLIronSourceTest, EveryEnableSubscribesTheHandlersAgain) {
    for (int enables : {1, 2}) {
        SCOPED_TRACE(enables);
        Build();
        for (int i = 1; i < enables; ++i) {
            adapter->SetEnabled(false);
            adapter->SetEnabled(true);
        }
        adapter->appKeyAndroid = "android-key";
        adapter->InitializeAdNetwork();
        adapter->RequestInterstitial();
        world->StepFrames(60);
        EXPECT_EQ(Logged("IronSource Video Loaded"), enables);
        EXPECT_EQ(Logged("IronSource Interstitial Loaded"), enables);
        EXPECT_EQ(sdk().events().interstitialClosed.subscriberCount(), static_cast<std::size_t>(enables));
    }
}

// The object goes while the load is still under way, and 60 frames outlast the 30 the fill needs.
// After Destroy only the log is read, since the adapter pointer can no longer be used.
TEST_F(QLIronSourceTest, EventsForADestroyedAdapterAreDropped) {
    Start();
    adapter->RequestInterstitial();
    world->Destroy(object);
    world->StepFrames(60);
    EXPECT_EQ(Logged("IronSource Interstitial Loaded"), 0);
    EXPECT_EQ(Logged("IronSource Video Loaded"), 0);
}

TEST_F(QLIronSourceTest, BannerAtTheConfiguredEdgeAndPauseForwarded) {
    for (auto [position, edge] :
         {std::pair{sdk::IronSourceBannerPosition::Top, sdk::BannerEdge::Top},
          std::pair{sdk::IronSourceBannerPosition::Bottom, sdk::BannerEdge::Bottom}}) {
        Start();
        adapter->bannerPosition = position;
        adapter->RequestBanner();
        ASSERT_TRUE(StepUntil([&] { return service->banner().has_value(); }, 1));
        EXPECT_EQ(service->banner()->edge, edge);
        adapter->DestroyBanner();
        EXPECT_FALSE(service->banner());
    }
    // Continues in the last scene the loop built; the pause goes to the world, and the SDK must
    // hear of both changes.
    world->SetApplicationPaused(true);
    EXPECT_TRUE(sdk().paused());
    world->SetApplicationPaused(false);
    EXPECT_FALSE(sdk().paused());
}
