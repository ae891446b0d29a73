#pragma once

#include <vector>

namespace paint {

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
        if (seed.x1 == seed.x2 && seed.x1 > 0 && seed.x1 + 2 < width) {
            // A one-pixel range, as in thin vertical corridors: one test of the pixel and its neighbours
            // settles the common cases without the general scan's many hard-to-predict branches, and the
            // corridor is followed row by row for as long as it stays one pixel wide.
            const int x = seed.x1;
            int y = seed.y;
            int bits = region.AcceptsFour(row + x - 1) & 0b111;
            while (bits == 0b010) {
                region.Take(y * width + x, y * width + x + 1);
                y += seed.dy;
                if (y < 0 || y >= height) {
                    break;
                }
                bits = region.AcceptsFour(y * width + x - 1) & 0b111;
            }
            if (y < 0 || y >= height || (bits & 0b010) == 0) {
                continue;
            }
            if (y != seed.y) {
                seeds.push_back({x, x, y, seed.dy});  // the corridor widens here: the general scan takes it
                continue;
            }
        }
        const int x2 = seed.x2;
        int x1 = seed.x1;
        while (x1 <= x2) {
            while (x1 <= x2 && !region.Accepts(row + x1)) {
                ++x1;
            }
            if (x1 > x2) {
                break;
            }
            int runStart = x1;
            if (x1 == seed.x1) {
                // Only a run that starts at the scanned range's left end may reach further left, and that
                // part may continue back toward the row the seed came from.
                while (runStart > 0 && region.Accepts(row + runStart - 1)) {
                    --runStart;
                }
                if (runStart < x1) {
                    seeds.push_back({runStart, x1 - 1, seed.y - seed.dy, -seed.dy});
                }
            }
            const int runEnd = region.RunEnd(row + x1 + 1, row + width) - row;  // not accepted, or the edge
            region.Take(row + runStart, row + runEnd);
            seeds.push_back({runStart, runEnd - 1, seed.y + seed.dy, seed.dy});
            if (runEnd - 1 > x2) {
                seeds.push_back({x2 + 1, runEnd - 1, seed.y - seed.dy, -seed.dy});
            }
            x1 = runEnd + 1;
        }
    }
}

}  // namespace paint
