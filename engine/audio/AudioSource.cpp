/*
 * Drives one main sound and a list of one-shots through AudioDevice handles. Play and PlayOneShot
 * keep the handles they get back, Update passes volume and mute changes on to them, and OnDisable
 * ends them all through Stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

// The handles are left out, so two sources never steer the same channel.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      volume(other.volume) {}

void AudioSource::Play() {
    // Stopping comes before the checks, so Play without a clip or on a disabled source still ends
    // the old sound.
    AudioDevice::Stop(main_);
    main_ = {};
    if (!clip || !isActiveAndEnabled()) {
        return;
    }
    main_ = clip->music() ? AudioDevice::PlayStreamed(clip->music(), clip->name(), loop, EffectiveVolume())
                          : AudioDevice::Play(clip->chunk(), clip->name(), loop, false, EffectiveVolume());
}

void AudioSource::Stop() {
    AudioDevice::Stop(main_);
    main_ = {};
    for (const OneShot& s : oneShots_) {
        AudioDevice::Stop(s.handle);
    }
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) {
        return;
    }
    // Finished one-shots are dropped here, which keeps the list from growing with every call.
    std::erase_if(oneShots_, [](const OneShot& s) { return !AudioDevice::IsPlaying(s.handle); });
    auto handle =
        AudioDevice::Play(oneShot->chunk(), oneShot->name(), false, true, EffectiveVolume(volumeScale));
    if (handle.channel >= 0) {
        oneShots_.push_back({handle, volumeScale});
    }
}

bool AudioSource::isPlaying() const {
    return AudioDevice::IsPlaying(main_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !isPlaying()) {
        Play();
    }
}

void AudioSource::Update() {
    AudioDevice::SetVolume(main_, EffectiveVolume());
    // Each one-shot keeps its own scale: volume 0.5 with scale 0.5 gives 0.25.
    for (const OneShot& s : oneShots_) {
        AudioDevice::SetVolume(s.handle, EffectiveVolume(s.scale));
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
