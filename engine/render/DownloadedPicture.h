#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/MediaWorker.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A downloaded picture decoded on the media worker within its budget, and scaled down there to the size it
// is drawn at, so that neither the decode nor a large upload lands on a frame. The frame polls isDone().
class DownloadedPicture {
  public:
    // Starts decoding `bytes`; the texture is at most maxWidth x maxHeight.
    static std::shared_ptr<DownloadedPicture> Start(std::vector<std::uint8_t> bytes, std::string name,
                                                    int maxWidth, int maxHeight);

    bool isDone() const { return job_->isDone(); }
    // Once done, on the main thread: the picture, or nullptr with one log line saying why it was refused.
    TexturePtr Take();

  private:
    struct Decoded {
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
    };
    DownloadedPicture() = default;

    std::string name_;
    std::shared_ptr<Decoded> decoded_;
    std::shared_ptr<MediaWorker::Job> job_;
};

}  // namespace engine
