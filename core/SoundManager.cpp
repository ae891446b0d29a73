/*
 * Plays music and effects through two audio sources under two switches. One-shots go through
 * PlayOnce and loops through PlayLoop, and both do nothing audible while effectsOn_ is false.
 * Music takes two steps: SetMusic only puts the clip on the object's own source, and Start,
 * SetMusicOn or RestartMusic then plays it if the music is on.
 */
#include "core/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace core {

void SoundManager::Awake() {
    world().DontDestroyOnLoad(gameObject());
}

void SoundManager::Start() {
    if (isMultipleSounds) {
        PlayMenuBackgroundSound();
    } else {
        PlayBackgroundSound();
    }
    // The clip has to be chosen before this point; a source that is already playing is not started
    // again.
    engine::AudioSource* own = OwnSource();
    if (own && musicOn_ && !own->isPlaying()) {
        own->Play();
    }
}

void SoundManager::SetMusicOn(bool on) {
    // SetMusic works even while music is off, so switching it on starts the clip chosen last.
    musicOn_ = on;
    engine::AudioSource* own = OwnSource();
    if (!own) {
        return;
    }
    if (!on) {
        own->Stop();
    } else if (!own->isPlaying()) {
        own->Play();
    }
}

void SoundManager::SetEffectsOn(bool on) {
    effectsOn_ = on;
    if (!on) {
        // PlayLoop tests the switch only when a loop starts, so a running one must be stopped
        // here. Switching effects on again does not bring it back.
        StopInGameLoop();
    }
}

engine::AudioSource* SoundManager::OwnSource() const {
    engine::AudioSource* own = GetComponent<engine::AudioSource>();
    if (!own) {
        engine::Log::Error("SoundManager: '" + gameObject()->name + "' has no audio source");
    }
    return own;
}

void SoundManager::PlayOnce(const engine::AudioClipPtr& clip) const {
    if (!clip || !effectsOn_) {
        return;
    }
    if (engine::AudioSource* own = OwnSource()) {
        own->PlayOneShot(clip);
    }
}

void SoundManager::SetMusic(const engine::AudioClipPtr& clip) const {
    if (!clip) {
        return;
    }
    if (engine::AudioSource* own = OwnSource()) {
        own->clip = clip;
    }
}

void SoundManager::PlayButtonClickSound() {
    PlayOnce(buttonClickSound);
}
void SoundManager::PlayEatingSound() {
    PlayOnce(eatingSound);
}
void SoundManager::PlayWaterSound() {
    PlayOnce(waterSound);
}
void SoundManager::PlaySparkleSound() {
    PlayOnce(sparkleSound);
}
void SoundManager::PlayDailyBonusSound() {
    PlayOnce(dailyBonusSound);
}

void SoundManager::PlayIngredientSound(IngredientFamily family) {
    // The enumerators run from 0 to 4 and index the array directly, so a new family also needs a
    // larger kIngredientFamilies.
    PlayOnce(ingredientSounds[static_cast<int>(family)]);
}
void SoundManager::PlayOilSound() {
    PlayOnce(oilSound);
}
void SoundManager::PlayStoveSound() {
    PlayOnce(stoveSound);
}
void SoundManager::PlayUnlockSound() {
    PlayOnce(unlockSound);
}
void SoundManager::PlaySipSound() {
    PlayOnce(sipSound);
}
void SoundManager::PlayNotYetSound() {
    PlayOnce(notYetSound);
}
void SoundManager::PlayCheerSound() {
    PlayOnce(cheerSound);
}

void SoundManager::PlayMenuBackgroundSound() {
    SetMusic(menuBGSound);
}
void SoundManager::PlayBackgroundSound() {
    SetMusic(gameBGSound);
}
void SoundManager::PlayEndGameSound() {
    SetMusic(endGameBGSound);
}

void SoundManager::RestartMusic() const {
    if (engine::AudioSource* own = OwnSource(); own && own->clip && musicOn_) {
        own->Play();
    }
}

void SoundManager::StartEndGameMusic() {
    if (!endGameBGSound) {
        return;
    }
    PlayEndGameSound();
    RestartMusic();
}

void SoundManager::StartOpeningMusic() {
    const engine::AudioClipPtr& opening = isMultipleSounds ? menuBGSound : gameBGSound;
    engine::AudioSource* own = OwnSource();
    // If the opening clip is already set, leave it alone so that the music does not start over.
    if (!opening || !own || own->clip == opening) {
        return;
    }
    SetMusic(opening);
    RestartMusic();
}

void SoundManager::StopInGameLoop() {
    if (inGameLoopAudioSource) {
        inGameLoopAudioSource->Stop();
    }
}

void SoundManager::PlayLoop(const engine::AudioClipPtr& clip, float volumeScale) {
    // Runs before the checks, so the old loop ends even when the new one cannot play.
    StopInGameLoop();
    if (clip && effectsOn_ && inGameLoopAudioSource) {
        // The volume is read once, before any scaling, so factors do not pile up. With a scene
        // volume of 0.8, the sizzle plays at 0.8 * 0.35 = 0.28 and a blender loop after it at 0.8
        // again, not 0.28.
        if (loopSourceVolume_ < 0) {
            loopSourceVolume_ = inGameLoopAudioSource->volume;
        }
        inGameLoopAudioSource->clip = clip;
        inGameLoopAudioSource->volume = loopSourceVolume_ * volumeScale;
        inGameLoopAudioSource->Play();
    }
}

void SoundManager::PlaySaltPourSound() {
    PlayLoop(saltPourSound);
}
void SoundManager::PlayBlenderSound() {
    PlayLoop(blenderSound);
}

void SoundManager::PlaySizzleSound() {
    PlayLoop(sizzleSound, sizzleVolume);
}

// Leaves musicOn_ and effectsOn_ as they are, so unmuting does not override those switches.
void SoundManager::PlayMuteSound() {
    isSound = false;
    if (engine::AudioSource* own = OwnSource()) {
        own->mute = true;
    }
}

void SoundManager::PlayUnMuteSound() {
    isSound = true;
    if (engine::AudioSource* own = OwnSource()) {
        own->mute = false;
    }
}

}  // namespace core
