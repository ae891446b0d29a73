/*
 * Turns downloaded bytes into a texture in two steps: Start queues the decoding on the shared
 * media worker, and Take builds the texture from the result. The two threads share one Decoded
 * block without a lock, so Take must wait until isDone() is true.
 */
#include "engine/render/DownloadedPicture.h"

#include <SDL_image.h>

#include "engine/Assert.h"
#include "engine/Log.h"

namespace engine {

std::shared_ptr<DownloadedPicture> DownloadedPicture::Start(std::vector<std::uint8_t> bytes, std::string name,
                                                            int maxWidth, int maxHeight) {
    // SDL_image sets up its loaders on first use without a lock: here, on the main thread, first.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // The constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<DownloadedPicture> picture(new DownloadedPicture());
    picture->name_ = std::move(name);
    picture->decoded_ = std::make_shared<Decoded>();
    auto source = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    // The job holds its own references to the bytes and the result, not to the picture, so
    // dropping the picture early leaves the worker's memory valid.
    picture->job_ = MediaWorker::Shared().Start(
        [source, decoded = picture->decoded_, maxWidth, maxHeight](const MediaBudget&) {
            return Texture2D::DecodeToFit(*source, maxWidth, maxHeight, decoded->width, decoded->height,
                                          decoded->pixels);
        });
    return picture;
}

TexturePtr DownloadedPicture::Take() {
    if (!decoded_) {
        return nullptr;  // taken before
    }
    const std::string problem = job_->problem();
    // Emptied on success and failure alike, so a second Take returns nullptr without logging
    // again.
    const std::shared_ptr<Decoded> decoded = std::move(decoded_);
    if (!SC_CHECK_LINE(problem.empty(), LogLevel::Warning,
                       "Texture could not be decoded: \"" + name_ + "\": " + problem)) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(decoded->width, decoded->height);
    if (texture->width() != decoded->width || !texture->LoadRawTextureData(decoded->pixels)) {
        return nullptr;  // logged by the texture
    }
    texture->name = name_;
    texture->Apply();
    return texture;
}

}  // namespace engine
