// Storms of a child's taps over every screen with the child-directed mode on, with a promotion that stays on
// every screen: no page opens and the parental gate never lets one through.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "mediation/QLUtilities.h"
#include "tests/proof/InputStorm.h"
#include "tests/support/ScreenStops.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ServerProcess.h"
#include "tools/soak/HeadlessGame.h"

namespace {

constexpr int kStormFrames = 900;  // 15 s, longer than the gate's lock after three wrong answers
constexpr int kScreenWidth = 1280, kScreenHeight = 720;

// An FNV-1a style hash of the label with a fixed number mixed into its start value. The same
// screen gets the same seed in every run, and another screen a different storm. The cast keeps
// characters above 127 from being sign-extended.
std::uint32_t SeedFor(std::string_view shot) {
    std::uint32_t h = 2166136261u ^ 20261224u;
    for (char ch : shot) {
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    return h;
}

// The road without the consent question, which the mode does not ask.
AutoplayRoad Road() {
    // Used both to list the test labels and to find a stop by its label, so the two agree on which
    // screens exist.
    AutoplayRoad road;
    road.askConsent = false;
    road.rewardPrompt = true;
    return road;
}

class ChildStorm : public ::testing::TestWithParam<std::string> {
  protected:
    // The opener set in the test refers to a vector local to the test body. Clearing it here,
    // which also happens after a failed assertion, keeps later calls away from that dead vector.
    void TearDown() override { engine::Application::SetUrlOpener({}); }

    test_support::TempFolder dir_{"child-storm"};
    test_support::ServerProcess server_{
        {"--config", CONSISTENT_PROMO_CONFIG_DIR, "--media", SC_ASSETS_DIR "/server"}};
};

TEST_P(ChildStorm, OpensNothingAndPassesNoGate) {
    const std::string shot = GetParam();
    GameSession::Options options = HeadlessGame::Prepare(dir_.path());
    // All settings must be in place before the session is built from them.
    options.settings.childDirected = true;
    options.settings.gateSeed = SeedFor(shot);  // the gate's questions as repeatable as the storm
    options.settings.mediationBaseUrl = server_.baseUrl();
    std::vector<std::string> opened;
    // Installed before the session exists, so that a page opened on the way to the screen is
    // caught too.
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    engine::LogCapture log;
    GameSession session(options);

    AutoplayRoad road = Road();
    // The road's timing has to allow for the same ad countdown as the session, or the stop's time
    // would not match the screen.
    road.adSeconds = options.settings.adCountdownSeconds;
    std::optional<ScreenStop> stop = test_support::FindStop(road, shot);
    ASSERT_TRUE(stop);
    session.Play(stop->input, dir_.path() / "shots");
    // Runs on unscaled time, which goes on even where the game slows or halts its own clock.
    while (session.world().time().unscaledTime < stop->at) {
        session.Step();
    }
    ASSERT_EQ(session.runner()->failures(), 0) << "the road did not reach " << shot;
    test_support::ShowOffRoadScreen(*stop);
    // Nothing may have opened on the way, so whatever is found at the end comes from the storm.
    ASSERT_TRUE(opened.empty());

    InputStorm storm(SeedFor(shot), kScreenWidth, kScreenHeight);
    for (int i = 0; i < kStormFrames; ++i) {
        // Input is queued before the step, so that this same frame handles it.
        storm.QueueFrame(session.world().input());
        session.Step();
    }
    // Lifts whatever the storm still holds down. The extra step lets the game act on that release
    // before the checks.
    storm.Release(session.world().input());
    session.Step();
    EXPECT_EQ(opened, std::vector<std::string>{});
    EXPECT_EQ(log.Count("Parental gate: passed"), 0);
    if (HasFailure()) {
        for (const auto& entry : log.entries()) {
            if (entry.message.find("Parental gate") != std::string::npos ||
                entry.message.find("Open URL") != std::string::npos) {
                std::printf("%s\n", entry.message.c_str());
            }
        }
    }
    RecordProperty("gateQuestions", log.Count("Parental gate: asks"));
    RecordProperty("gateRefusals", log.Count("Parental gate: refused"));
}

// Full-screen ads one after another, interstitials and rewarded videos, each stormed while it shows: taps
// on the advertiser's picture ask the gate for the page, and no page opens without a right answer.
TEST(ChildAdStorm, FullScreenAdsOpenNoPageWithoutAPass) {
    constexpr int kAds = 40;
    // At 60 frames a second this is 4 s of tapping per round, 160 s over the 40 rounds.
    constexpr int kFramesPerAd = 240;
    test_support::TempFolder dir{"child-ad-storm"};
    test_support::ServerProcess server{
        {"--config", CONSISTENT_PROMO_CONFIG_DIR, "--media", SC_ASSETS_DIR "/server"}};
    GameSession::Options options = HeadlessGame::Prepare(dir.path());
    options.settings.childDirected = true;
    options.settings.gateSeed = 20270103;
    options.settings.mediationBaseUrl = server.baseUrl();
    options.settings.adFillLatencySeconds = 0.1;
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    engine::LogCapture log;
    GameSession session(options);
    // Gives the game 8 s to start up before the mediation object is fetched.
    for (int i = 0; i < 8 * 60; ++i) {
        session.Step();
    }
    mediation::QLUtilities* ql = mediation::QLUtilities::Instance();
    ASSERT_NE(ql, nullptr);
    InputStorm storm(20270103, kScreenWidth, kScreenHeight);
    int shown = 0, framesUnderAnAd = 0;
    for (int ad = 0; ad < kAds; ++ad) {
        // An ad left over from the round before is stormed further instead of asking for another.
        // Even rounds ask for an interstitial, odd ones for a video.
        if (!session.ads().shownAd()) {
            if (ad % 2 == 0) {
                ql->ShowInterstitialAd(false);  // uncontrolled: the break rules are not under test here
            } else {
                ql->ShowVideoAd();
            }
        }
        session.Step();
        // Adds 1 for each round that has an ad on screen after the step, so an ad lasting into the
        // next round counts there again.
        shown += session.ads().shownAd() != nullptr;
        for (int f = 0; f < kFramesPerAd; ++f) {
            framesUnderAnAd += session.ads().shownAd() != nullptr;
            storm.QueueFrame(session.world().input());
            session.Step();
        }
        storm.Release(session.world().input());
        session.Step();
    }
    const int pageRequests = log.Count("before \"open https://advertiser.example/");
    std::printf(
        "%d full-screen ads, %d frames stormed under one, %d gate questions for an advertiser's page, "
        "%zu pages opened\n",
        shown, framesUnderAnAd, pageRequests, opened.size());
    RecordProperty("adsShown", shown);
    RecordProperty("advertiserPageRequests", pageRequests);
    // At least 20 of the 40 rounds must have had an ad, and the next check needs one tap on a
    // picture; without these the test could pass with nothing to tap.
    EXPECT_GE(shown, kAds / 2) << "the storm met few full-screen ads";
    EXPECT_GT(pageRequests, 0) << "no tap reached an advertiser's picture";
    EXPECT_EQ(opened, std::vector<std::string>{});
    EXPECT_EQ(log.Count("Parental gate: passed"), 0);
    engine::Application::SetUrlOpener({});
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ChildStorm, ::testing::ValuesIn(test_support::StopLabels(Road())),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the label is converted first.
                             return test_support::TestName(info.param);
                         });

}  // namespace
