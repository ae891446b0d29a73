#pragma once

#include <vector>

// A horizontal run x1..x2 (inclusive) of row y still to be scanned, reached from row y - dy.
struct FillSeed {
    int x1, x2, y, dy;
};

// Grows the 4-connected region around the pixel (x, y), which `region` must accept, span by span.
// Region provides `bool Accepts(int pixelIndex)` and `void Take(int firstIndex, int endIndex)` for a run of
// one row; a taken pixel must no longer be accepted. Each pixel is tested a bounded number of times and taken
// once, and rows are scanned left to right, so a large region costs little more than painting it. `seeds` is
// scratch space, kept by the caller so that repeated fills do not reallocate it.
template <class Region>
void SpanFill(int x, int y, int width, int height, Region& region, std::vector<FillSeed>& seeds) {
    seeds.clear();
    seeds.push_back({x, x, y, 1});
    seeds.push_back({x, x, y - 1, -1});
    while (!seeds.empty()) {
        const FillSeed seed = seeds.back();
        seeds.pop_back();
        if (seed.y < 0 || seed.y >= height) {
            continue;
        }
        const int row = seed.y * width;
        int x1 = seed.x1;
        const int x2 = seed.x2;
        int runStart = x1;
        if (region.Accepts(row + x1)) {
            while (runStart > 0 && region.Accepts(row + runStart - 1)) {
                --runStart;
            }
            if (runStart < x1) {
                region.Take(row + runStart, row + x1);
                // The part left of the scanned range may continue back toward the row it came from.
                seeds.push_back({runStart, x1 - 1, seed.y - seed.dy, -seed.dy});
            }
        }
        while (x1 <= x2) {
            const int taken = x1;
            while (x1 < width && region.Accepts(row + x1)) {
                ++x1;
            }
            if (x1 > taken) {
                region.Take(row + taken, row + x1);
            }
            if (x1 > runStart) {
                seeds.push_back({runStart, x1 - 1, seed.y + seed.dy, seed.dy});
            }
            if (x1 - 1 > x2) {
                seeds.push_back({x2 + 1, x1 - 1, seed.y - seed.dy, -seed.dy});
            }
            ++x1;
            while (x1 < x2 && !region.Accepts(row + x1)) {
                ++x1;
            }
            runStart = x1;
        }
    }
}
