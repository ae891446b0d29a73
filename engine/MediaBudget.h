#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

// What probing, decoding and scaling one downloaded file may cost: the time from the start of its work and
// the memory its decode needs, reckoned from what the file declares before it is decoded.
class MediaBudget {
  public:
    static constexpr std::chrono::milliseconds kTime{2000};
    static constexpr std::uint64_t kBytes = std::uint64_t{256} << 20;

    MediaBudget() = default;
    explicit MediaBudget(std::chrono::steady_clock::time_point deadline) : deadline_(deadline) {}
    // A budget that starts now.
    static MediaBudget StartingNow() { return MediaBudget(std::chrono::steady_clock::now() + kTime); }

    bool expired() const { return std::chrono::steady_clock::now() >= deadline_; }
    // Why `bytes` of decoding are refused, or empty when the budget affords them.
    static std::string MemoryProblem(std::uint64_t bytes);
    static std::string TimeProblem();

  private:
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace engine
