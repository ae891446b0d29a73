#include "engine/render/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace engine {

PictureDecoder::Job::~Job() {
    SDL_FreeSurface(surface_);
}

int PictureDecoder::DefaultWorkers() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 3);
}

PictureDecoder::PictureDecoder(int workers) : workers_(std::max(workers, 1)) {}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const auto& job : queue_) {
            if (job->state_ == Job::State::Queued) {
                job->state_ = Job::State::Cancelled;
            }
        }
        queue_.clear();
    }
    queued_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

std::shared_ptr<PictureDecoder::Job> PictureDecoder::Start(Bytes bytes, int width, int height) {
    std::shared_ptr<Job> job(new Job(std::move(bytes), width, height));
    if (threads_.empty()) {
        // SDL_image sets up its PNG loader on first use without a lock, and SDL picks its blitters by
        // CPU features it looks up once: both happen here, on this thread, before any worker decodes.
        IMG_Init(IMG_INIT_PNG);
        static_cast<void>(SDL_HasSSE2());
        for (int i = 0; i < workers_; ++i) {
            threads_.emplace_back([this] { Work(); });
        }
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    queued_.notify_one();
    return job;
}

SDL_Surface* PictureDecoder::Decode(const Job& job) {
    return Texture2D::DecodeCopyOf(*job.bytes_, job.width_, job.height_);
}

SDL_Surface* PictureDecoder::Take(Job& job) {
    std::unique_lock lock(mutex_);
    if (job.state_ == Job::State::Queued || job.state_ == Job::State::Cancelled) {
        // Still in the queue, where a worker now skips it.
        job.state_ = Job::State::Running;
        lock.unlock();
        SDL_Surface* surface = Decode(job);
        lock.lock();
        job.state_ = Job::State::Done;
        return surface;
    }
    done_.wait(lock, [&] { return job.state_ == Job::State::Done; });
    SDL_Surface* surface = job.surface_;
    job.surface_ = nullptr;
    return surface;
}

void PictureDecoder::Cancel(Job& job) {
    std::lock_guard lock(mutex_);
    if (job.state_ == Job::State::Queued) {
        job.state_ = Job::State::Cancelled;
    }
}

void PictureDecoder::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            // SDL keeps data per thread (the last error message) that only its own threads free at exit.
            SDL_TLSCleanup();
            return;
        }
        const std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        if (job->state_ != Job::State::Queued) {
            continue;
        }
        job->state_ = Job::State::Running;
        lock.unlock();
        SDL_Surface* surface = Decode(*job);
        lock.lock();
        job->surface_ = surface;
        job->state_ = Job::State::Done;
        done_.notify_all();
    }
}

}  // namespace engine
