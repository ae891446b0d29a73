/*
 * Checks that showing an ad pauses the global audio and that the end of the ad resumes it, both
 * after a short delay in game time. Tests call the mediation core directly, step the world frame
 * by frame and read the listener's paused flag. In the three-frame patterns, false, false, true is
 * a pause that takes effect on the third frame, and true, true, false is a resume. The flag is
 * static and outlives a test, so the fixture clears it at both ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediationFixture.h"
#include "engine/audio/AudioSource.h"

namespace {

// Frames of 4 ms: two frames stay below the 0.01 s delay, the third passes it.
class AudioPauseTest : public MediationFixture {
  protected:
    AudioPauseTest() {
        clock->SetStep(0.004);
        engine::AudioListener::SetPaused(false);
    }
    ~AudioPauseTest() override { engine::AudioListener::SetPaused(false); }

    // Whether the audio was paused after each of three frames.
    std::vector<bool> PausedOverThreeFrames() {
        std::vector<bool> out;
        for (int i = 0; i < 3; ++i) {
            world->Step();
            out.push_back(engine::AudioListener::IsPaused());
        }
        return out;
    }
};

TEST_F(AudioPauseTest, ShowsPauseAndCompletionsResumeAfterTheDelay) {
    struct Case {
        const char* name;
        std::function<void(AudioPauseTest&)> show;
        std::function<void(AudioPauseTest&)> complete;
    };
    const Case cases[] = {
        {"interstitial",
         [](AudioPauseTest& t) {
             // An ad has to be ready first, because a show without one leaves the audio untouched.
             t.ReadyInterstitial();
             t.core->ShowInterstitialAd(false);
         },
         [](AudioPauseTest& t) { t.core->InterstitialCompleted(); }},
        {"rewarded video",
         [](AudioPauseTest& t) {
             t.ReadyVideo();
             t.core->ShowVideoAd();
         },
         [](AudioPauseTest& t) { t.core->VideoAdCompleted(t.first); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(*this);
        // The request alone changes nothing; the delay is counted in frames stepped afterwards.
        EXPECT_FALSE(engine::AudioListener::IsPaused());
        EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, true}));
        c.complete(*this);
        // The resume is delayed in the same way, so the audio is still paused right after the
        // completion. The next case then starts with the audio on again.
        EXPECT_TRUE(engine::AudioListener::IsPaused());
        EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{true, true, false}));
    }
}

TEST_F(AudioPauseTest, EveryOrderOfAVideosEndResumesOnceAndPaysOnlyForTheReward) {
    enum Report { Rewarded, Closed, Completed };
    struct Case {
        const char* name;
        std::vector<Report> reports;
        int rewards;
    };
    // A close that comes before the reward must not lose it, while a close alone pays nothing.
    // Completed pays by itself, and the close after it must not pay again.
    const Case cases[] = {
        {"rewarded on screen, then closed", {Rewarded, Closed}, 1},
        {"closed, then rewarded", {Closed, Rewarded}, 1},
        {"closed early", {Closed}, 0},
        {"closed twice", {Closed, Closed}, 0},
        {"completed, then closed", {Completed, Closed}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rewards = 0;
        ReadyVideo();
        core->ShowVideoAd(engine::Action([&] { ++rewards; }));
        // Three frames let the pause take effect, so that there is something to resume from.
        world->StepFrames(3);
        ASSERT_TRUE(engine::AudioListener::IsPaused());
        int resumes = 0;
        for (Report r : c.reports) {
            r == Rewarded ? core->VideoAdRewarded(first)
            : r == Closed ? core->VideoAdClosed(first)
                          : core->VideoAdCompleted(first);
            // Each report gets three frames, enough for a full delay, before the next one arrives.
            for (int frame = 0; frame < 3; ++frame) {
                const bool before = engine::AudioListener::IsPaused();
                world->Step();
                // Counts changes from paused to playing and not requests. A late report that
                // paused the audio and resumed it again would bring the count to 2.
                resumes += before && !engine::AudioListener::IsPaused() ? 1 : 0;
            }
        }
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(resumes, 1);
        EXPECT_FALSE(engine::AudioListener::IsPaused());
    }
}

TEST_F(AudioPauseTest, AnInterstitialThatFailsToShowResumesWithoutItsAction) {
    int completions = 0;
    ReadyInterstitial();
    core->ShowInterstitialAd(false, engine::Action([&] { ++completions; }));
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, true}));
    // A failed show ends the ad for the audio just as a completion does, but the action passed
    // above must not run.
    core->InterstitialShowFailed();
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{true, true, false}));
    // The application goes to the background; a late second report of the same end must not unmute it.
    core->SetSoundOff();
    core->InterstitialShowFailed();
    // The pause from SetSoundOff goes through on the third frame; a resume asked for by the
    // repeated report would have left the audio on.
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(completions, 0);
}

TEST_F(AudioPauseTest, NothingToShowLeavesTheAudioAlone) {
    // No ad was made ready, so neither call has anything to pause for.
    core->ShowInterstitialAd(false);
    core->ShowVideoAd();
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, false}));
}

TEST_F(AudioPauseTest, CompletionReportedInsideTheShowEndsWithAudioOn) {
    // An SDK that reports the interstitial over as soon as it starts.
    first->duringShow = [this] { core->InterstitialCompleted(); };
    ReadyInterstitial();
    core->ShowInterstitialAd(false);
    // The completion arrives before ShowInterstitialAd has returned. A pause left pending at that
    // point would mute the game for good, since no further completion follows to lift it.
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, false}));
}

TEST_F(AudioPauseTest, DelayStandsStillWhileTimeIsFrozen) {
    world->SetTimeScale(0);
    ReadyVideo();
    core->ShowVideoAd();
    // A hundred frames are far more than the three normally needed, but with time frozen they add
    // nothing to the delay.
    world->StepFrames(100);
    EXPECT_FALSE(engine::AudioListener::IsPaused());
    world->SetTimeScale(1);
    // The delay is still at its start after the freeze, so the full three frames are needed.
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, true}));

    core->VideoAdCompleted(first);
    // The same freeze is applied to a pending resume, which has to wait as well.
    world->SetTimeScale(0);
    world->StepFrames(100);
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    world->SetTimeScale(1);
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{true, true, false}));
}

TEST_F(AudioPauseTest, DirectRequestsUseTheSameDelay) {
    // These calls involve no ad at all, yet the change still arrives on the third frame.
    core->SetSoundOff();
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, true}));
    core->SetSoundOn();
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{true, true, false}));
}

}  // namespace
