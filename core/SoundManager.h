#pragma once

#include "core/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace core {

// The game's music and sound effects. The audio source on the manager's own object carries the music and
// every one-shot; inGameLoopAudioSource carries the longer in-game loops.
class SoundManager : public Singleton<SoundManager> {
    ENGINE_COMPONENT(SoundManager)
  public:
    engine::Ref<engine::AudioSource> inGameLoopAudioSource;
    bool isMultipleSounds = false;  // at start: true picks the menu music, false the game music
    bool isSound = true;

    engine::AudioClipPtr buttonClickSound;
    engine::AudioClipPtr eatingSound;
    engine::AudioClipPtr waterSound;
    engine::AudioClipPtr sparkleSound;
    engine::AudioClipPtr dailyBonusSound;
    engine::AudioClipPtr saltPourSound;
    engine::AudioClipPtr blenderSound;
    engine::AudioClipPtr menuBGSound;
    engine::AudioClipPtr gameBGSound;
    engine::AudioClipPtr endGameBGSound;

    // The answers a pre-reader hears: a plop per ingredient family, the frying steps, unlocks, sips and
    // the cheer when the burger is eaten up.
    enum class IngredientFamily { Leafy, Saucy, Meaty, Cheesy, Crunchy };
    static constexpr int kIngredientFamilies = 5;
    engine::AudioClipPtr ingredientSounds[kIngredientFamilies];
    engine::AudioClipPtr oilSound;
    engine::AudioClipPtr stoveSound;
    engine::AudioClipPtr sizzleSound;
    engine::AudioClipPtr unlockSound;
    engine::AudioClipPtr sipSound;
    engine::AudioClipPtr cheerSound;
    engine::AudioClipPtr notYetSound;  // soft: a tap on a control that cannot act yet
    // The sizzle sits under the music; the other loops play at the loop source's full volume.
    float sizzleVolume = 0.35f;

    // One-shots on the own source, over whatever it plays. A clip that is not set plays nothing.
    void PlayButtonClickSound();
    void PlayEatingSound();
    void PlayWaterSound();
    void PlaySparkleSound();
    void PlayDailyBonusSound();
    void PlayIngredientSound(IngredientFamily family);
    void PlayOilSound();
    void PlayStoveSound();
    void PlayUnlockSound();
    void PlaySipSound();
    void PlayCheerSound();
    void PlayNotYetSound();

    // Make the clip the own source's music; it sounds only when the source is next started.
    void PlayMenuBackgroundSound();
    void PlayBackgroundSound();
    void PlayEndGameSound();
    // Switch to the end music, or back to the music the game started with, and start it at once.
    void StartEndGameMusic();
    void StartOpeningMusic();

    void StopInGameLoop();
    // Replace whatever loop runs with the salt-pour or blender loop.
    void PlaySaltPourSound();
    void PlayBlenderSound();
    // The frying pan's loop, until StopInGameLoop.
    void PlaySizzleSound();

    // Silence or restore the own source (music and one-shots); the loop source is left alone.
    void PlayMuteSound();
    void PlayUnMuteSound();

    // A parent's switches. Music off stops the own source's clip (one-shots still play); effects off drops
    // every one-shot and loop.
    bool musicOn() const { return musicOn_; }
    bool effectsOn() const { return effectsOn_; }
    void SetMusicOn(bool on);
    void SetEffectsOn(bool on);

    void VisitRefs(engine::RefVisitor& v) override { v(inGameLoopAudioSource); }

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::AudioSource* OwnSource() const;
    void PlayOnce(const engine::AudioClipPtr& clip) const;
    void SetMusic(const engine::AudioClipPtr& clip) const;
    // `volumeScale` scales the loop source's own volume, as the scene set it.
    void PlayLoop(const engine::AudioClipPtr& clip, float volumeScale = 1);
    void RestartMusic() const;

    float loopSourceVolume_ = -1;  // the loop source's volume before the first loop; negative until then
    bool musicOn_ = true;
    bool effectsOn_ = true;
};

}  // namespace core
