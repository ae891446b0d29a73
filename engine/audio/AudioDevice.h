#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// What one mixer channel is doing, for tests and the log view.
struct PlayingSound {
    std::string clip;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
    float volume = 1;
};

// The SDL2_mixer device behind every AudioSource: opened on first use (retrying with the dummy driver when
// there is no sound card), a fixed set of channels, each remembering who started what on it.
class AudioDevice {
  public:
    struct Handle {
        int channel = -1;
        std::uint64_t ticket = 0;
    };

    // True when sound can be mixed; logs once when it cannot.
    static bool Open();
    static Handle Play(Mix_Chunk* chunk, const std::string& clipName, bool loop, bool oneShot, float volume);
    // Streamed music has a lane of its own: one piece at a time, a new one replacing the old.
    static Handle PlayStreamed(Mix_Music* music, const std::string& clipName, bool loop, float volume);
    static bool IsPlaying(Handle handle);
    static void Stop(Handle handle);
    static void SetVolume(Handle handle, float volume);

    static void SetPaused(bool paused);
    static bool IsPaused();

    // Every channel with a sound on it (paused ones included).
    static std::vector<PlayingSound> Playing();
    // Names of the one-shots started since the last ClearOneShotLog, the newest kOneShotLogLength of them:
    // a game that plays for hours must not keep every click.
    static constexpr std::size_t kOneShotLogLength = 1024;
    static const std::vector<std::string>& OneShotLog();
    static void ClearOneShotLog();
};

}  // namespace engine
