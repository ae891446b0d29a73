#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/MediaBudget.h"

namespace engine {

// Probes, decodes and scales downloaded media on its own thread, one file at a time, so that no frame waits
// for a file from the network. The frame polls a job; a job that runs past its budget counts as refused at
// once (its late result is dropped), and the game plays on.
class MediaWorker {
  public:
    class Job {
      public:
        // The work's outcome: empty when the file was accepted, else why it was refused.
        using Work = std::function<std::string(const MediaBudget&)>;

        // True once the work has ended or has run past its budget.
        bool isDone() const;
        // Valid once isDone().
        std::string problem() const;
        // Lines the work left for the log (the log belongs to the main thread); each is taken once.
        std::vector<std::string> TakeLogLines();
        // For the work, on the worker's thread.
        void AddLogLine(std::string line);

      private:
        friend class MediaWorker;
        explicit Job(Work work) : work_(std::move(work)) {}

        Work work_;
        mutable std::mutex mutex_;
        bool started_ = false, finished_ = false;
        std::chrono::steady_clock::time_point deadline_;
        std::string problem_;
        std::vector<std::string> logLines_;
    };

    // The game's worker, started with its first job and stopped at exit.
    static MediaWorker& Shared();

    MediaWorker() = default;
    ~MediaWorker();
    MediaWorker(const MediaWorker&) = delete;
    MediaWorker& operator=(const MediaWorker&) = delete;

    std::shared_ptr<Job> Start(Job::Work work);
    // The job of the calling worker thread, nullptr on any other thread.
    static Job* CurrentJob();

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
