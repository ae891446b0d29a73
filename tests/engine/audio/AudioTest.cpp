/*
 * Exercises sources, clips and the listener's pause against the audio device, using short WAV
 * files written for each test. A test loads a clip, plays it through a source in the world and
 * then asks the device what is playing and at what volume. Changes to a source's fields are
 * checked after a Step, while play, stop, pause and deactivation are checked at once. The pause
 * and the one-shot log are static state that outlives a test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PlatformFixture.h"
#include "engine/audio/AudioSource.h"

namespace platform_test {
namespace {

using namespace engine;

class AudioTest : public PlatformTest {
  protected:
    AudioTest() {
        // The lengths in seconds are checked again through the clips, 5.0 for the music and 2.0
        // for the click.
        WriteWav("sounds/music.wav", 5.0);
        WriteWav("sounds/click.wav", 2.0);
        AudioDevice::ClearOneShotLog();
        AudioListener::SetPaused(false);
    }
    // The pause is global, so a test that ended early while paused would otherwise silence
    // whatever runs next.
    ~AudioTest() override { AudioListener::SetPaused(false); }

    // Names the sounds that can be heard, leaving out those paused or at zero volume. Sorting
    // makes the result independent of the device's order, and a clip playing twice is listed
    // twice.
    static std::vector<std::string> Audible() {
        std::vector<std::string> out;
        for (const PlayingSound& s : AudioDevice::Playing()) {
            if (!s.paused && s.volume > 0) {
                out.push_back(s.clip);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(AudioTest, OneShotPlaysBesideTheMusicAndPauseSilencesBoth) {
    auto* music = world.CreateObject("music")->AddComponent<AudioSource>();
    music->clip = AudioClip::Load("sounds/music");
    ASSERT_NE(music->clip, nullptr);
    music->loop = true;
    music->Play();
    auto click = AudioClip::Load("sounds/click");
    ASSERT_NE(click, nullptr);
    EXPECT_NEAR(click->length(), 2.0, 0.01);

    music->PlayOneShot(click);
    Step();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Audible(), (std::vector<std::string>{"sounds/click", "sounds/music"}));
    EXPECT_EQ(AudioDevice::OneShotLog(), std::vector<std::string>{"sounds/click"});

    AudioListener::SetPaused(true);
    EXPECT_TRUE(AudioListener::IsPaused());
    EXPECT_TRUE(Audible().empty());
    // A sound started during the pause stays silent too.
    music->PlayOneShot(click);
    EXPECT_TRUE(Audible().empty());
    // Paused sounds still count as playing: the music, the first click and the one started during
    // the pause.
    EXPECT_EQ(AudioDevice::Playing().size(), 3u);

    AudioListener::SetPaused(false);
    EXPECT_EQ(Audible(), (std::vector<std::string>{"sounds/click", "sounds/click", "sounds/music"}));
}

TEST_F(AudioTest, StreamedMusicPlaysPausesAndGivesWayToTheNextPiece) {
    auto* first = world.CreateObject("first")->AddComponent<AudioSource>();
    first->clip = AudioClip::LoadStreamed("sounds/music");
    ASSERT_NE(first->clip, nullptr);
    // A streamed clip has no chunk, yet its length is known as soon as it is loaded.
    EXPECT_EQ(first->clip->chunk(), nullptr) << "no samples decoded up front";
    EXPECT_NEAR(first->clip->length(), 5.0, 0.01);
    first->loop = true;
    first->volume = 0.5f;
    first->Play();
    Step();
    EXPECT_TRUE(first->isPlaying());
    ASSERT_EQ(AudioDevice::Playing().size(), 1u);
    EXPECT_TRUE(AudioDevice::Playing()[0].loop);
    EXPECT_FLOAT_EQ(AudioDevice::Playing()[0].volume, 0.5f);
    EXPECT_EQ(Audible(), std::vector<std::string>{"sounds/music"});

    AudioListener::SetPaused(true);
    EXPECT_TRUE(Audible().empty());
    AudioListener::SetPaused(false);
    EXPECT_EQ(Audible(), std::vector<std::string>{"sounds/music"});

    // One piece streams at a time: the next replaces it.
    auto* second = world.CreateObject("second")->AddComponent<AudioSource>();
    second->clip = AudioClip::LoadStreamed("sounds/click");
    second->Play();
    // The replacement takes effect within Play itself, with no Step in between.
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(Audible(), std::vector<std::string>{"sounds/click"});
    first->Stop();
    EXPECT_TRUE(second->isPlaying()) << "stopping a replaced piece leaves the new one alone";
    second->Stop();
    EXPECT_TRUE(AudioDevice::Playing().empty());

    log.Clear();
    EXPECT_EQ(AudioClip::LoadStreamed("sounds/missing"), nullptr);
    EXPECT_EQ(log.entries().size(), 1u);
}

// A long play must not keep every click: the log holds the newest one-shots only.
TEST_F(AudioTest, OneShotLogKeepsTheNewestSounds) {
    auto click = AudioClip::Load("sounds/click");
    ASSERT_NE(click, nullptr);
    // Three more than the log holds: entries 0, 1 and 2 are pushed out, which leaves "click 3" at
    // the front.
    const std::size_t played = AudioDevice::kOneShotLogLength + 3;
    for (std::size_t i = 0; i < played; ++i) {
        AudioDevice::Handle h =
            AudioDevice::Play(click->chunk(), "click " + std::to_string(i), false, true, 1);
        ASSERT_GE(h.channel, 0);
        // Stopping each sound frees its channel, so the loop cannot run out of channels however
        // long the log is.
        AudioDevice::Stop(h);
    }
    const auto& log = AudioDevice::OneShotLog();
    ASSERT_EQ(log.size(), AudioDevice::kOneShotLogLength);
    EXPECT_EQ(log.front(), "click 3");
    EXPECT_EQ(log.back(), "click " + std::to_string(played - 1));
}

TEST_F(AudioTest, MuteVolumeStopAndDisable) {
    auto* source = world.CreateObject("src")->AddComponent<AudioSource>();
    source->clip = AudioClip::Load("sounds/music");
    source->Play();
    // Muting silences a source without stopping it, so isPlaying stays true while nothing is
    // audible.
    source->mute = true;
    Step();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(Audible().empty());
    source->mute = false;
    source->volume = 0.25f;
    Step();
    ASSERT_EQ(AudioDevice::Playing().size(), 1u);
    EXPECT_FLOAT_EQ(AudioDevice::Playing()[0].volume, 0.25f);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->PlayOneShot(AudioClip::Load("sounds/click"));
    // Deactivation ends both the source's own clip and the one-shot started through it.
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(AudioDevice::Playing().empty());
    // Inactive sources do not start.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, BadAudioGivesNoClipAndOneLogLine) {
    // The file has the RIFF and WAVE marks in the right places but nothing usable behind them, so
    // it gets past a check of the marks alone.
    WriteFile("sounds/broken.wav", "RIFF....WAVEnot really");
    for (const char* path : {"sounds/missing", "sounds/broken"}) {
        log.Clear();
        EXPECT_EQ(AudioClip::Load(path), nullptr) << path;
        // One line per failure: neither silence nor a second report from another layer is
        // accepted.
        EXPECT_EQ(log.Count("AudioClip"), 1) << path;
    }
    // A source without a clip plays nothing and does not fail.
    auto* source = world.CreateObject("src")->AddComponent<AudioSource>();
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace platform_test
