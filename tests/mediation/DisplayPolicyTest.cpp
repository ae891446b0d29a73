/*
 * Checks when the mediation core shows, refuses or merely requests an ad, and which stored actions
 * it then runs. A test makes an ad ready, moves game time if pacing matters, calls the core, and
 * reads the result from the adapters' counters, the log and the actions the core keeps.
 * Completions do not come by themselves: the test reports them through InterstitialCompleted or
 * VideoAdCompleted. Table tests build a new harness per row, so pacing time, counters and log
 * start afresh, while a fixture test carries one core's state from call to call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MediationFixture.h"
#include "engine/Application.h"

namespace {

class DisplayPolicyTest : public MediationFixture {
  protected:
    // The editor flag is static, so it would outlast the fixture and reach the next test;
    // resetting it here also covers a test that ends early.
    ~DisplayPolicyTest() override { engine::Application::SetIsEditor(false); }

    // Returns the info messages in the order they were logged, so a test can compare the whole
    // sequence and notice an extra line. Lines since the last log.Clear() are included, so clear
    // first.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& e : log.entries()) {
            if (e.level == engine::LogLevel::Info) {
                out.push_back(e.message);
            }
        }
        return out;
    }
};

// The required gap is ten seconds per unit of rate: 5 gives 50 s, 3 gives 30 s, 0 gives none. The
// bound is inclusive, and the first gap counts from time 0.
TEST(DisplayPolicyTableTest, RateControlledInterstitialsKeepTheirGapInGameTime) {
    struct Case {
        const char* name;
        int rate;
        // Game times in ascending order; shown[i] is the outcome expected at callTimes[i], so both
        // lists need the same length.
        std::vector<double> callTimes;
        std::vector<bool> shown;
    };
    // In the third row the show at 50 moves the reference, so 99.9 is 49.9 s later and refused,
    // while 100 is exactly 50 s later and shown. Had the refusal moved the reference as well, the
    // call at 100 would fail.
    const Case cases[] = {
        {"just before the default gap", 5, {49.9}, {false}},
        {"exactly the default gap", 5, {50.0}, {true}},
        {"the next one counts from the last show", 5, {50.0, 99.9, 100.0}, {true, false, true}},
        {"rate 0 shows every time", 0, {0.0, 0.0, 0.5}, {true, true, true}},
        {"server rate 3 gives 30 seconds", 3, {29.9, 30.0}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediationHarness fresh;
        fresh.core->INTERSTITIALRATE = c.rate;
        for (std::size_t i = 0; i < c.callTimes.size(); ++i) {
            fresh.AdvanceTo(c.callTimes[i]);
            // With an ad ready before each call, a refusal can come from pacing alone and not from
            // an empty queue.
            fresh.ReadyInterstitial();
            // The harness lives for the whole row, so shows are measured as a difference and the
            // log is cleared to count this call's lines.
            int showsBefore = fresh.first->interstitial.shows;
            fresh.log.Clear();
            fresh.core->ShowInterstitialAd(true);
            EXPECT_EQ(fresh.first->interstitial.shows - showsBefore, c.shown[i] ? 1 : 0) << "call " << i;
            EXPECT_EQ(fresh.log.Count(c.shown[i] ? "SHOWING" : "ENOUGH TIME NOT PASSED"), 1) << "call " << i;
        }
    }
}

// For children an interstitial comes only at a break the game names, never in a session's first three
// minutes, and the server's rate still sets the gap between two; with the mode off the break is no call.
TEST(DisplayPolicyTableTest, ChildDirectedInterstitialsComeOnlyAtBreaks) {
    // Ordinary goes through the rate-controlled ShowInterstitialAd, AtBreak through
    // ShowInterstitialAtBreak.
    enum class Call { Ordinary, AtBreak };
    struct Step {
        double at;
        Call call;
        bool shown;
    };
    struct Case {
        const char* name;
        bool childDirected;
        int rate;
        std::vector<Step> steps;
    };
    // Rate 0 leaves just the 180 s floor, while rate 30 asks for 300 s, so after the show at 300
    // the next is due at 600. In the fourth row the refused ordinary call at 300 does not restart
    // the 50 s gap, or the break half a second later would be refused. In the last row the ignored
    // break at 60 leaves the show at 50 as the reference, so 100 is just late enough.
    const Case cases[] = {
        {"ordinary calls never show", true, 0, {{10, Call::Ordinary, false}, {400, Call::Ordinary, false}}},
        {"no break in the first three minutes",
         true,
         0,
         {{179.9, Call::AtBreak, false}, {180, Call::AtBreak, true}}},
        {"the server's gap between breaks",
         true,
         30,
         {{299.9, Call::AtBreak, false},
          {300, Call::AtBreak, true},
          {599.9, Call::AtBreak, false},
          {600, Call::AtBreak, true}}},
        {"a break after an ordinary refusal",
         true,
         5,
         {{300, Call::Ordinary, false}, {300.5, Call::AtBreak, true}}},
        {"mode off: ordinary calls keep their pacing",
         false,
         5,
         {{50, Call::Ordinary, true}, {60, Call::AtBreak, false}, {100, Call::Ordinary, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediationHarness fresh;
        fresh.core->CHILD_DIRECTED = c.childDirected;
        fresh.core->INTERSTITIALRATE = c.rate;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            fresh.AdvanceTo(step.at);
            fresh.ReadyInterstitial();
            const int showsBefore = fresh.first->interstitial.shows;
            if (step.call == Call::AtBreak) {
                fresh.core->ShowInterstitialAtBreak();
            } else {
                fresh.core->ShowInterstitialAd(true);
            }
            EXPECT_EQ(fresh.first->interstitial.shows - showsBefore, step.shown ? 1 : 0) << "step " << i;
        }
    }
}

// Comparing whole lists fixes both the order and the absence of other info lines. The logged
// difference is game time minus the last show, here 49.9 - 0 and then 50 - 0.
TEST_F(DisplayPolicyTest, RateControlledCallWritesItsSixLinesInOrder) {
    AdvanceTo(49.9);
    ReadyInterstitial();
    log.Clear();
    core->ShowInterstitialAd(true);
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"IN SHOW INTERSTITIAL", "YES RATE CONTROLLED",
                                                     "MINIMUM DIFFERENCE REQUIRED = 50", "DIFFERENCE = 49.9",
                                                     "ENOUGH TIME NOT PASSED"}));
    AdvanceTo(50.0);
    log.Clear();
    core->ShowInterstitialAd(true);
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"IN SHOW INTERSTITIAL", "YES RATE CONTROLLED",
                                        "MINIMUM DIFFERENCE REQUIRED = 50", "DIFFERENCE = 50", "SHOWING"}));
    // A rate-controlled show records its game time, from which the next gap is measured.
    EXPECT_FLOAT_EQ(core->timeInterstitialShown, 50.0f);
}

// Passing false skips the gap check, so an ad shows at 20 s although 50 s are required, and the
// pacing lines are not logged.
TEST_F(DisplayPolicyTest, UncontrolledShowLeavesThePacingClockAlone) {
    AdvanceTo(20.0);
    ReadyInterstitial();
    log.Clear();
    core->ShowInterstitialAd(false);
    EXPECT_EQ(first->interstitial.shows, 1);
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"IN SHOW INTERSTITIAL"}));
    EXPECT_EQ(core->timeInterstitialShown, 0.0f);

    // Had the uncontrolled show been counted, this one would wait until 70 s.
    AdvanceTo(50.0);
    ReadyInterstitial();
    core->ShowInterstitialAd(true);
    EXPECT_EQ(first->interstitial.shows, 2);
    EXPECT_FLOAT_EQ(core->timeInterstitialShown, 50.0f);
}

// The completion action is stored even though nothing was shown, but it does not run until a
// completion is reported.
TEST_F(DisplayPolicyTest, InterstitialWithoutAReadyAdOnlyRequestsOne) {
    int completions = 0;
    core->ShowInterstitialAd(false, engine::Action([&] { ++completions; }));
    EXPECT_EQ(first->interstitial.requests, 1);
    EXPECT_EQ(first->interstitial.shows, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(static_cast<bool>(core->interstitialAdCompleteAction));
}

TEST_F(DisplayPolicyTest, InterstitialCompletionRunsTheLatestActionAndAsksForTheNext) {
    int earlier = 0;
    int latest = 0;
    ReadyInterstitial();
    // Each call stores its action over the previous one, so the completions below reach the second
    // action and not the first.
    core->ShowInterstitialAd(false, engine::Action([&] { ++earlier; }));
    core->ShowInterstitialAd(false, engine::Action([&] { ++latest; }));
    // The adapter's next load is over and nothing else is under way: a completion must ask it again.
    first->interstitial.requested = false;
    int requestsBefore = first->interstitial.requests;
    core->InterstitialCompleted();
    core->InterstitialCompleted();
    // The action stays stored until the next ShowInterstitialAd replaces it.
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(latest, 2);
    EXPECT_EQ(first->interstitial.requests, requestsBefore + 1) << "asked once; the second finds it busy";
    EXPECT_TRUE(first->interstitial.requested);

    // A call without an action replaces the stored one with an empty one, so the completion after
    // it runs nothing and latest stays at 2.
    core->ShowInterstitialAd(false);
    core->InterstitialCompleted();
    EXPECT_EQ(latest, 2);
}

TEST_F(DisplayPolicyTest, ActionThatReplacesItselfWhileRunningIsSafe) {
    // The action's state lives on the heap and is read after the action has replaced itself, so running
    // the stored action in place would read freed memory (the sanitizer build reports it).
    auto runs = std::make_shared<int>(0);
    const std::string label(64, 'x');
    ReadyInterstitial();
    core->ShowInterstitialAd(false, engine::Action([this, runs, label] {
                                 core->ShowInterstitialAd(false, engine::Action([runs] { *runs += 100; }));
                                 *runs += static_cast<int>(label.size());
                             }));
    core->InterstitialCompleted();
    // The first completion runs the outer action, which adds the label's 64 and stores the inner
    // one without running it. The second runs the inner one: 64 + 100 = 164.
    EXPECT_EQ(*runs, 64);
    core->InterstitialCompleted();
    EXPECT_EQ(*runs, 164);
}

// Test mode needs both the setting and the editor. It rewards without showing or requesting a
// video; with either flag off, the request takes the normal path.
TEST(DisplayPolicyTableTest, VideoRequestOutcomes) {
    struct Case {
        const char* name;
        bool videoReady;
        bool editorTesting;
        bool inEditor;
        int expectedShows;
        // Also marks the test-mode row: the check on video.requested below expects no request
        // exactly where this is not 0.
        int expectedRewardsAtOnce;
        int expectedNotAvailable;
    };
    const Case cases[] = {
        {"ready video is shown, reward waits", true, false, false, 1, 0, 0},
        {"no video: not-available action", false, false, false, 0, 0, 1},
        {"editor test mode rewards at once", true, true, true, 0, 1, 0},
        {"test mode is off on a device", true, true, false, 1, 0, 0},
        {"editor without test mode shows", true, false, true, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediationHarness fresh;
        engine::Application::SetIsEditor(c.inEditor);
        fresh.core->ENABLE_EDITOR_TESTING = c.editorTesting;
        if (c.videoReady) {
            fresh.ReadyVideo();
        }
        int rewards = 0;
        int notAvailable = 0;
        fresh.core->ShowVideoAd(engine::Action([&] { ++rewards; }), engine::Action([&] { ++notAvailable; }));
        EXPECT_EQ(fresh.first->video.shows, c.expectedShows);
        EXPECT_EQ(rewards, c.expectedRewardsAtOnce);
        EXPECT_EQ(notAvailable, c.expectedNotAvailable);
        // Every path but test mode leaves the top adapter asked for the next video.
        EXPECT_EQ(fresh.first->video.requested, c.expectedRewardsAtOnce == 0);
        // Test mode keeps the reward stored.
        EXPECT_EQ(static_cast<bool>(fresh.core->rewardedVideoCompleteAction), true);
    }
    // This test does not use the fixture, whose destructor would reset the static flag, so it does
    // so itself.
    engine::Application::SetIsEditor(false);
}

// Unlike an interstitial's action, a reward is removed once it has run, so a repeated completion
// cannot pay twice.
TEST_F(DisplayPolicyTest, RewardRunsOnceForTwoCompletions) {
    ReadyVideo();
    int rewards = 0;
    core->ShowVideoAd(engine::Action([&] { ++rewards; }));
    EXPECT_EQ(rewards, 0);
    core->VideoAdCompleted(first);
    core->VideoAdCompleted(first);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(static_cast<bool>(core->rewardedVideoCompleteAction));
}

// The running reward stores a new one, so the core must empty its slot before running the old
// reward. Clearing it afterwards would wipe the new one and leave nextRewards at 0.
TEST_F(DisplayPolicyTest, RewardThatAsksForTheNextVideoKeepsTheNewReward) {
    ReadyVideo();
    int firstRewards = 0;
    int nextRewards = 0;
    core->ShowVideoAd(engine::Action([&] {
        ++firstRewards;
        ReadyVideo();
        core->ShowVideoAd(engine::Action([&] { ++nextRewards; }));
    }));
    core->VideoAdCompleted(first);
    EXPECT_EQ(firstRewards, 1);
    EXPECT_EQ(first->video.shows, 2);
    core->VideoAdCompleted(first);
    EXPECT_EQ(firstRewards, 1);
    EXPECT_EQ(nextRewards, 1);
}

// The action runs at once when the request finds no video; a later completion neither runs it
// again nor clears it.
TEST_F(DisplayPolicyTest, NotAvailableActionIsKeptAcrossCompletions) {
    int notAvailable = 0;
    core->ShowVideoAd({}, engine::Action([&] { ++notAvailable; }));
    core->VideoAdCompleted(first);
    EXPECT_TRUE(static_cast<bool>(core->rewardedVideoNotAvailableAction));
    EXPECT_EQ(notAvailable, 1);
}

TEST_F(DisplayPolicyTest, VideoBeforeTheNetworksStartOnlyReportsNotAvailable) {
    // Without the prioritized list there is no adapter to ask, so the call reports not available
    // and requests nothing.
    core->videoAdImplementsPrioritized.reset();
    int notAvailable = 0;
    core->ShowVideoAd({}, engine::Action([&] { ++notAvailable; }));
    EXPECT_EQ(notAvailable, 1);
    EXPECT_EQ(first->video.requests, 0);
    // Without a not-available action nothing visible happens, but an idle top adapter is asked.
    SetBothLists({first, second});
    core->ShowVideoAd();
    EXPECT_EQ(first->video.requests, 1);
}

// The first call comes before a banner network is set and reaches neither adapter, so the single
// destroy on second belongs to the later call.
TEST_F(DisplayPolicyTest, BannerIsDestroyedOnlyThroughTheBannerNetwork) {
    core->DestroyBannerAd();
    core->BANNERNETWORK = second;
    core->DestroyBannerAd();
    EXPECT_EQ(first->bannerDestroys, 0);
    EXPECT_EQ(second->bannerDestroys, 1);
}

TEST_F(DisplayPolicyTest, ConsentReadsExactlyOneAsTrue) {
    struct Case {
        std::optional<int> stored;
        bool expected;
    };
    const Case cases[] = {{std::nullopt, false}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        store.DeleteKey("USERCONSENT");
        if (c.stored) {
            store.SetInt("USERCONSENT", *c.stored);
        }
        // The -99 merely labels the row with no stored value in a failure message.
        EXPECT_EQ(core->USERCONSENT(), c.expected) << (c.stored ? *c.stored : -99);
    }
    core->SetUSERCONSENT(true);
    // The default of -1 differs from both written values, so a setter that stored nothing would be
    // noticed.
    EXPECT_EQ(store.GetInt("USERCONSENT", -1), 1);
    core->SetUSERCONSENT(false);
    EXPECT_EQ(store.GetInt("USERCONSENT", -1), 0);
}

}  // namespace
