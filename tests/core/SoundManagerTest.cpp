/*
 * Checks which clips the sound manager plays, on which source and how loud, by giving it real WAV
 * files and reading back what the audio device reports. The fixture sets up two sources: the one
 * on the manager's own object carries the music, and a separate one carries the loops. A typical
 * test calls the manager, steps the world and then compares clip names or volumes. Clips are named
 * after their role, so the expected values are plain strings.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "CoreFixture.h"
#include "core/SoundManager.h"
#include "engine/audio/AudioDevice.h"
#include "tests/support/TestTone.h"

using namespace core;

namespace {

using engine::AudioClipPtr;
using engine::AudioSource;
using engine::PlayingSound;

// Writes a mono 16-bit tone of `seconds` as a WAV file.
void WriteTone(const std::filesystem::path& file, double seconds) {
    test_support::WriteTestTone(file, test_support::TestToneSamples(seconds));
}

// One clip per sound of the manager, named after its role.
class Clips {
  public:
    // The process id in the folder name keeps test processes that run side by side from
    // overwriting or deleting each other's files.
    Clips()
        : folder_(std::filesystem::temp_directory_path() / ("core-sounds-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~Clips() { std::filesystem::remove_all(folder_); }

    // Writes and loads the file on the first request for a name and returns the same pointer
    // afterwards. The tests rely on that identity: they compare a source's clip with Get(name),
    // and a clip loaded a second time would be a different object.
    AudioClipPtr Get(const std::string& name) {
        // For a new name this inserts an empty pointer, and the reference lets the loaded clip be
        // stored in place.
        auto& clip = clips_[name];
        if (!clip) {
            auto file = folder_ / (name + ".wav");
            WriteTone(file, 3);
            clip = engine::AudioClip::LoadFile(file);
        }
        return clip;
    }

  private:
    std::filesystem::path folder_;
    std::map<std::string, AudioClipPtr> clips_;
};

class Sound : public coretest::CoreFixture {
  protected:
    // Quitting runs the disable handlers, which stop every channel before the next test.
    ~Sound() override { world.Quit(); }

    // Assembles the manager, its two sources and, on request, the clips. Without clips the sound
    // fields keep their defaults, which is what the test without clips needs. The second flag
    // picks the opening music: true gives the menu music, false the game music.
    SoundManager* BuildManager(bool withClips, bool isMultipleSounds = false) {
        engine::GameObject* o = world.CreateObject("SoundManager");
        // No field is set for this source: the manager works with the one on its own object, while
        // the loop source is handed over explicitly below.
        own = o->AddComponent<AudioSource>();
        own->loop = true;
        manager = o->AddComponent<SoundManager>();
        loops = world.CreateObject("Loops")->AddComponent<AudioSource>();
        loops->loop = true;
        manager->inGameLoopAudioSource = loops;
        manager->isMultipleSounds = isMultipleSounds;
        if (withClips) {
            manager->buttonClickSound = clips.Get("click");
            manager->eatingSound = clips.Get("eating");
            manager->waterSound = clips.Get("water");
            manager->sparkleSound = clips.Get("sparkle");
            manager->dailyBonusSound = clips.Get("bonus");
            manager->saltPourSound = clips.Get("salt");
            manager->blenderSound = clips.Get("blender");
            manager->menuBGSound = clips.Get("menu");
            manager->gameBGSound = clips.Get("game");
            manager->endGameBGSound = clips.Get("endgame");
            // The order has to follow IngredientFamily, since the effects test asks for Leafy and
            // expects the clip "leafy". The loop takes its bound from the manager, so a larger
            // kIngredientFamilies needs a further name here or the read runs past the array.
            const char* families[] = {"leafy", "saucy", "meaty", "cheesy", "crunchy"};
            for (int i = 0; i < SoundManager::kIngredientFamilies; ++i) {
                manager->ingredientSounds[i] = clips.Get(families[i]);
            }
            manager->oilSound = clips.Get("oil");
            manager->stoveSound = clips.Get("stove");
            manager->sizzleSound = clips.Get("sizzle");
            manager->unlockSound = clips.Get("unlock");
            manager->sipSound = clips.Get("sip");
            manager->cheerSound = clips.Get("cheer");
        }
        // The opening music is chosen when the manager starts, so the flag and the clips must be
        // in place before this step.
        world.Step();
        return manager;
    }

    // The result points into the given vector, so the caller has to keep that vector in a variable
    // while using it; null means that the clip is not playing. If a clip plays more than once, the
    // first entry is returned.
    static const PlayingSound* Find(const std::vector<PlayingSound>& playing, const std::string& clip) {
        auto it = std::find_if(playing.begin(), playing.end(),
                               [&](const PlayingSound& p) { return p.clip == clip; });
        return it == playing.end() ? nullptr : &*it;
    }
    // Sorting makes the result independent of the device's order, so expected lists must be
    // alphabetical: "blender" comes before "game", but "salt" after it. Duplicates are kept, so a
    // clip playing twice fails an exact comparison.
    static std::vector<std::string> Names(const std::vector<PlayingSound>& playing) {
        std::vector<std::string> names;
        for (const auto& p : playing) {
            names.push_back(p.clip);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Destroyed after the destructor body has quit the world, so the channels are already stopped
    // when the files are deleted.
    Clips clips;
    SoundManager* manager = nullptr;
    AudioSource* own = nullptr;
    AudioSource* loops = nullptr;
};

// The parameter is the value for isMultipleSounds, so each TEST_P on this class runs once with
// false and once with true.
class SoundStart : public Sound, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(MultipleSoundsFlag, SoundStart, ::testing::Bool());

TEST_P(SoundStart, StartPlaysTheMenuMusicWhenMultipleSoundsIsSetAndTheGameMusicOtherwise) {
    BuildManager(true, GetParam());
    const char* music = GetParam() ? "menu" : "game";
    EXPECT_EQ(own->clip, clips.Get(music));
    EXPECT_TRUE(own->isPlaying());
    EXPECT_EQ(Names(engine::AudioDevice::Playing()), std::vector<std::string>{music});
}

TEST_F(Sound, EffectsPlayOverTheMusicWithoutInterruptingIt) {
    BuildManager(true);
    const std::pair<std::function<void()>, const char*> effects[] = {
        {[&] { manager->PlayButtonClickSound(); }, "click"},
        {[&] { manager->PlayEatingSound(); }, "eating"},
        {[&] { manager->PlayWaterSound(); }, "water"},
        {[&] { manager->PlaySparkleSound(); }, "sparkle"},
        {[&] { manager->PlayDailyBonusSound(); }, "bonus"},
        {[&] { manager->PlayIngredientSound(SoundManager::IngredientFamily::Leafy); }, "leafy"},
        {[&] { manager->PlayIngredientSound(SoundManager::IngredientFamily::Saucy); }, "saucy"},
        {[&] { manager->PlayIngredientSound(SoundManager::IngredientFamily::Meaty); }, "meaty"},
        {[&] { manager->PlayIngredientSound(SoundManager::IngredientFamily::Cheesy); }, "cheesy"},
        {[&] { manager->PlayIngredientSound(SoundManager::IngredientFamily::Crunchy); }, "crunchy"},
        {[&] { manager->PlayOilSound(); }, "oil"},
        {[&] { manager->PlayStoveSound(); }, "stove"},
        {[&] { manager->PlayUnlockSound(); }, "unlock"},
        {[&] { manager->PlaySipSound(); }, "sip"},
        {[&] { manager->PlayCheerSound(); }, "cheer"},
    };
    for (const auto& [play, clip] : effects) {
        SCOPED_TRACE(clip);
        // Drops the one-shots of earlier rounds, so that the log can be compared with exactly one
        // name.
        engine::AudioDevice::ClearOneShotLog();
        play();
        world.Step();
        EXPECT_EQ(engine::AudioDevice::OneShotLog(), std::vector<std::string>{clip});
        // Effects from earlier rounds may still be sounding, so the new one is looked up by name
        // and the whole list is not compared.
        auto playing = engine::AudioDevice::Playing();
        const PlayingSound* effect = Find(playing, clip);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->oneShot);
        EXPECT_TRUE(own->isPlaying());
        // An effect played by swapping the clip of the music source would show up here.
        EXPECT_EQ(own->clip, clips.Get("game"));
    }
    EXPECT_FALSE(loops->isPlaying());
}

TEST_F(Sound, MusicChangesTakeEffectOnlyWhenTheSourceIsNextStarted) {
    BuildManager(true);
    const std::pair<std::function<void()>, const char*> changes[] = {
        {[&] { manager->PlayEndGameSound(); }, "endgame"},
        {[&] { manager->PlayMenuBackgroundSound(); }, "menu"},
        {[&] { manager->PlayBackgroundSound(); }, "game"},
    };
    for (const auto& [change, clip] : changes) {
        SCOPED_TRACE(clip);
        change();
        world.Step();
        EXPECT_EQ(own->clip, clips.Get(clip));
        // A source goes on sounding what it was started with: after the first change its clip is
        // "endgame", yet the device still plays only "game". In the last round the two agree
        // again.
        EXPECT_EQ(Names(engine::AudioDevice::Playing()), std::vector<std::string>{"game"});
    }
}

TEST_F(Sound, ALoopReplacesTheRunningLoopOnTheLoopSource) {
    BuildManager(true);
    manager->PlaySaltPourSound();
    world.Step();
    EXPECT_EQ(Names(engine::AudioDevice::Playing()), (std::vector<std::string>{"game", "salt"}));
    // There is no stop in between, so starting the blender must itself end the salt; otherwise
    // three names would be listed.
    manager->PlayBlenderSound();
    world.Step();
    EXPECT_EQ(Names(engine::AudioDevice::Playing()), (std::vector<std::string>{"blender", "game"}));
    EXPECT_EQ(loops->clip, clips.Get("blender"));
    manager->StopInGameLoop();
    world.Step();
    EXPECT_EQ(Names(engine::AudioDevice::Playing()), std::vector<std::string>{"game"});
}

TEST_F(Sound, TheSizzlePlaysUnderTheOtherLoopsAndLeavesThemTheirVolume) {
    BuildManager(true);
    loops->volume = 0.8f;  // as the scene sets it
    manager->PlaySizzleSound();
    world.Step();
    auto playing = engine::AudioDevice::Playing();
    ASSERT_NE(Find(playing, "sizzle"), nullptr);
    // The sizzle scales the volume of the source instead of replacing it, so the 0.8 set by the
    // scene has to remain a factor of the result.
    EXPECT_FLOAT_EQ(Find(playing, "sizzle")->volume, 0.8f * manager->sizzleVolume);
    // With a factor of 1 the last check of this test could not tell a restored volume from a
    // scaled one.
    EXPECT_LT(manager->sizzleVolume, 1.0f);
    manager->PlaySaltPourSound();
    world.Step();
    playing = engine::AudioDevice::Playing();
    EXPECT_EQ(Find(playing, "sizzle"), nullptr) << "one loop at a time";
    ASSERT_NE(Find(playing, "salt"), nullptr);
    // Both loops share one source, so the reduction made for the sizzle must be undone before the
    // next loop sounds.
    EXPECT_FLOAT_EQ(Find(playing, "salt")->volume, 0.8f);
}

TEST_P(SoundStart, TheEndMusicStartsAtOnceAndTheOpeningMusicComesBack) {
    BuildManager(true, GetParam());
    const char* opening = GetParam() ? "menu" : "game";
    // Unlike PlayEndGameSound, which only changes the clip, this call also restarts the source, so
    // a single step is enough for the device to switch over.
    manager->StartEndGameMusic();
    world.Step();
    EXPECT_EQ(Names(engine::AudioDevice::Playing()), std::vector<std::string>{"endgame"});
    manager->StartOpeningMusic();
    world.Step();
    EXPECT_EQ(Names(engine::AudioDevice::Playing()), std::vector<std::string>{opening});
    EXPECT_EQ(own->clip, clips.Get(opening));
}

TEST_F(Sound, MuteSilencesMusicAndEffectsButNotTheLoop) {
    BuildManager(true);
    manager->PlaySaltPourSound();
    // The mute falls between the two calls, so the test covers music that is already playing as
    // well as an effect that begins while muted.
    manager->PlayMuteSound();
    manager->PlayButtonClickSound();
    world.Step();
    EXPECT_FALSE(manager->isSound);
    auto playing = engine::AudioDevice::Playing();
    ASSERT_NE(Find(playing, "game"), nullptr);
    ASSERT_NE(Find(playing, "click"), nullptr);
    ASSERT_NE(Find(playing, "salt"), nullptr);
    // Muted sounds are not stopped: they stay in the device's list with volume 0, which is why the
    // lookups above must succeed.
    EXPECT_EQ(Find(playing, "game")->volume, 0.0f);
    EXPECT_EQ(Find(playing, "click")->volume, 0.0f);
    // The loop runs on the other source, which the mute leaves at full volume.
    EXPECT_EQ(Find(playing, "salt")->volume, 1.0f);

    manager->PlayUnMuteSound();
    world.Step();
    EXPECT_TRUE(manager->isSound);
    playing = engine::AudioDevice::Playing();
    EXPECT_EQ(Find(playing, "game")->volume, 1.0f);
    // This is the click started during the mute. It becomes audible again, so its volume is not
    // fixed at the moment it starts.
    EXPECT_EQ(Find(playing, "click")->volume, 1.0f);
}

TEST_F(Sound, WithoutClipsEveryOperationDoesNothing) {
    BuildManager(false);
    const std::function<void()> operations[] = {
        [&] { manager->PlayButtonClickSound(); },
        [&] { manager->PlayEatingSound(); },
        [&] { manager->PlayWaterSound(); },
        [&] { manager->PlaySparkleSound(); },
        [&] { manager->PlayDailyBonusSound(); },
        [&] { manager->PlayMenuBackgroundSound(); },
        [&] { manager->PlayBackgroundSound(); },
        [&] { manager->PlayEndGameSound(); },
        [&] { manager->PlaySaltPourSound(); },
        [&] { manager->PlayBlenderSound(); },
        [&] { manager->PlaySizzleSound(); },
        [&] { manager->StartEndGameMusic(); },
        [&] { manager->StartOpeningMusic(); },
        [&] { manager->PlayOilSound(); },
        [&] { manager->PlayStoveSound(); },
        [&] { manager->PlayUnlockSound(); },
        [&] { manager->PlaySipSound(); },
        [&] { manager->PlayCheerSound(); },
        [&] { manager->PlayIngredientSound(SoundManager::IngredientFamily::Leafy); },
    };
    for (const auto& operation : operations) {
        operation();
    }
    // Gives anything started by mistake the chance to reach the device before the list is expected
    // to be empty.
    world.Step();
    EXPECT_TRUE(engine::AudioDevice::Playing().empty());
    EXPECT_EQ(own->clip, nullptr);
    EXPECT_EQ(loops->clip, nullptr);
    EXPECT_FALSE(log.Contains("SoundManager", engine::LogLevel::Error));
}

TEST_F(Sound, TheManagerSurvivesSceneLoadsAndIsTheSingleton) {
    BuildManager(true);
    // The music source sits on the manager's object, so it survives the load together with the
    // manager and keeps playing.
    world.LoadScene([](engine::World&) {});
    EXPECT_EQ(SoundManager::Instance(), manager);
    EXPECT_TRUE(own->isPlaying());
    // Even a manager placed by the scene sets the flag when it is destroyed, so the read below
    // returns null instead of creating a replacement.
    world.Destroy(manager->gameObject());
    world.Step();
    EXPECT_TRUE(Singleton<SoundManager>::applicationIsQuitting);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

}  // namespace
