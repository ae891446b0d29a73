/*
 * Turns the collected timings into quantiles and a one-line summary. Each quantile sorts its own
 * copy, so the samples keep their order and one summary sorts four times.
 */
#include "bench/app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double FrameStats::Quantile(double q) const {
    if (samples_.empty()) {
        return 0;
    }
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // For 10, 20, 30, 40 and q 0.25, `at` is 0.75 and the result 10 + 10 * 0.75 = 17.5.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

std::string FrameStats::Summary(int digits) const {
    char text[160];
    std::snprintf(text, sizeof text, "%.*f [%.*f .. %.*f] p95 %.*f (n %zu)", digits, median(), digits,
                  Quantile(0.25), digits, Quantile(0.75), digits, Quantile(0.95), count());
    return text;
}
