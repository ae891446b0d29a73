#include "engine/MediaWorker.h"

// The web page's program has no threads unless the page is cross-origin isolated, which a page that loads
// from any host cannot count on: a job runs to its end when it is started, on the one thread there is, and
// is done when Start() returns. Its budget still applies: a job that ran past it is refused.

namespace engine {
namespace {

MediaWorker::Job* currentJob = nullptr;

}  // namespace

bool MediaWorker::Job::isDone() const {
    return finished_;
}

std::string MediaWorker::Job::problem() const {
    return finished_ ? problem_ : MediaBudget::TimeProblem();
}

std::vector<std::string> MediaWorker::Job::TakeLogLines() {
    return std::move(logLines_);
}

void MediaWorker::Job::AddLogLine(std::string line) {
    logLines_.push_back(std::move(line));
}

MediaWorker& MediaWorker::Shared() {
    static MediaWorker worker;
    return worker;
}

MediaWorker::~MediaWorker() = default;

std::shared_ptr<MediaWorker::Job> MediaWorker::Start(Job::Work work) {
    std::shared_ptr<Job> job(new Job(std::move(work)));
    const MediaBudget budget = MediaBudget::StartingNow();
    job->started_ = true;
    // CurrentJob() names this job while its work runs.
    Job* const outer = currentJob;
    currentJob = job.get();
    std::string problem = job->work_(budget);
    currentJob = outer;
    job->problem_ = problem.empty() && budget.expired() ? MediaBudget::TimeProblem() : std::move(problem);
    job->finished_ = true;
    job->work_ = nullptr;
    return job;
}

MediaWorker::Job* MediaWorker::CurrentJob() {
    return currentJob;
}

}  // namespace engine
