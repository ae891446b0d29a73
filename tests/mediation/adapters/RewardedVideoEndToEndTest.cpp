/*
 * Runs whole ad shows through the core, the real adapters and the simulated service, watching the
 * reward count and the global audio pause together. The core takes a request to the top network,
 * queues the ad that arrives, shows it and pauses the audio shortly afterwards; closing the ad
 * brings the audio back. The first test follows one IronSource video in detail, from request to
 * the refill after it. The second runs a table of networks, formats and endings through the same
 * steps and compares the totals. The audio pause is static and outlives a scene, so each setup and
 * teardown clears it.
 */
#include <gtest/gtest.h>

#include "AdapterFixture.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "mediation/QLIronSourceImplementation.h"
#include "mediation/QLVantorAdsImplementation.h"
#include "sdk/AdLayout.h"

using namespace mediation;

namespace {

// The mediation object as the game has it: the core and both adapters, IronSource first.
class RewardedVideoEndToEnd : public AdapterFixture<QLIronSourceImplementation> {
  protected:
    // Build puts only the IronSource adapter in the priority lists, so both lists are replaced
    // here once the second adapter exists. Order in the list is priority: IronSource is asked
    // first.
    void SetUp() override {
        Build();
        vantor = object->AddComponent<QLVantorAdsImplementation>();
        QLUtilities::AdNetworkList both{engine::Ref<BasicAdNetwork>(adapter),
                                        engine::Ref<BasicAdNetwork>(vantor)};
        core->videoAdImplementsPrioritized = both;
        core->interstitialImplementsPrioritized = both;
        adapter->appKeyAndroid = "android-key";
        vantor->ANDROIDID = "android-game";
        adapter->InitializeAdNetwork();
        vantor->InitializeAdNetwork();
        engine::AudioListener::SetPaused(false);
    }
    // Also runs at the start of each Build, which calls TearDown virtually, so it has to work when
    // no scene exists yet and when called twice.
    void TearDown() override {
        engine::AudioListener::SetPaused(false);
        AdapterFixture::TearDown();
    }
    // Only queues the press and the release at the middle of the button; the world handles them
    // when it is next stepped, so the caller must step before looking for the effect.
    void TapClose() {
        engine::Rect close = sdk::AdLayout::CloseButton();
        engine::Vec2 centre{close.x + close.width / 2, close.y + close.height / 2};
        world->input().Queue({engine::InputEvent::Type::PointerDown, centre});
        world->input().Queue({engine::InputEvent::Type::PointerUp, centre});
    }

    // Owned by the scene's object, like the adapter, and valid only until the next Build or
    // TearDown.
    QLVantorAdsImplementation* vantor = nullptr;
};

}  // namespace

TEST_F(RewardedVideoEndToEnd, RequestFillShowCountdownRewardOnceWithAudioPausedAndResumed) {
    int rewards = 0;
    core->RequestTopPriorityVideoAd();
    EXPECT_EQ(Logged("IronSource Video Requested"), 1);
    ASSERT_TRUE(StepUntil([&] { return !core->videoAdQueue.empty(); }, 1));
    EXPECT_EQ(core->videoAdQueue.front().get(), adapter);

    core->ShowVideoAd(engine::Action([&] { ++rewards; }));
    ASSERT_NE(service->shownAd(), nullptr);
    EXPECT_EQ(service->shownAd()->network(), "IronSource");
    EXPECT_EQ(service->shownAd()->format(), sdk::AdFormat::RewardedVideo);
    EXPECT_FALSE(engine::AudioListener::IsPaused()) << "audio pauses 0.01 s after the show, not in it";
    // One frame lasts about 0.0167 s, which is longer than the 0.01 s delay, so a single step is
    // enough for the pause.
    world->Step();
    EXPECT_TRUE(engine::AudioListener::IsPaused());

    std::vector<std::string> countdown;
    // Ends at the reward; the 10 s bound stops the loop if none comes. Only a change of text is
    // noted, so the sixty or so frames that show "3" add one entry.
    while (rewards == 0 && world->time().unscaledTime < 10) {
        std::string shown = service->shownAd()->CountdownText();
        if (countdown.empty() || countdown.back() != shown) {
            countdown.push_back(shown);
        }
        world->Step();
    }
    EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(rewards, 1);
    world->StepFrames(2);
    EXPECT_TRUE(engine::AudioListener::IsPaused()) << "audio came back while the video is still on screen";

    TapClose();
    world->StepFrames(2);
    EXPECT_EQ(service->shownAd(), nullptr) << "the close button did not close the ad";
    EXPECT_FALSE(engine::AudioListener::IsPaused()) << "audio stays off after the video closed";
    // 120 frames are 2 s, more than the 1 s refetch and the 0.5 s fill together, so the next video
    // has time to load and a repeated reward time to appear.
    world->StepFrames(120);
    EXPECT_EQ(rewards, 1) << "the reward was granted more than once";
    EXPECT_TRUE(adapter->IsVideoAdLoaded()) << "the next video did not come";
}

namespace {

// Every way a show can end, through the real adapters and the simulated service: the audio comes back
// exactly once, and only a video watched to the end pays, once.
class EveryEndOfAShow : public RewardedVideoEndToEnd {
  protected:
    // Left empty because each case calls Start with its own settings; the inherited setup would
    // build a scene only for it to be thrown away.
    void SetUp() override {}

    // The mediation object with `top` alone heading both lists, on a service that fails every show when
    // `failShows` is set.
    void Start(bool vantorOnTop, bool failShows) {
        sdk::AdServiceSettings settings = KnownSettings();
        settings.failureRate = failShows ? 1 : 0;
        Build(settings);
        vantor = object->AddComponent<QLVantorAdsImplementation>();
        adapter->appKeyAndroid = "android-key";
        vantor->ANDROIDID = "android-game";
        adapter->InitializeAdNetwork();
        vantor->InitializeAdNetwork();
        // The two adapters are unrelated pointer types, so one branch is cast to the shared base
        // to give the conditional a common type.
        BasicAdNetwork* top = vantorOnTop ? static_cast<BasicAdNetwork*>(vantor) : adapter;
        // With a single entry in the list the other network cannot step in when a show fails, so
        // the result belongs to the network under test.
        core->videoAdImplementsPrioritized = QLUtilities::AdNetworkList{engine::Ref<BasicAdNetwork>(top)};
        core->interstitialImplementsPrioritized = core->videoAdImplementsPrioritized;
        engine::AudioListener::SetPaused(false);
    }

    // Steps `frames` frames and counts the audio's changes from paused to playing and back.
    void Watch(int frames, int& resumes, int& pauses) {
        // Adds to the caller's counters instead of resetting them, so several calls for one show
        // give a total. The state is compared around each Step: paused before and playing after is
        // one resume, the reverse one pause.
        for (int i = 0; i < frames; ++i) {
            bool before = engine::AudioListener::IsPaused();
            world->Step();
            bool after = engine::AudioListener::IsPaused();
            resumes += before && !after ? 1 : 0;
            pauses += !before && after ? 1 : 0;
        }
    }
};

}  // namespace

// Rewards, pauses and resumes are counted over the whole show. A failed show is expected to pause
// and resume as well, since the expectations on the audio are the same for every case.
TEST_F(EveryEndOfAShow, ResumesTheAudioOnceAndPaysOnlyForAWatchedVideo) {
    enum class Show { Video, Interstitial };
    enum class End { Watched, ClosedEarly, FailedToShow };
    struct Case {
        const char* name;
        bool vantorOnTop;
        Show show;
        End end;
        int rewards;
    };
    // An interstitial has no countdown to watch, so its ordinary close is listed as ClosedEarly.
    // Only the two watched rows expect a reward.
    const Case cases[] = {
        {"IronSource video watched", false, Show::Video, End::Watched, 1},
        {"IronSource video closed early", false, Show::Video, End::ClosedEarly, 0},
        {"IronSource video failed to show", false, Show::Video, End::FailedToShow, 0},
        {"IronSource interstitial closed", false, Show::Interstitial, End::ClosedEarly, 0},
        {"IronSource interstitial failed to show", false, Show::Interstitial, End::FailedToShow, 0},
        {"Vantor video watched", true, Show::Video, End::Watched, 1},
        {"Vantor video skipped", true, Show::Video, End::ClosedEarly, 0},
        {"Vantor video failed to show", true, Show::Video, End::FailedToShow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.vantorOnTop, c.end == End::FailedToShow);
        int rewards = 0;
        if (c.show == Show::Video) {
            core->RequestTopPriorityVideoAd();
            ASSERT_TRUE(StepUntil([&] { return !core->videoAdQueue.empty(); }, 2));
            core->ShowVideoAd(engine::Action([&] { ++rewards; }));
        } else {
            core->RequestTopPriorityInterstitial();
            ASSERT_TRUE(StepUntil([&] { return !core->interstitialQueue.empty(); }, 2));
            core->ShowInterstitialAd(false);
        }
        int resumes = 0, pauses = 0;
        Watch(1, resumes, pauses);
        EXPECT_EQ(pauses, 1) << "the show did not pause the audio";
        // A show that failed leaves no ad on screen, so there is nothing to wait for or close.
        if (c.end != End::FailedToShow) {
            ASSERT_NE(service->shownAd(), nullptr);
            if (c.end == End::Watched) {
                // These frames are stepped outside Watch and not counted. A resume among them
                // would still be noticed, because the audio would then be playing already and the
                // final count would lack its one resume.
                StepUntil([&] { return service->shownAd()->countdownOver(); }, 4);
                Watch(30, resumes, pauses);
                EXPECT_EQ(resumes, 0) << "the audio came back while the ad is on screen";
            }
            CloseAd();
        }
        // Ten seconds of frames leave room for a late second resume, pause or reward to spoil the
        // counts.
        Watch(600, resumes, pauses);
        EXPECT_FALSE(engine::AudioListener::IsPaused()) << "the audio stays off after the show";
        EXPECT_EQ(resumes, 1);
        EXPECT_EQ(pauses, 1);
        EXPECT_EQ(rewards, c.rewards);
    }
}
