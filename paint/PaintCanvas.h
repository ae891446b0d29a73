#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Texture2D.h"
#include "paint/Rgba32.h"
#include "paint/SpanFill.h"
#include "paint/VisitedBits.h"

namespace paint {

// The CPU side of the eating canvas: the RGBA byte buffers and everything that changes them at one place
// (circle, image and pattern brushes, points, joining lines) or over a region (flood fills and lock areas).
// Pixel (x, y) occupies bytes (x + y * texWidth) * 4 .. + 3 of a buffer, in the order R, G, B, A; row 0 is
// the texture's first row. Nothing here reads or writes outside the buffers, whatever the coordinates.
class PaintCanvas {
  public:
    // --- brush settings ---
    Rgba32 paintColor{255, 0, 0, 255};
    int brushSize = 24;  // radius of the circle and pattern brushes; stroke joining distance and stride
    int brushSizeMin = 1;
    int brushSizeMax = 64;
    bool useAdditiveColors = true;  // blend into the canvas instead of overwriting it
    float brushAlphaStrength = 0.5f;
    bool useLockArea = false;  // circle and pattern brushes paint only where the lock mark is 1

    // --- fill settings ---
    bool useMaskLayerOnly = false;  // fills compare the mask image instead of the canvas
    bool useThreshold = false;
    std::uint8_t paintThreshold = 128;  // per-channel tolerance of threshold fills
    // Lock area and visited marks: the first byte of each pixel's 4-byte group, 1 inside, 0 outside.
    std::vector<std::uint8_t> lockMaskPixels;
    bool canDrawOnBlack = true;

    // --- image brush, rows from the image's row 0: brush pixel (j, i) at (i * width + j) * 4 ---
    bool useCustomBrushAlpha = true;
    std::vector<std::uint8_t> customBrushBytes;
    int customBrushWidth = 0, customBrushHeight = 0;
    int customBrushWidthHalf = 0;
    int texWidthMinusCustomBrushWidth = 0, texHeightMinusCustomBrushHeight = 0;

    // --- pattern, column by column: pattern pixel (x, y) at (x * height + y) * 4 ---
    std::vector<std::uint8_t> patternBrushBytes;
    int customPatternWidth = 0, customPatternHeight = 0;

    // --- canvas ---
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> maskPixels;
    int texWidth = 0, texHeight = 0;

    void DrawCircle(int x, int y);
    void DrawPatternCircle(int x, int y);
    // The four bytes from byte index `pixel` become paintColor; an index outside the canvas is ignored.
    void DrawPoint(int pixel);
    void DrawPoint(int x, int y);
    void DrawLine(engine::Vec2 start, engine::Vec2 end);
    // The pixels [x0, x1) x [y0, y1), clipped to the canvas, become fully transparent; like a brush, this
    // widens the changed box, so the next upload shows it.
    void ClearRect(int x0, int y0, int x1, int y1);

    bool CompareThreshold(std::uint8_t a, std::uint8_t b) const;

    // The box of canvas pixels (origin at row 0) the brushes and fills changed since the last call, empty
    // when none; the box is then forgotten.
    engine::PixelRect TakeChangedBox();
    // Copies the changed box into `texture`, a picture of the canvas' size and layout, marks it there as
    // the part to upload, and forgets it. Returns the box (empty when nothing changed).
    engine::PixelRect CopyChangesTo(engine::Texture2D& texture);

  protected:
    // Image brush and its lines; the eating bite. Stays inside the canvas.
    void DrawCustomBrush(int px, int py);
    void DrawLineWithBrush(engine::Vec2 start, engine::Vec2 end);
    void DrawLineWithPattern(engine::Vec2 start, engine::Vec2 end);

    // Region operations. A start outside the canvas is moved to the nearest edge pixel.
    void FloodFill(int x, int y);
    void FloodFillWithTreshold(int x, int y);
    void FloodFillMaskOnly(int x, int y);
    void FloodFillMaskOnlyWithThreshold(int x, int y);
    void CreateAreaLockMask(int x, int y);
    void LockAreaFill(int x, int y);
    void LockAreaFillMaskOnly(int x, int y);
    void LockAreaFillWithThresholdMaskOnly(int x, int y);
    void LockMaskFillWithThreshold(int x, int y);

    // Derives the brush's placement limits from the current canvas size; call after setting the brush bytes.
    void UpdateCustomBrushLimits();

    // Widens the changed box by the pixels [x0, x1) x [y0, y1), clipped to the canvas.
    void MarkChanged(int x0, int y0, int x1, int y1);

    std::size_t canvasByteCount() const {
        return static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight) * 4;
    }

  private:
    enum class Source { Canvas, Mask };
    enum class Gets { Paint, PaintAndMark, Mark };

    template <class Stamp>
    void WalkLine(engine::Vec2 start, engine::Vec2 end, Stamp stamp);
    template <class Visit>
    void ForEachCircleSpan(int x, int y, Visit visit) const;
    bool PassesLock(int pixelIndex) const;
    const std::array<std::array<std::uint8_t, 256>, 4>& AdditiveBlendTable();

    bool PrepareFillStart(Source source, int& x, int& y, Rgba32& seed) const;
    bool IsBlackStart(Rgba32 seed) const;
    // Grows the region of pixels whose bytes each lie within `tolerance` of the seed's or of `other`'s.
    void GrowRegion(Source source, Gets gets, int x, int y, Rgba32 seed, Rgba32 other,
                    std::uint8_t tolerance);
    template <class Match>
    void GrowRegionMatching(Source source, Gets gets, int x, int y, const Match& match);

    // Per-channel results of the additive circle blend for the colour and strength they were made for.
    std::array<std::array<std::uint8_t, 256>, 4> blendTable_{};
    Rgba32 blendTableColor_{};
    float blendTableStrength_ = 0;
    bool blendTableValid_ = false;
    int changedX0_ = 0, changedY0_ = 0, changedX1_ = 0, changedY1_ = 0;  // empty while x1 <= x0
    // Scratch of the region fills, kept so that repeated fills do not reallocate.
    std::vector<FillSeed> fillSeeds_;
    VisitedBits visited_;
};

}  // namespace paint
