#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace engine {

// Decodes pictures from their file bytes on a few worker threads, so that the pictures a frame shows for
// the first time decode side by side while the frame waits only for the one it draws next. A job gives
// exactly what Texture2D::DecodeCopy would; the thread that takes a job no worker has started decodes it
// itself. Threads start with the first job and are joined when the decoder goes.
class PictureDecoder {
  public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    class Job {
      public:
        ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        const Bytes& bytes() const { return bytes_; }

      private:
        friend class PictureDecoder;
        enum class State { Queued, Running, Done, Cancelled };
        Job(Bytes bytes, int width, int height) : bytes_(std::move(bytes)), width_(width), height_(height) {}

        Bytes bytes_;
        int width_, height_;
        State state_ = State::Queued;
        SDL_Surface* surface_ = nullptr;  // decoded, until taken
    };

    // Worker threads to use: a few, leaving a core to the main thread.
    static int DefaultWorkers();

    explicit PictureDecoder(int workers = DefaultWorkers());
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queues decoding `bytes` of a width x height picture.
    std::shared_ptr<Job> Start(Bytes bytes, int width, int height);
    // The job's decoded RGBA32 surface, top row first, for the caller to free; nullptr when the bytes do
    // not decode to the picture's size. Waits for a worker that is decoding it; decodes it here when none
    // has started it.
    SDL_Surface* Take(Job& job);
    // A job nobody will take is not decoded unless a worker has already started it.
    void Cancel(Job& job);

    std::size_t threadCount() const { return threads_.size(); }

  private:
    static SDL_Surface* Decode(const Job& job);
    void Work();

    const int workers_;
    std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
