#include <SDL.h>

#include "engine/render/PictureDecoder.h"
#include "engine/render/Texture2D.h"

// The web page's program has no threads unless the page is cross-origin isolated, which a page that loads
// from any host cannot count on: every job decodes when it is taken, on the one thread there is.

namespace engine {

PictureDecoder::Job::~Job() {
    SDL_FreeSurface(surface_);
}

int PictureDecoder::DefaultWorkers() {
    return 0;
}

PictureDecoder::PictureDecoder(int workers) : workers_(workers) {}

PictureDecoder::~PictureDecoder() = default;

std::shared_ptr<PictureDecoder::Job> PictureDecoder::Start(Bytes bytes, int width, int height) {
    return std::shared_ptr<Job>(new Job(std::move(bytes), width, height));
}

SDL_Surface* PictureDecoder::Decode(const Job& job) {
    return Texture2D::DecodeCopyOf(*job.bytes_, job.width_, job.height_);
}

SDL_Surface* PictureDecoder::Take(Job& job) {
    job.state_ = Job::State::Done;
    return Decode(job);
}

void PictureDecoder::Cancel(Job& job) {
    if (job.state_ == Job::State::Queued) {
        job.state_ = Job::State::Cancelled;
    }
}

}  // namespace engine
