/*
 * Runs media jobs one after another on a single thread that starts with the first job. Start
 * queues a job and wakes Work, which runs it and stores the outcome for the polling side to read.
 * The worker's mutex guards the queue and the stop flag, while each job's own mutex guards its
 * state.
 */
#include "engine/MediaWorker.h"

#include <malloc.h>

namespace engine {
namespace {

thread_local MediaWorker::Job* currentJob = nullptr;

}  // namespace

bool MediaWorker::Job::isDone() const {
    std::lock_guard lock(mutex_);
    // A job still waiting in the queue has no deadline yet, so it is never done.
    return finished_ || (started_ && std::chrono::steady_clock::now() >= deadline_);
}

std::string MediaWorker::Job::problem() const {
    std::lock_guard lock(mutex_);
    return finished_ ? problem_ : MediaBudget::TimeProblem();
}

std::vector<std::string> MediaWorker::Job::TakeLogLines() {
    std::lock_guard lock(mutex_);
    return std::move(logLines_);
}

void MediaWorker::Job::AddLogLine(std::string line) {
    std::lock_guard lock(mutex_);
    logLines_.push_back(std::move(line));
}

MediaWorker& MediaWorker::Shared() {
    static MediaWorker worker;
    return worker;
}

MediaWorker::~MediaWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Jobs not yet started are dropped and never report done; a running one is waited for by
        // the join.
        queue_.clear();
    }
    queued_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::shared_ptr<MediaWorker::Job> MediaWorker::Start(Job::Work work) {
    // Job's constructor is private, so make_shared could not call it.
    std::shared_ptr<Job> job(new Job(std::move(work)));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Work(); });
        }
    }
    queued_.notify_one();
    return job;
}

MediaWorker::Job* MediaWorker::CurrentJob() {
    return currentJob;
}

void MediaWorker::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        const std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        // Released while the work runs, so that Start never blocks behind a decode.
        lock.unlock();
        // The clock starts here rather than in Start, so time spent queued costs a job nothing.
        const auto deadline = std::chrono::steady_clock::now() + MediaBudget::kTime;
        const MediaBudget budget(deadline);
        {
            std::lock_guard jobLock(job->mutex_);
            job->started_ = true;
            job->deadline_ = deadline;
        }
        currentJob = job.get();
        // An exception that escaped the work would end the process, so failures must come back as
        // text.
        std::string problem = job->work_(budget);
        currentJob = nullptr;
        // Pollers may already have seen the time problem, so a late success is turned into the
        // same refusal.
        if (problem.empty() && budget.expired()) {
            problem = MediaBudget::TimeProblem();
        }
        {
            std::lock_guard jobLock(job->mutex_);
            job->problem_ = std::move(problem);
            job->finished_ = true;
            job->work_ = nullptr;  // what the work holds goes with it, on this thread
        }
        // A decoder's large buffers come back to this thread's heap, which keeps them from the system
        // unless told: a file's memory is given back after its work.
        malloc_trim(0);
        lock.lock();
    }
}

}  // namespace engine
