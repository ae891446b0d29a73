#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

// Plays its clip (looped or once) and any number of one-shots alongside it; a one-shot never stops what the
// source is playing. `mute` and `volume` apply to everything it plays; disabling or destroying the source
// stops it all.
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
  public:
    AudioSource() = default;
    // A copy plays nothing yet.
    AudioSource(const AudioSource& other);

    AudioClipPtr clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float volume = 1;

    // (Re)starts the clip.
    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    // The clip started by Play is still sounding (also while the global pause holds it).
    bool isPlaying() const;

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    float EffectiveVolume(float scale = 1) const { return mute ? 0 : volume * scale; }

    AudioDevice::Handle main_;
    struct OneShot {
        AudioDevice::Handle handle;
        float scale;
    };
    std::vector<OneShot> oneShots_;
};

// The global audio pause: silences every source, music included, until released.
class AudioListener {
  public:
    static void SetPaused(bool paused) { AudioDevice::SetPaused(paused); }
    static bool IsPaused() { return AudioDevice::IsPaused(); }
};

}  // namespace engine
