/*
 * Builds the pictures, canvases and brushes that the paint tests work on. The generators return a
 * Picture in the byte layout the canvas uses, so the load helpers can copy its bytes straight
 * across. Load goes before LoadBrush, which computes its limits from the canvas size, and changing
 * that size later does not refresh them.
 */
#include "tests/paint/CanvasFixtures.h"

#include <utility>

using namespace paint;

// Maps each FillOp to the method of the same name, so tests can loop over the operations. There is
// no default case: a value without a case fills nothing and reports nothing.
void ExposedCanvas::RunFill(FillOp op, int x, int y) {
    switch (op) {
        case FillOp::FloodFill:
            FloodFill(x, y);
            break;
        case FillOp::FloodFillWithTreshold:
            FloodFillWithTreshold(x, y);
            break;
        case FillOp::FloodFillMaskOnly:
            FloodFillMaskOnly(x, y);
            break;
        case FillOp::FloodFillMaskOnlyWithThreshold:
            FloodFillMaskOnlyWithThreshold(x, y);
            break;
        case FillOp::LockAreaFill:
            LockAreaFill(x, y);
            break;
        case FillOp::LockAreaFillMaskOnly:
            LockAreaFillMaskOnly(x, y);
            break;
        case FillOp::LockAreaFillWithThresholdMaskOnly:
            LockAreaFillWithThresholdMaskOnly(x, y);
            break;
        case FillOp::LockMaskFillWithThreshold:
            LockMaskFillWithThreshold(x, y);
            break;
    }
}

// The width is widened before multiplying, so the byte count is not computed in int. Set can be
// used in the body because the size and the buffer are initialised before it.
Picture::Picture(int w, int h, Rgba32 fill)
    : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Set(x, y, fill);
        }
    }
}

// Unchecked: an x equal to the width reads the first pixel of the next row.
Rgba32 Picture::At(int x, int y) const {
    const std::size_t k = static_cast<std::size_t>(x + y * width) * 4;
    return {bytes[k], bytes[k + 1], bytes[k + 2], bytes[k + 3]};
}

void Picture::Set(int x, int y, Rgba32 c) {
    const std::size_t k = static_cast<std::size_t>(x + y * width) * 4;
    bytes[k] = c.r;
    bytes[k + 1] = c.g;
    bytes[k + 2] = c.b;
    bytes[k + 3] = c.a;
}

// The palette must not be empty. The same seed repeats the same picture, but the standard leaves
// the distribution's algorithm open, so tests should not hard-code pixels from it.
Picture Blobs(int w, int h, const std::vector<Rgba32>& palette, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, palette.size() - 1);
    std::uniform_int_distribution<int> chance(0, 9);
    Picture p(w, h, palette[0]);
    // Mostly copy a neighbour so that regions of many sizes and shapes form.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int roll = chance(rng);
            // Rolls 0 to 3 copy the pixel to the left, 4 to 7 the one in the previous row, 8 and 9
            // draw a new colour. In column 0 a low roll falls through to the previous row, and
            // pixel (0, 0) has no neighbour, so it draws.
            if (roll < 4 && x > 0) {
                p.Set(x, y, p.At(x - 1, y));
            } else if (roll < 8 && y > 0) {
                p.Set(x, y, p.At(x, y - 1));
            } else {
                p.Set(x, y, palette[pick(rng)]);
            }
        }
    }
    return p;
}

// Carves by depth-first search with a stack of its own, so large mazes do not deepen the call
// stack.
Picture Maze(int w, int h, std::uint32_t seed) {
    Picture p(w, h, kBlack);
    // Cell n sits at pixel 2n + 1: width 7 gives 3 cells at 1, 3 and 5, and width 8 gives the same
    // with a wall two pixels thick. Below 3 pixels no cell fits and the picture stays black.
    const int cellsX = (w - 1) / 2, cellsY = (h - 1) / 2;
    if (cellsX < 1 || cellsY < 1) {
        return p;
    }
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(cellsX) * cellsY, 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    p.Set(1, 1, kWhite);
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        std::pair<int, int> options[4];
        int count = 0;
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : dirs) {
            const int nx = cx + d[0], ny = cy + d[1];
            if (nx >= 0 && ny >= 0 && nx < cellsX && ny < cellsY && !seen[nx + ny * cellsX]) {
                options[count++] = {nx, ny};
            }
        }
        // Dead end: go back to the previous cell. Each cell is pushed once, so the loop ends when
        // all are done.
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const auto [nx, ny] = options[std::uniform_int_distribution<int>(0, count - 1)(rng)];
        seen[nx + ny * cellsX] = 1;
        p.Set(cx + nx + 1, cy + ny + 1, kWhite);  // the wall between the two cells
        p.Set(2 * nx + 1, 2 * ny + 1, kWhite);
        stack.push_back({nx, ny});
    }
    return p;
}

// Even rows are white, odd rows have one opening at alternating ends: in width 5, row 1 opens at x
// 4 and row 3 at x 0.
Picture Serpentine(int w, int h) {
    Picture p(w, h, kBlack);
    bool openRight = true;
    for (int y = 0; y < h; y += 2) {
        for (int x = 0; x < w; ++x) {
            p.Set(x, y, kWhite);
        }
        if (y + 1 < h) {
            p.Set(openRight ? w - 1 : 0, y + 1, kWhite);
        }
        openRight = !openRight;
    }
    return p;
}

// `cell` must be above 0, as it divides; the square at the origin gets `even`.
Picture Checkerboard(int w, int h, int cell, Rgba32 even, Rgba32 odd) {
    Picture p(w, h, even);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x / cell + y / cell) % 2 == 1) {
                p.Set(x, y, odd);
            }
        }
    }
    return p;
}

void Load(PaintCanvas& canvas, const Picture& picture) {
    canvas.texWidth = picture.width;
    canvas.texHeight = picture.height;
    canvas.pixels = picture.bytes;
}

void LoadMask(PaintCanvas& canvas, const Picture& mask) {
    canvas.maskPixels = mask.bytes;
}

void LoadBrush(ExposedCanvas& canvas, const Picture& brush) {
    canvas.customBrushBytes = brush.bytes;
    canvas.customBrushWidth = brush.width;
    canvas.customBrushHeight = brush.height;
    // Must come last, because it works from the brush size just set.
    canvas.UpdateCustomBrushLimits();
}

// The comparison is strict: for w = 15 the radius is 7 and the disc spans pixels 1 to 13 of the
// middle row. With w = 1 the radius is 0 and the brush is fully transparent.
Picture DiscBrush(int w, Rgba32 inside) {
    Picture p(w, w, kClear);
    const int r = w / 2;
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = x - r, dy = y - r;
            if (dx * dx + dy * dy < r * r) {
                p.Set(x, y, inside);
            }
        }
    }
    return p;
}
