#include <gtest/gtest.h>

#include <functional>
#include <string>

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
        EXPECT_FALSE(engine::AudioListener::IsPaused());
        EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, true}));
        c.complete(*this);
        EXPECT_TRUE(engine::AudioListener::IsPaused());
        EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{true, true, false}));
    }
}

TEST_F(AudioPauseTest, NothingToShowLeavesTheAudioAlone) {
    core->ShowInterstitialAd(false);
    core->ShowVideoAd();
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, false}));
}

TEST_F(AudioPauseTest, CompletionReportedInsideTheShowEndsWithAudioOn) {
    // An SDK that reports the interstitial over as soon as it starts.
    first->duringShow = [this] { core->InterstitialCompleted(); };
    ReadyInterstitial();
    core->ShowInterstitialAd(false);
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, false}));
}

TEST_F(AudioPauseTest, DelayStandsStillWhileTimeIsFrozen) {
    world->SetTimeScale(0);
    ReadyVideo();
    core->ShowVideoAd();
    world->StepFrames(100);
    EXPECT_FALSE(engine::AudioListener::IsPaused());
    world->SetTimeScale(1);
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, true}));

    core->VideoAdCompleted(first);
    world->SetTimeScale(0);
    world->StepFrames(100);
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    world->SetTimeScale(1);
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{true, true, false}));
}

TEST_F(AudioPauseTest, DirectRequestsUseTheSameDelay) {
    core->SetSoundOff();
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{false, false, true}));
    core->SetSoundOn();
    EXPECT_EQ(PausedOverThreeFrames(), (std::vector<bool>{true, true, false}));
}

}  // namespace
