#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Timings in milliseconds and their order statistics.
class FrameStats {
  public:
    void Add(double ms) { samples_.push_back(ms); }
    std::size_t count() const { return samples_.size(); }

    // The q-quantile (0..1), interpolated between neighbours; 0 without samples.
    double Quantile(double q) const;
    double median() const { return Quantile(0.5); }

    // "median [p25 .. p75] p95 (n)" with `digits` after the point.
    std::string Summary(int digits = 3) const;

  private:
    std::vector<double> samples_;
};
