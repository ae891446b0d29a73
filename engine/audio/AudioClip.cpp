/*
 * Turns a resource path or a file path into a shared AudioClip that owns its SDL_mixer object, a
 * decoded Mix_Chunk or a streamed Mix_Music. The loaders open the audio device before they hand
 * the file to SDL_mixer, because decoded samples are converted to the format of the open device. A
 * missing file, a device that does not open and a failed decode all end in nullptr.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <optional>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk) : name_(std::move(name)), chunk_(chunk) {}

AudioClip::AudioClip(std::string name, Mix_Music* music) : name_(std::move(name)), music_(music) {}

// SDL_mixer halts whatever still plays the object being freed, so dropping the last reference cuts
// its sound off.
AudioClip::~AudioClip() {
    if (chunk_) {
        Mix_FreeChunk(chunk_);
    }
    if (music_) {
        Mix_FreeMusic(music_);
    }
}

namespace {

std::optional<std::filesystem::path> FindClipFile(std::string_view resourcePath) {
    auto file = Resources::Find(resourcePath, {".wav", ".ogg"});
    if (!file) {
        Log::Warning("AudioClip not found: \"" + std::string(resourcePath) + "\"");
    }
    return file;
}

bool DeviceReadyFor(const std::filesystem::path& file) {
    if (!SC_CHECK_LINE(AudioDevice::Open(), LogLevel::Warning,
                       "AudioClip not loaded (no audio): \"" + file.string() + "\"")) {
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadStreamed(std::string_view resourcePath) {
    auto file = FindClipFile(resourcePath);
    if (!file) {
        return nullptr;
    }
    if (!DeviceReadyFor(*file)) {
        return nullptr;
    }
    Mix_Music* music = Mix_LoadMUS(file->string().c_str());
    if (!SC_CHECK_LINE(music, LogLevel::Warning,
                       "AudioClip could not be decoded: \"" + file->string() + "\": " + Mix_GetError())) {
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::string(resourcePath), music);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath) {
    auto file = FindClipFile(resourcePath);
    if (!file) {
        return nullptr;
    }
    auto clip = LoadFile(*file);
    // LoadFile names a clip after the file's stem; the resource path replaces that, so
    // "sounds/click" is not shortened to "click".
    if (clip) {
        clip->name_ = std::string(resourcePath);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    if (!DeviceReadyFor(file)) {
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!SC_CHECK_LINE(chunk, LogLevel::Warning,
                       "AudioClip could not be decoded: \"" + file.string() + "\": " + Mix_GetError())) {
        return nullptr;
    }
    return std::make_shared<AudioClip>(file.stem().string(), chunk);
}

double AudioClip::length() const {
    if (music_) {
        // Mix_MusicDuration is negative when the length is unknown, which becomes 0 here.
        return std::max(0.0, Mix_MusicDuration(music_));
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns 0 while no device is open, and the zero checks protect the division
    // below.
    if (!chunk_ || !Mix_QuerySpec(&frequency, &format, &channels) || frequency == 0 || channels == 0) {
        return 0;
    }
    int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    // alen counts bytes in the device's format: 176400 bytes at 44100 Hz, 2 channels and 2 bytes
    // per sample last 1 second.
    return static_cast<double>(chunk_->alen) / (static_cast<double>(frequency) * channels * bytesPerSample);
}

}  // namespace engine
