/*
 * Exercises the ad service on a world stepped by hand: posted events and timers first, then the
 * one full-screen ad and its handlers, then which service is current. Time moves only when the
 * world is stepped, so the tests check state right after a call and again after a known number of
 * frames. Limits are read from unscaledTime, which runs on when the time scale is 0.
 */
#include <gtest/gtest.h>

#include "AdServiceFixture.h"
#include "engine/GameObject.h"
#include "sdk/AdLayout.h"
#include "sdk/SeededRandom.h"

using sdktest::AdServiceFixture;

TEST_F(AdServiceFixture, EventsArriveAtTheNextFrameStartAndTheirOwnEventsOneFrameLater) {
    std::vector<std::string> seen;
    // The outer event runs in frame 1 and posts the inner one, which must wait for frame 2 instead
    // of joining the delivery in progress. Both capture locals by reference, so they have to run
    // before the test body ends.
    service->Post([&] {
        seen.push_back("first@" + std::to_string(world.time().frameCount));
        service->Post([&] { seen.push_back("raised-by-first@" + std::to_string(world.time().frameCount)); });
    });
    EXPECT_TRUE(seen.empty()) << "delivered inside the call that raised it";
    world.Step();
    world.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"first@1", "raised-by-first@2"}));
}

TEST_F(AdServiceFixture, TimersRunInRealTimeInDueOrderWhileGameTimeIsFrozen) {
    world.SetTimeScale(0);
    std::vector<int> order;
    // The 0.5 timers are registered around the 0.25 one, so 1, 2, 3 proves sorting by due time
    // and, for equal times, by order of registration.
    service->After(0.5, [&] { order.push_back(2); });
    service->After(0.25, [&] { order.push_back(1); });
    service->After(0.5, [&] { order.push_back(3); });
    StepUntil([&] { return world.time().unscaledTime >= 0.2; });
    EXPECT_TRUE(order.empty());
    StepUntil([&] { return order.size() == 3; }, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // A timer runs on a frame at or after its due time, and rounding in the summed steps may move
    // that by a frame, hence the tolerance of 1/60 second.
    EXPECT_NEAR(world.time().unscaledTime, 0.5, 1.0 / 60 + 1e-9);
}

TEST(SeededRandom, OneSeedGivesOneSequenceAndRatesAreHonoured) {
    sdk::SeededRandom a(42), b(42), c(43);
    std::vector<bool> fromA, fromB, fromC;
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        fromA.push_back(a.Chance(0.3));
        fromB.push_back(b.Chance(0.3));
        fromC.push_back(c.Chance(0.3));
        hits += fromA.back() ? 1 : 0;
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // The tolerance accepts roughly 500 to 700 hits in 2000 draws, around an expected 600.
    EXPECT_NEAR(hits / 2000.0, 0.3, 0.05);
    sdk::SeededRandom d(1);
    for (int i = 0; i < 100; ++i) {
        ASSERT_FALSE(d.Chance(0));
        ASSERT_TRUE(d.Chance(1));
    }
}

TEST_F(AdServiceFixture, ShownAdCountsDownInRealTimeAndOnlyOneShowsAtATime) {
    int over = 0;
    sdk::FullScreenAdHandlers handlers;
    handlers.countdownOver = [&] { ++over; };
    ASSERT_TRUE(service->ShowFullScreen("IronSource", sdk::AdFormat::RewardedVideo, handlers));
    EXPECT_FALSE(service->ShowFullScreen("Vantor Ads", sdk::AdFormat::Interstitial, {}));
    world.SetTimeScale(0);
    StepUntil([&] { return world.time().unscaledTime >= 2.9; });
    EXPECT_EQ(over, 0);
    // With 2.9 of 3 seconds gone about 0.1 is left, and the text rounds it up to "1".
    EXPECT_EQ(service->shownAd()->CountdownText(), "1");
    StepUntil([&] { return over > 0; }, 0.2);
    world.StepFrames(30);
    EXPECT_EQ(over, 1);
    ASSERT_NE(service->shownAd(), nullptr) << "an ad waits for its close button";
    EXPECT_EQ(service->shownAd()->network(), "IronSource");
}

TEST_F(AdServiceFixture, ClosingTakesTheAdOffBeforeItsHandlerSoTheHandlerMayShowAnother) {
    bool nextShown = false;
    sdk::FullScreenAdHandlers handlers;
    // This handler runs inside CloseShownAd, since nextShown is checked with no frame in between.
    // The new ad is accepted only if the closed one has already given up its place.
    handlers.closed = [&](const sdk::FullScreenAd& ad) {
        EXPECT_TRUE(ad.skipped());
        nextShown = service->ShowFullScreen("Vantor Ads", sdk::AdFormat::Interstitial, {});
    };
    service->ShowFullScreen("IronSource", sdk::AdFormat::RewardedVideo, handlers);
    EXPECT_TRUE(service->CloseShownAd());
    EXPECT_TRUE(nextShown);
    EXPECT_EQ(service->shownAd()->network(), "Vantor Ads");
    EXPECT_TRUE(service->CloseShownAd());
    EXPECT_FALSE(service->CloseShownAd());
}

// Notes every press the game sees.
class PressWatcher : public engine::Component {
    ENGINE_COMPONENT(PressWatcher)
  public:
    int presses = 0;

  protected:
    void Update() override { presses += world().input().GetMouseButtonDown(0) ? 1 : 0; }
};

TEST_F(AdServiceFixture, TheAdTakesTapsForItselfAndItsCloseButtonClosesIt) {
    auto* watcher = world.CreateObject("game")->AddComponent<PressWatcher>();
    int clicks = 0;
    bool closed = false;
    sdk::FullScreenAdHandlers handlers;
    handlers.clicked = [&] { ++clicks; };
    handlers.closed = [&](const sdk::FullScreenAd&) { closed = true; };
    service->ShowFullScreen("IronSource", sdk::AdFormat::Interstitial, handlers);

    Press({640, 360});
    world.Step();
    world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(closed);

    engine::Rect close = sdk::AdLayout::CloseButton();
    Press({close.x + close.width / 2, close.y + close.height / 2});
    world.Step();
    world.Step();
    EXPECT_TRUE(closed);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(watcher->presses, 0) << "the game saw a press meant for the ad";

    Press({640, 360});
    // One frame is enough here because the watcher counts the pointer going down, not a whole tap.
    world.Step();
    EXPECT_EQ(watcher->presses, 1) << "with the ad gone the game has its input back";
}

TEST_F(AdServiceFixture, UnattendedRunsCloseAnAdWhenItsCountdownIsOver) {
    auto settings = KnownSettings();
    settings.closeWhenFinished = true;
    StartService(settings);
    bool closed = false;
    // Starts as true so that the last check passes only if the handler wrote false.
    bool skipped = true;
    sdk::FullScreenAdHandlers handlers;
    handlers.closed = [&](const sdk::FullScreenAd& ad) {
        closed = true;
        skipped = ad.skipped();
    };
    service->ShowFullScreen("Vantor Ads", sdk::AdFormat::RewardedVideo, handlers);
    EXPECT_TRUE(StepUntil([&] { return service->shownAd() == nullptr; }, 3.1));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(skipped);
}

// A plain TEST, because the fixture's SetUp would already have made a service current. The inner
// scope ends first and Current falls back to outer; world is declared before both so that it
// outlives them.
TEST(AdServiceCurrent, TheNewestServiceIsCurrentUntilItGoes) {
    engine::World world;
    EXPECT_FALSE(sdk::AdService::HasCurrent());
    {
        sdk::AdService outer(world);
        {
            sdk::AdService inner(world);
            EXPECT_EQ(&sdk::AdService::Current(), &inner);
        }
        EXPECT_EQ(&sdk::AdService::Current(), &outer);
        world.Step();  // the gone service no longer listens to the frame loop
    }
    EXPECT_FALSE(sdk::AdService::HasCurrent());
}
