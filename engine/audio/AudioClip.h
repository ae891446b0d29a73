#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// A decoded sound (WAV or OGG), or a streamed one (music: read and converted while it plays, so it costs
// neither start-up time nor the memory of its samples), shared as std::shared_ptr<AudioClip>.
class AudioClip {
  public:
    // From the resource folders ("sounds/click" finds sounds/click.wav or .ogg); nullptr and one log line
    // when it is missing or does not decode.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    // The same, streamed.
    static std::shared_ptr<AudioClip> LoadStreamed(std::string_view resourcePath);

    AudioClip(std::string name, Mix_Chunk* chunk);
    AudioClip(std::string name, Mix_Music* music);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    double length() const;                       // seconds
    Mix_Chunk* chunk() const { return chunk_; }  // nullptr when streamed
    Mix_Music* music() const { return music_; }  // nullptr when decoded

  private:
    std::string name_;
    Mix_Chunk* chunk_ = nullptr;
    Mix_Music* music_ = nullptr;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
