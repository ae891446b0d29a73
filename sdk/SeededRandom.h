#pragma once

#include <cstdint>
#include <random>

namespace sdk {

// The ad service's dice. mt19937_64 and the conversion below are fully specified, so one seed gives the same
// outcomes with every compiler and library.
class SeededRandom {
  public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, 1).
    double NextUnit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    // True with probability `p`; p <= 0 never, p >= 1 always.
    bool Chance(double p) { return NextUnit() < p; }

  private:
    std::mt19937_64 engine_;
};

}  // namespace sdk
