#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "paint/PaintCanvas.h"
#include "tests/paint/ReferencePaint.h"

// PaintCanvas with its internal operations reachable from tests and benchmarks.
class ExposedCanvas : public paint::PaintCanvas {
  public:
    using paint::PaintCanvas::CreateAreaLockMask;
    using paint::PaintCanvas::DrawCustomBrush;
    using paint::PaintCanvas::DrawLineWithBrush;
    using paint::PaintCanvas::DrawLineWithPattern;
    using paint::PaintCanvas::FloodFill;
    using paint::PaintCanvas::FloodFillMaskOnly;
    using paint::PaintCanvas::FloodFillMaskOnlyWithThreshold;
    using paint::PaintCanvas::FloodFillWithTreshold;
    using paint::PaintCanvas::LockAreaFill;
    using paint::PaintCanvas::LockAreaFillMaskOnly;
    using paint::PaintCanvas::LockAreaFillWithThresholdMaskOnly;
    using paint::PaintCanvas::LockMaskFillWithThreshold;
    using paint::PaintCanvas::UpdateCustomBrushLimits;

    void RunFill(FillOp op, int x, int y);
};

inline constexpr paint::Rgba32 kWhite{255, 255, 255, 255};
inline constexpr paint::Rgba32 kBlack{0, 0, 0, 255};
inline constexpr paint::Rgba32 kRed{255, 0, 0, 255};
inline constexpr paint::Rgba32 kClear{0, 0, 0, 0};

// An RGBA picture of w x h pixels, row 0 first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;

    Picture(int w, int h, paint::Rgba32 fill);
    paint::Rgba32 At(int x, int y) const;
    void Set(int x, int y, paint::Rgba32 c);
};

// Canvas shapes that stress region growth.
Picture Blobs(int w, int h, const std::vector<paint::Rgba32>& palette, std::uint32_t seed);
// A perfect maze of 1-pixel corridors (white) between 1-pixel walls (black); corridors lie on odd x and y.
Picture Maze(int w, int h, std::uint32_t seed);
// One 1-pixel corridor winding row by row through the whole picture.
Picture Serpentine(int w, int h);
Picture Checkerboard(int w, int h, int cell, paint::Rgba32 even, paint::Rgba32 odd);

// Makes `canvas` show `picture` (and `mask` as its mask layer when given).
void Load(paint::PaintCanvas& canvas, const Picture& picture);
void LoadMask(paint::PaintCanvas& canvas, const Picture& mask);
// Sets the image brush from `brush`, deriving its placement limits from the canvas.
void LoadBrush(ExposedCanvas& canvas, const Picture& brush);
// A w x w brush whose pixels inside radius w / 2 around its centre are `inside`, the rest fully transparent.
Picture DiscBrush(int w, paint::Rgba32 inside);
