#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/InputScript.h"
#include "core/GameState.h"
#include "sdk/AdService.h"
#include "tests/proof/InputStorm.h"
#include "tests/support/ScreenStops.h"
#include "tests/support/TempFolder.h"
#include "tools/soak/HeadlessGame.h"
#include "tools/soak/SceneCensus.h"

using namespace core;
using namespace test_support;

namespace {

constexpr std::uint32_t kSeed = 20261223;
constexpr int kStormFrames = 900;  // 15 s of play: longer than a rewarded video
constexpr int kQuietFrames = 180;  // afterwards, for the screen to settle
constexpr int kScreenWidth = 1280, kScreenHeight = 720;

// Items a rewarded video unlocks: "NN_kind" set to "True". The first two of every kind are free.
int UnlockedItems(const engine::PrefsStore& store) {
    int unlocked = 0;
    for (const char* kind :
         {"bread", "shape", "meat", "salad", "olive", "sauce", "cheese", "cucumber", "onion", "veg"}) {
        for (int n = 3; n <= 11; ++n) {
            const std::string key = (n < 10 ? "0" : "") + std::to_string(n) + "_" + kind;
            unlocked += store.GetString(key) == "True" ? 1 : 0;
        }
    }
    return unlocked;
}

// Counts rewarded videos the ad service played to their end. A video ends inside the service's frame start,
// right after the frame's taps could have closed it; so the storm holds still for the frame in which a video
// ends, and a video that is gone after a frame that had to end it was watched, any other was skipped.
class RewardWatch {
  public:
    // Whether the next frame may carry taps without blurring a video's end.
    bool MayTap(const sdk::AdService& ads, double frameSeconds) const {
        const sdk::FullScreenAd* ad = ads.shownAd();
        return !(ad && ad->format() == sdk::AdFormat::RewardedVideo &&
                 ad->remainingSeconds() <= frameSeconds);
    }

    void AfterFrame(const sdk::AdService& ads, double frameSeconds) {
        const sdk::FullScreenAd* ad = ads.shownAd();
        const bool rewarded = ad && ad->format() == sdk::AdFormat::RewardedVideo;
        // Gone, or a new one in its place (the countdown started again).
        if (showing_ && (!rewarded || ad->remainingSeconds() > lastRemaining_)) {
            if (lastRemaining_ <= frameSeconds + 1e-9) {
                ++completed_;
            } else {
                ++skipped_;
            }
        }
        showing_ = rewarded;
        lastRemaining_ = rewarded ? ad->remainingSeconds() : 0;
    }

    int completed() const { return completed_; }
    int skipped() const { return skipped_; }

  private:
    bool showing_ = false;
    double lastRemaining_ = 0;
    int completed_ = 0;
    int skipped_ = 0;
};

// The screenshot of the road taken while its rewarded video plays.
constexpr std::string_view kOverTheRewardedVideo = "rewarded-video";

// A fixed seed of its own for every stop (FNV-1a of its label).
std::uint32_t SeedFor(std::string_view label) {
    std::uint32_t h = 2166136261u ^ kSeed;
    for (char ch : label) {
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    return h;
}

class MonkeyTest : public ::testing::TestWithParam<std::string> {
  protected:
    MonkeyTest() : session_(HeadlessGame::Prepare(dir_.path())) {}

    // One frame, then the checks every frame must pass.
    void StepAndCheck(const char* phase) {
        session_.Step();
        ++frames_;
        const double frame = session_.world().time().unscaledDeltaTime;
        watch_.AfterFrame(session_.ads(), frame);
        const SceneCensus census = SceneCensus::Of(session_.world());
        if (census.visiblePanels > 1 && twoPanelsFrames_++ == 0) {
            ADD_FAILURE() << census.visiblePanels << " panels visible at frame " << frames_ << " (" << phase
                          << ")";
        }
        const int unlocked = UnlockedItems(session_.store());
        if (unlocked > watch_.completed() && rewardsWithoutVideo_++ == 0) {
            ADD_FAILURE() << unlocked << " items unlocked after " << watch_.completed()
                          << " rewarded videos watched to the end, at frame " << frames_ << " (" << phase
                          << ")";
        }
    }

    test_support::TempFolder dir_{"monkey-test"};
    GameSession session_;
    RewardWatch watch_;
    std::int64_t frames_ = 0;
    int twoPanelsFrames_ = 0;
    int rewardsWithoutVideo_ = 0;
};

// The road leads to the screen; there a storm of taps, drags and touches of up to ten fingers, with stray
// events, goes on for 15 s. Nothing crashes, one panel at most is on screen at any frame and exactly one
// once the storm is over, and nothing is unlocked beyond the rewarded videos watched to their end.
TEST_P(MonkeyTest, StormOnTheScreen) {
    AutoplayRoad road;
    road.adSeconds = session_.ads().settings().countdownSeconds;
    std::optional<ScreenStop> stop = FindStop(road, GetParam());
    ASSERT_TRUE(stop);
    session_.Play(stop->input, dir_.path() / "shots");
    while (session_.world().time().unscaledTime < stop->at) {
        StepAndCheck("road");
    }
    ASSERT_EQ(session_.runner()->failures(), 0) << "the road did not reach " << stop->label;
    if (stop->push) {
        ShowOffRoadScreen(*stop);
        StepAndCheck("shown");
    }
    ASSERT_EQ(SceneCensus::Of(session_.world()).screen, stop->screen);
    const sdk::FullScreenAd* ad = session_.ads().shownAd();
    ASSERT_EQ(ad && ad->format() == sdk::AdFormat::RewardedVideo, stop->label == kOverTheRewardedVideo);

    InputStorm storm(SeedFor(stop->label), kScreenWidth, kScreenHeight);
    engine::InputState& input = session_.world().input();
    for (int i = 0; i < kStormFrames; ++i) {
        if (watch_.MayTap(session_.ads(), session_.world().time().unscaledDeltaTime)) {
            storm.QueueFrame(input);
        }
        StepAndCheck("storm");
    }
    storm.Release(input);
    for (int i = 0; i < kQuietFrames; ++i) {
        StepAndCheck("after the storm");
    }
    EXPECT_EQ(twoPanelsFrames_, 0);
    EXPECT_EQ(rewardsWithoutVideo_, 0);
    EXPECT_EQ(SceneCensus::Of(session_.world()).visiblePanels, 1u);
    EXPECT_GT(storm.eventsQueued(), static_cast<std::uint64_t>(kStormFrames));
    RecordProperty("events", std::to_string(storm.eventsQueued()));
    RecordProperty("rewardedCompleted", watch_.completed());
    RecordProperty("rewardedSkipped", watch_.skipped());
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, MonkeyTest, ::testing::ValuesIn(StopLabels(AutoplayRoad{})),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return TestName(info.param);
                         });

}  // namespace
