/*
 * Words the refusals for media over its memory or time budget.
 */
#include "engine/MediaBudget.h"

namespace engine {

std::string MediaBudget::MemoryProblem(std::uint64_t bytes) {
    if (bytes <= kBytes) {
        return {};
    }
    // The shift rounds down: one byte over reads "needs 256 MB".
    return "needs " + std::to_string(bytes >> 20) + " MB, over its " + std::to_string(kBytes >> 20) +
           " MB budget";
}

std::string MediaBudget::TimeProblem() {
    return "over its " + std::to_string(kTime.count()) + " ms budget";
}

}  // namespace engine
