/*
 * Drives the service's IronSource object through load, show and close and compares the events it
 * raises with what the journal noted. The usual path is Start, a request, frames until the 0.5
 * second latency has passed, a show, and one more frame, because events arrive at the start of the
 * next frame. The journal belongs to the world and survives a service restart, while subscriptions
 * belong to the old service and have to be made again.
 */
#include <gtest/gtest.h>

#include "AdServiceFixture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "sdk/IronSource.h"

using sdk::IronSource;
using sdktest::AdServiceFixture;

namespace {

class IronSourceTest : public AdServiceFixture {
  protected:
    // Asks the current service on each call, because StartService replaces it and a kept reference
    // would belong to the old one. The method does not hide the sdk namespace: a name before :: is
    // looked up only among namespaces, types and templates.
    IronSource& sdk() { return service->StandIn<sdk::IronSource>(); }

    // Subscribes the journal to every event, noting "<event>" or "<event>:<detail>".
    void Listen() {
        auto& e = sdk().events();
        // The inner lambda copies the name, since the parameter of note ends when note returns.
        // The error variant adds the code, so a load failure with code 509 is noted as
        // "interstitialLoadFailed:509".
        auto note = [this](std::string what) { return [this, what] { journal->Note(what); }; };
        auto noteError = [this](std::string what) {
            return [this, what](const sdk::IronSourceError& error) {
                journal->Note(what + ":" + std::to_string(error.code));
            };
        };
        e.interstitialReady.Subscribe(journal, note("interstitialReady"));
        e.interstitialLoadFailed.Subscribe(journal, noteError("interstitialLoadFailed"));
        e.interstitialShowSucceeded.Subscribe(journal, note("interstitialShowSucceeded"));
        e.interstitialShowFailed.Subscribe(journal, noteError("interstitialShowFailed"));
        e.interstitialClicked.Subscribe(journal, note("interstitialClicked"));
        e.interstitialOpened.Subscribe(journal, note("interstitialOpened"));
        e.interstitialClosed.Subscribe(journal, note("interstitialClosed"));
        e.rewardedVideoOpened.Subscribe(journal, note("rewardedVideoOpened"));
        e.rewardedVideoClosed.Subscribe(journal, note("rewardedVideoClosed"));
        e.rewardedVideoAvailabilityChanged.Subscribe(
            journal, [this](bool available) { journal->Note(available ? "available" : "unavailable"); });
        e.rewardedVideoStarted.Subscribe(journal, note("rewardedVideoStarted"));
        e.rewardedVideoEnded.Subscribe(journal, note("rewardedVideoEnded"));
        e.rewardedVideoRewarded.Subscribe(journal, [this](const sdk::IronSourcePlacement& p) {
            journal->Note("rewarded:" + p.rewardName);
        });
        e.rewardedVideoShowFailed.Subscribe(journal, noteError("rewardedVideoShowFailed"));
    }
    // The order matters: Listen needs the new service's events, and it comes before Init so that
    // whatever Init sets going reaches the journal.
    void Start(sdk::AdServiceSettings settings = KnownSettings()) {
        StartService(settings);
        Listen();
        sdk().SetConsent(true);
        sdk().Init("app-key");
    }
};

}  // namespace

// Only what the SDK was told before Init counts: a child flag set later cannot make earlier ads childsafe.
TEST_F(IronSourceTest, ChildFlagsCountOnlyWhenSetBeforeInit) {
    struct Case {
        const char* key;
        const char* value;
        bool beforeInit;
        bool child;
    };
    // The third row shows that the value counts and not just the key. The fourth sets the flag
    // after Init and so expects child false and personalised true.
    const Case cases[] = {{"is_child_directed", "true", true, true},
                          {"is_under_age", "true", true, true},
                          {"is_child_directed", "false", true, false},
                          {"is_child_directed", "true", false, false},
                          {"some_other_key", "true", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value + (c.beforeInit ? " before" : " after") + " Init");
        // Each row gets its own service, so that a flag or an Init from the row before cannot
        // carry over.
        sdk::AdService fresh(world);
        IronSource& agent = fresh.StandIn<IronSource>();
        if (c.beforeInit) {
            agent.SetMetaData(c.key, c.value);
        }
        agent.Init("key");
        if (!c.beforeInit) {
            agent.SetMetaData(c.key, c.value);
        }
        EXPECT_EQ(agent.treatsUserAsChild(), c.child);
        EXPECT_EQ(agent.personalised(), !c.child);
    }
}

TEST_F(IronSourceTest, InterstitialLoadsOnceAtATimeAndReportsReadyAfterTheLatency) {
    Start();
    sdk().LoadInterstitial();
    // The second call finds a load still pending and is ignored, which keeps the count at 1.
    sdk().LoadInterstitial();
    EXPECT_EQ(sdk().interstitialLoadCount(), 1);
    // Stops just short of the 0.5 second latency; the 0.1 second allowed next is enough to pass
    // it.
    StepUntil([&] { return world.time().unscaledTime >= 0.45; });
    EXPECT_FALSE(Saw("interstitialReady"));
    ASSERT_TRUE(StepUntil([&] { return Saw("interstitialReady"); }, 0.1));
    EXPECT_TRUE(sdk().IsInterstitialReady());

    sdk().ShowInterstitial();
    EXPECT_FALSE(Saw("interstitialOpened")) << "delivered inside the show call";
    world.Step();
    EXPECT_TRUE(Saw("interstitialOpened"));
    EXPECT_TRUE(Saw("interstitialShowSucceeded"));
    EXPECT_FALSE(sdk().IsInterstitialReady());
    ASSERT_NE(service->shownAd(), nullptr);
    EXPECT_EQ(service->shownAd()->network(), "IronSource");

    service->CloseShownAd();
    world.Step();
    EXPECT_TRUE(Saw("interstitialClosed"));
}

TEST_F(IronSourceTest, FailuresAreReportedAsEventsWithTheirReason) {
    struct Case {
        const char* name;
        double fillRate, failureRate;
        bool init;
        const char* expected;
    };
    // Each row isolates one cause: fill rate 0 fails the load with 509, a missing Init fails it
    // with 510, and failure rate 1 lets the load fill but fails the show with 520.
    for (Case c : {Case{"no fill", 0, 0, true, "interstitialLoadFailed:509"},
                   Case{"not initialised", 1, 0, false, "interstitialLoadFailed:510"},
                   Case{"show fails", 1, 1, true, "interstitialShowFailed:520"}}) {
        auto settings = KnownSettings();
        settings.fillRate = c.fillRate;
        settings.failureRate = c.failureRate;
        StartService(settings);
        // The journal outlives the restarted service, so entries of the previous row have to go
        // before this one is judged.
        journal->entries.clear();
        Listen();
        if (c.init) {
            sdk().Init("app-key");
        }
        sdk().LoadInterstitial();
        // One second is twice the latency, so the load has been answered before the show is tried.
        world.StepFrames(60);
        sdk().ShowInterstitial();
        world.Step();
        EXPECT_TRUE(Saw(c.expected)) << c.name;
        EXPECT_EQ(service->shownAd(), nullptr) << c.name;
    }
}

TEST_F(IronSourceTest, RewardedVideoIsFetchedByItselfAndPaysOnlyWhenWatchedToTheEnd) {
    Start();
    ASSERT_TRUE(StepUntil([&] { return Saw("available"); }, 1)) << "no availability without a request";
    sdk().ShowRewardedVideo();
    world.Step();
    // Comparing the whole journal also fixes the order: the video is reported as used up before
    // the ad opens and starts, all within one frame.
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"available", "unavailable", "rewardedVideoOpened",
                                                          "rewardedVideoStarted"}));

    // The reward comes when the 3 second countdown ends, with the ad still open; the closed event
    // follows only after CloseShownAd.
    ASSERT_TRUE(StepUntil([&] { return Saw("rewarded:Virtual Item"); }, 3.1));
    EXPECT_TRUE(Saw("rewardedVideoEnded"));
    service->CloseShownAd();
    world.Step();
    EXPECT_EQ(journal->entries.back(), "rewardedVideoClosed");

    // The next video comes by itself; closed early, it earns nothing.
    journal->entries.clear();
    ASSERT_TRUE(StepUntil([&] { return Saw("available"); }, 1));
    sdk().ShowRewardedVideo();
    // Sixty frames are one second of the three-second countdown, so the close below comes too
    // early for a reward.
    world.StepFrames(60);
    service->CloseShownAd();
    world.StepFrames(2);
    EXPECT_TRUE(Saw("rewardedVideoClosed"));
    EXPECT_FALSE(Saw("rewardedVideoEnded"));
    EXPECT_FALSE(Saw("rewarded:Virtual Item"));
}

TEST_F(IronSourceTest, AvailabilityIsReportedOnlyWhenItChanges) {
    auto settings = KnownSettings();
    settings.fillRate = 0;
    Start(settings);
    world.StepFrames(60 * 5);  // several refetches without fill
    // The first fetch without fill is reported; the later ones find the same state and raise
    // nothing.
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"unavailable"}));
    sdk().ShowRewardedVideo();
    world.Step();
    // The failure rate is 0 here, so this 520 comes from having no video to show.
    EXPECT_EQ(journal->entries.back(), "rewardedVideoShowFailed:520");
}

TEST_F(IronSourceTest, BannerIsAStripAtTheChosenEdgeUntilDestroyed) {
    Start();
    sdk().LoadBanner(sdk::IronSourceBannerSize::Smart, sdk::IronSourceBannerPosition::Top);
    ASSERT_TRUE(StepUntil([&] { return service->banner().has_value(); }, 1));
    EXPECT_EQ(service->banner()->edge, sdk::BannerEdge::Top);
    sdk().DestroyBanner();
    EXPECT_FALSE(service->banner());

    // Destroyed before it filled: it never appears.
    sdk().LoadBanner(sdk::IronSourceBannerSize::Smart, sdk::IronSourceBannerPosition::Bottom);
    sdk().DestroyBanner();
    // Two seconds are four times the latency, so a fill still under way would have appeared by
    // now.
    world.StepFrames(120);
    EXPECT_FALSE(service->banner());
}

TEST_F(IronSourceTest, AHiddenBannerLeavesTheWindowAtOnceAndStaysLoaded) {
    Start();
    sdk().LoadBanner(sdk::IronSourceBannerSize::Smart, sdk::IronSourceBannerPosition::Bottom);
    ASSERT_TRUE(StepUntil([&] { return service->banner().has_value(); }, 1));
    // The same pointer is checked after hiding and displaying, so the test relies on the strip
    // being switched off and on, not rebuilt.
    engine::GameObject* strip = service->overlay().root()->FindChild("Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeInHierarchy());
    sdk().HideBanner();
    EXPECT_FALSE(strip->activeInHierarchy()) << "still in the window in the frame it was hidden";
    world.StepFrames(3);
    EXPECT_FALSE(strip->activeInHierarchy());
    EXPECT_TRUE(service->banner()) << "hiding is not destroying";
    sdk().DisplayBanner();
    EXPECT_TRUE(strip->activeInHierarchy());
}

TEST_F(IronSourceTest, EventsNeverReachADestroyedSubscriber) {
    Start();
    auto* gone = world.CreateObject("gone")->AddComponent<sdktest::EventJournal>();
    int calls = 0;
    // The callback captures the counter and not the component, so a stray delivery would be
    // counted without touching a destroyed object.
    sdk().events().rewardedVideoAvailabilityChanged.Subscribe(gone, [&](bool) { ++calls; });
    // The subscriber is gone well before the first fetch is answered at 0.5 seconds, so the event
    // is raised after its end.
    world.Destroy(gone->gameObject());
    world.Step();
    ASSERT_TRUE(StepUntil([&] { return Saw("available"); }, 1));
    EXPECT_EQ(calls, 0);
    // The one left is the journal's subscription from Listen.
    EXPECT_EQ(sdk().events().rewardedVideoAvailabilityChanged.subscriberCount(), 1u);
}

TEST_F(IronSourceTest, IntegrationCheckReportsWhatIsConfigured) {
    engine::LogCapture log;
    StartService(KnownSettings());
    sdk().ValidateIntegration();
    EXPECT_TRUE(
        log.Contains("IronSource integration check: the SDK is not initialised", engine::LogLevel::Warning));
    sdk().SetConsent(false);
    sdk().Init("key-42");
    sdk().ValidateIntegration();
    EXPECT_TRUE(log.Contains("app key \"key-42\", consent not given"));
    EXPECT_TRUE(log.Contains("ad units rewarded video, interstitial, banner"));
}

TEST_F(IronSourceTest, OneSeedPlaysTheSameFillsAndFailuresEveryRun) {
    // Plays 1800 frames, or 30 seconds, on a new service, so that the random sequence starts over
    // from the seed. Equal seeds must then give journals that match entry by entry.
    auto run = [&](std::uint64_t seed) {
        auto settings = KnownSettings();
        settings.fillRate = 0.5;
        settings.failureRate = 0.5;
        settings.seed = seed;
        Start(settings);
        journal->entries.clear();
        for (int frame = 0; frame < 60 * 30; ++frame) {
            if (sdk().IsInterstitialReady() && !service->shownAd()) {
                sdk().ShowInterstitial();
            } else {
                // This runs on nearly every frame; calls made while a load is pending are ignored,
                // so they do not disturb the sequence.
                sdk().LoadInterstitial();
            }
            if (service->shownAd()) {
                service->CloseShownAd();
            }
            world.Step();
        }
        return journal->entries;
    };
    std::vector<std::string> first = run(5);
    EXPECT_EQ(run(5), first);
    EXPECT_NE(run(6), first);
    auto count = [&](const std::string& entry) { return std::count(first.begin(), first.end(), entry); };
    // A load takes about half a second, so at most some 60 fit into the run and about half of them
    // fill. The limits are set far below that, to leave room for the luck of one seed.
    EXPECT_GT(count("interstitialReady"), 3);
    EXPECT_GT(count("interstitialLoadFailed:509"), 3);
    EXPECT_GT(count("interstitialShowFailed:520"), 1);
    EXPECT_GT(count("interstitialClosed"), 1);
}
