#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

// A decoded sound (WAV or OGG), shared as std::shared_ptr<AudioClip>.
class AudioClip {
  public:
    // From the resource folders ("sounds/click" finds sounds/click.wav or .ogg); nullptr and one log line
    // when it is missing or does not decode.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

    AudioClip(std::string name, Mix_Chunk* chunk);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    double length() const;  // seconds
    Mix_Chunk* chunk() const { return chunk_; }

  private:
    std::string name_;
    Mix_Chunk* chunk_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
