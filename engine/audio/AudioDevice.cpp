/*
 * Opens the mixer once, starts sounds on its channels and keeps a record beside each channel of
 * what was last started there. All functions work on one shared State. Play and PlayStreamed open
 * the device on demand and return a handle made of a channel and a ticket; Stop and SetVolume go
 * through IsPlaying, which compares that ticket with the channel's record. A handle whose channel
 * has since been reused therefore no longer affects anything.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/Assert.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 32;
// One past the last mixer channel (0 to 31), so it can't collide with a real one and must not be
// used as an index into State::channels.
constexpr int kMusicLane = kChannels;  // the handle channel of streamed music
// Frames mixed at each wake of the mixer: 46 ms at 44.1 kHz, half the wakes of 1024 (the mixer's thread
// wakes for every one, playing or not, and the wakes cost more than the mixing), while a tap's sound still
// starts within about three frames of 60 Hz.
constexpr int kMixFrames = 2048;

struct ChannelInfo {
    // Taken from State::nextTicket, which starts at 1, so 0 marks a channel that has not been used
    // yet.
    std::uint64_t ticket = 0;
    std::string clip;
    bool loop = false;
    bool oneShot = false;
    float volume = 1;
};

struct State {
    bool tried = false;
    bool open = false;
    bool paused = false;
    std::uint64_t nextTicket = 1;
    ChannelInfo channels[kChannels];
    ChannelInfo music;
    std::vector<std::string> oneShotLog;
};

State& S() {
    static State s;
    return s;
}

bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kMixFrames) != 0) {
        // Balances the successful init above. It also lets a second attempt initialise the
        // subsystem afresh, with another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Clamps to 0..1 before scaling to the mixer's 0..128: 0.5 gives 64, 2.0 gives 128 and -1.0 gives
// 0.
int ToMixVolume(float v) {
    return static_cast<int>(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * MIX_MAX_VOLUME));
}

}  // namespace

bool AudioDevice::Open() {
    State& s = S();
    if (s.tried) {
        return s.open;
    }
    // Set before the attempt, so a failure is remembered as well: later calls return the stored
    // result without trying or logging again.
    s.tried = true;
    s.open = TryOpen();
    if (!s.open) {
        // No sound card (CI, containers): mix into the dummy driver so that playback still runs.
        std::string first = SDL_GetError();
        // SDL reads this variable when the audio subsystem starts, so it has to be set before the
        // second TryOpen. The first error is copied beforehand because that attempt may overwrite
        // it.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        s.open = TryOpen();
        if (s.open) {
            Log::Info("Audio: no sound device (" + first + "), using the dummy driver");
        }
    }
    if (!SC_CHECK_LINE(s.open, LogLevel::Error,
                       std::string("Audio: cannot open the mixer: ") + Mix_GetError())) {
        return false;
    }
    Mix_AllocateChannels(kChannels);
    return true;
}

AudioDevice::Handle AudioDevice::Play(Mix_Chunk* chunk, const std::string& clipName, bool loop, bool oneShot,
                                      float volume) {
    State& s = S();
    if (!chunk || !Open()) {
        return {};
    }
    // -1 asks for the first free channel. The last argument counts repeats, so 0 plays once and -1
    // loops for ever.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (!SC_CHECK_LINE(channel >= 0 && channel < kChannels, LogLevel::Warning,
                       "Audio: no free channel for \"" + clipName + "\"")) {
        return {};
    }
    // A mixer channel keeps the volume of its previous sound, so it is set for each new one.
    Mix_Volume(channel, ToMixVolume(volume));
    // A sound started during the global pause would otherwise be heard; it is held at its
    // beginning until SetPaused(false).
    if (s.paused) {
        Mix_Pause(channel);
    }
    ChannelInfo& info = s.channels[channel];
    info = ChannelInfo{s.nextTicket++, clipName, loop, oneShot, volume};
    if (oneShot) {
        // At 1024 names the oldest makes room for the new one, so the log stays in starting order.
        if (s.oneShotLog.size() == kOneShotLogLength) {
            s.oneShotLog.erase(s.oneShotLog.begin());
        }
        s.oneShotLog.push_back(clipName);
    }
    return {channel, info.ticket};
}

AudioDevice::Handle AudioDevice::PlayStreamed(Mix_Music* music, const std::string& clipName, bool loop,
                                              float volume) {
    State& s = S();
    if (!music || !Open()) {
        return {};
    }
    // Here the count is of plays, not repeats: 1 plays once, where Mix_PlayChannel takes 0.
    if (!SC_CHECK_LINE(Mix_PlayMusic(music, loop ? -1 : 1) == 0, LogLevel::Warning,
                       "Audio: cannot play \"" + clipName + "\": " + Mix_GetError())) {
        return {};
    }
    Mix_VolumeMusic(ToMixVolume(volume));
    if (s.paused) {
        Mix_PauseMusic();
    }
    s.music = ChannelInfo{s.nextTicket++, clipName, loop, false, volume};
    return {kMusicLane, s.music.ticket};
}

// The ticket tells this sound from a later one on the same channel: with ticket 7 in the handle
// and 9 in the record, the answer is false. The range check comes before the array access, so a
// default handle (channel -1) is simply not playing.
bool AudioDevice::IsPlaying(Handle h) {
    State& s = S();
    if (h.channel == kMusicLane) {
        return s.open && s.music.ticket == h.ticket && Mix_PlayingMusic() != 0;
    }
    return s.open && h.channel >= 0 && h.channel < kChannels && s.channels[h.channel].ticket == h.ticket &&
           Mix_Playing(h.channel) != 0;
}

void AudioDevice::Stop(Handle h) {
    if (IsPlaying(h)) {
        if (h.channel == kMusicLane) {
            Mix_HaltMusic();
        } else {
            Mix_HaltChannel(h.channel);
        }
    }
}

void AudioDevice::SetVolume(Handle h, float volume) {
    State& s = S();
    if (IsPlaying(h) && h.channel == kMusicLane) {
        if (s.music.volume != volume) {
            s.music.volume = volume;
            Mix_VolumeMusic(ToMixVolume(volume));
        }
        return;
    }
    // An outdated music handle also gets here; IsPlaying is false for it, which keeps channel 32
    // from indexing the array.
    if (IsPlaying(h) && s.channels[h.channel].volume != volume) {
        s.channels[h.channel].volume = volume;
        Mix_Volume(h.channel, ToMixVolume(volume));
    }
}

void AudioDevice::SetPaused(bool paused) {
    State& s = S();
    // Stored even while the device is closed, so that sounds started after it opens still begin
    // paused.
    s.paused = paused;
    if (!s.open) {
        return;
    }
    // Every channel and the streamed music: this silences all of it.
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool AudioDevice::IsPaused() {
    return S().paused;
}

std::vector<PlayingSound> AudioDevice::Playing() {
    State& s = S();
    std::vector<PlayingSound> out;
    if (!s.open) {
        return out;
    }
    for (int c = 0; c < kChannels; ++c) {
        // Mix_Playing is also true for a paused channel, so held sounds are listed, with their
        // paused flag set.
        if (Mix_Playing(c)) {
            const ChannelInfo& info = s.channels[c];
            out.push_back({info.clip, info.loop, info.oneShot, Mix_Paused(c) != 0, info.volume});
        }
    }
    if (Mix_PlayingMusic()) {
        out.push_back({s.music.clip, s.music.loop, false, Mix_PausedMusic() != 0, s.music.volume});
    }
    return out;
}

const std::vector<std::string>& AudioDevice::OneShotLog() {
    return S().oneShotLog;
}

void AudioDevice::ClearOneShotLog() {
    S().oneShotLog.clear();
}

}  // namespace engine
