#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "paint/PaintCanvas.h"
#include "tests/paint/ReferencePaint.h"

// PaintCanvas with its internal operations reachable from tests and benchmarks.
class ExposedCanvas : public PaintCanvas {
  public:
    using PaintCanvas::CreateAreaLockMask;
    using PaintCanvas::DrawCustomBrush;
    using PaintCanvas::DrawLineWithBrush;
    using PaintCanvas::DrawLineWithPattern;
    using PaintCanvas::FloodFill;
    using PaintCanvas::FloodFillMaskOnly;
    using PaintCanvas::FloodFillMaskOnlyWithThreshold;
    using PaintCanvas::FloodFillWithTreshold;
    using PaintCanvas::LockAreaFill;
    using PaintCanvas::LockAreaFillMaskOnly;
    using PaintCanvas::LockAreaFillWithThresholdMaskOnly;
    using PaintCanvas::LockMaskFillWithThreshold;
    using PaintCanvas::UpdateCustomBrushLimits;

    void RunFill(FillOp op, int x, int y);
};

inline constexpr Rgba32 kWhite{255, 255, 255, 255};
inline constexpr Rgba32 kBlack{0, 0, 0, 255};
inline constexpr Rgba32 kRed{255, 0, 0, 255};
inline constexpr Rgba32 kClear{0, 0, 0, 0};

// An RGBA picture of w x h pixels, row 0 first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;

    Picture(int w, int h, Rgba32 fill);
    Rgba32 At(int x, int y) const;
    void Set(int x, int y, Rgba32 c);
};

// Canvas shapes that stress region growth.
Picture Blobs(int w, int h, const std::vector<Rgba32>& palette, std::uint32_t seed);
// A perfect maze of 1-pixel corridors (white) between 1-pixel walls (black); corridors lie on odd x and y.
Picture Maze(int w, int h, std::uint32_t seed);
// One 1-pixel corridor winding row by row through the whole picture.
Picture Serpentine(int w, int h);
Picture Checkerboard(int w, int h, int cell, Rgba32 even, Rgba32 odd);

// Makes `canvas` show `picture` (and `mask` as its mask layer when given).
void Load(PaintCanvas& canvas, const Picture& picture);
void LoadMask(PaintCanvas& canvas, const Picture& mask);
// Sets the image brush from `brush`, deriving its placement limits from the canvas.
void LoadBrush(ExposedCanvas& canvas, const Picture& brush);
// A w x w brush whose pixels inside radius w / 2 around its centre are `inside`, the rest fully transparent.
Picture DiscBrush(int w, Rgba32 inside);
