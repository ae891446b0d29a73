/*
 * Paints into a CPU-side RGBA byte buffer with round, pattern and image stamps, lines of stamps,
 * and region fills. Drawing calls grow one changed box through MarkChanged; CopyChangesTo then
 * copies just that box into a texture and resets it. Fills read a start colour from the canvas or
 * from a mask image, choose a colour matcher and hand a region object to SpanFill, which grows the
 * area from there. Fills that mark leave their area in the lock mask, which the circle stamps
 * consult when locking is on, so the lock has to be computed before such a stroke.
 */
#include "paint/PaintCanvas.h"

#include "paint/PixelRuns.h"
#include "paint/VisitedBits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace paint {

namespace {

// a + (b - a) * t with t clamped to 0..1, in 32-bit floats, truncated back to a byte.
std::uint8_t Interpolate(std::uint8_t a, std::uint8_t b, float t) {
    // Truncation makes weak blends stall on the way up: from 10 towards 11 at t = 0.5 gives 10.5,
    // stored as 10 again, while 11 towards 10 arrives at 10 at once.
    const float fa = static_cast<float>(a);
    return static_cast<std::uint8_t>(fa + (static_cast<float>(b) - fa) * engine::Clamp01(t));
}

// The floored remainder of t by length, clamped to 0..length.
float Wrap(float t, float length) {
    // Flooring keeps negative input in range: t = -1 with length 4 gives -1 + 4 = 3. Float
    // rounding can still yield length itself, so a caller that indexes with the result must handle
    // that value.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Largest h with h * h <= v, for v >= 0.
int FloorSqrt(std::int64_t v) {
    // The double square root is only a first guess, since a large v may be rounded on conversion;
    // the two loops move it to the exact integer. For v = 35 the guess is 5, and 36 > 35 keeps it
    // there.
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (s * s > v) {
        --s;
    }
    while ((s + 1) * (s + 1) <= v) {
        ++s;
    }
    return static_cast<int>(s);
}

// Copies the bytes in memory order, so writing the value back with memcpy restores r, g, b, a
// whatever the machine's byte order. Use it for whole-pixel copies and comparisons, not for
// arithmetic on channels.
std::uint32_t Pack(Rgba32 c) {
    std::uint32_t v;
    std::memcpy(&v, &c, 4);
    return v;
}

Rgba32 ReadPixel(const std::uint8_t* p) {
    return {p[0], p[1], p[2], p[3]};
}

// A region whose painting is its own visited mark (the paint colour never matches).
template <class Match>
struct PaintedRegion {
    // Held by reference, so the matcher must outlive the region; here both last for a single
    // SpanFill call.
    const Match& match;
    std::uint8_t* pixels;
    std::uint32_t paint;

    // Indices given to a region count pixels, hence the factor 4 wherever one becomes a byte
    // offset.
    bool Accepts(int i) const { return match.Accepts(pixels + static_cast<std::size_t>(i) * 4); }
    int AcceptsFour(int i) const { return match.AcceptsFour(pixels, i); }
    int RunEnd(int first, int end) const { return match.RunEnd(pixels, first, end); }
    // Painting is what stops a pixel from being accepted a second time, so this must write the
    // whole run from first up to, but not including, end.
    void Take(int first, int end) {
        FillPixels(pixels + static_cast<std::size_t>(first) * 4, end - first, paint);
    }
};

// A region on the canvas that is painted where the paint colour does not match: as in PaintedRegion the
// painting tells the visited pixels, and the visited bits are only recorded for the marks.
template <class Match>
struct PaintedRecordedRegion {
    const Match& match;
    std::uint8_t* pixels;
    VisitedBits& visited;
    std::uint32_t paint;

    bool Accepts(int i) const { return match.Accepts(pixels + static_cast<std::size_t>(i) * 4); }
    int AcceptsFour(int i) const { return match.AcceptsFour(pixels, i); }
    int RunEnd(int first, int end) const { return match.RunEnd(pixels, first, end); }
    void Take(int first, int end) {
        // The bits play no part in the accept tests above; they are kept so that the lock mask can
        // be written from them after the fill.
        visited.SetRange(first, end);
        FillPixels(pixels + static_cast<std::size_t>(first) * 4, end - first, paint);
    }
};

// A region whose source the fill does not change, tracked by the visited bits; it may paint the canvas.
template <class Match, bool kPaints>
struct VisitedRegion {
    const Match& match;
    const std::uint8_t* source;
    VisitedBits& visited;
    std::uint8_t* pixels;
    std::uint32_t paint;

    bool Accepts(int i) const {
        return match.Accepts(source + static_cast<std::size_t>(i) * 4) && !visited.Test(i);
    }
    // Bits of already visited pixels are removed from the four-pixel match result, which keeps
    // this answer in step with Accepts.
    int AcceptsFour(int i) const { return match.AcceptsFour(source, i) & ~visited.FourAt(i); }
    int RunEnd(int first, int end) const {
        // The first visited pixel serves as the limit of the colour scan, so a run stops at a
        // colour change or at visited ground, whichever comes first.
        return match.RunEnd(source, first, visited.FirstSetFrom(first, end));
    }
    void Take(int first, int end) {
        // The bits are needed even when painting: the source may be the mask, which painting
        // leaves alone, or a canvas whose paint colour still matches.
        visited.SetRange(first, end);
        if constexpr (kPaints) {
            FillPixels(pixels + static_cast<std::size_t>(first) * 4, end - first, paint);
        }
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Circles

template <class Visit>
void PaintCanvas::ForEachCircleSpan(int x, int y, Visit visit) const {
    const int r = brushSize;
    // The spans passed to visit are used as unchecked offsets into the canvas, so a buffer of the
    // wrong size ends the walk here. A radius of zero or less paints nothing.
    if (r <= 0 || texWidth <= 0 || texHeight <= 0 || pixels.size() != canvasByteCount()) {
        return;
    }
    // Offsets with dx * dx + dy * dy < r * r; rows outside the canvas are skipped outright.
    const std::int64_t r2 = static_cast<std::int64_t>(r) * r;
    // 64-bit arithmetic keeps the sums from overflowing when the centre lies far outside the
    // canvas.
    const std::int64_t firstDy = std::max<std::int64_t>(1 - r, -static_cast<std::int64_t>(y));
    const std::int64_t lastDy = std::min<std::int64_t>(r - 1, static_cast<std::int64_t>(texHeight) - 1 - y);
    for (std::int64_t dy = firstDy; dy <= lastDy; ++dy) {
        // The -1 turns the strict "less than r * r" into "at most", which is what FloorSqrt
        // answers. With r = 4 and dy = 3 it gets 16 - 9 - 1 = 6, so half is 2 and the row is five
        // pixels wide.
        const std::int64_t half = FloorSqrt(r2 - dy * dy - 1);
        const std::int64_t x0 = std::max<std::int64_t>(x - half, 0);
        const std::int64_t x1 = std::min<std::int64_t>(x + half, texWidth - 1);
        // The circle's row lies wholly to the left or right of the canvas.
        if (x0 > x1) {
            continue;
        }
        const std::int64_t row = (y + dy) * texWidth;
        visit(static_cast<int>(row + x0), static_cast<int>(row + x1 + 1));
    }
}

// The mask has four bytes per pixel and only the first is read; the value 1 opens the pixel. There
// is no bounds check, so callers compare the mask's size with the canvas before they start.
bool PaintCanvas::PassesLock(int pixelIndex) const {
    return !useLockArea || lockMaskPixels[static_cast<std::size_t>(pixelIndex) * 4] == 1;
}

// Precomputes the blended result for each byte value per channel, so a stamp needs four lookups
// per pixel instead of float arithmetic. The table is rebuilt when the paint colour or strength
// differs from the stored pair, and the returned reference is to that shared member.
const std::array<std::array<std::uint8_t, 256>, 4>& PaintCanvas::AdditiveBlendTable() {
    if (blendTableValid_ && blendTableColor_ == paintColor && blendTableStrength_ == brushAlphaStrength) {
        return blendTable_;
    }
    const Rgba32 p = paintColor;
    const float s = brushAlphaStrength;
    // With s = 0.5 and an opaque colour the factor is 0.5, so a stored 10 blended towards 255
    // becomes 132.5 and is kept as 132.
    const float colorFactor = s * static_cast<float>(p.a) / 255.0f;
    // The alpha channel moves only when the paint colour is fully opaque.
    const float alphaFactor = s * (p.a == 255 ? 1.0f : 0.0f);
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        blendTable_[0][v] = Interpolate(b, p.r, colorFactor);
        blendTable_[1][v] = Interpolate(b, p.g, colorFactor);
        blendTable_[2][v] = Interpolate(b, p.b, colorFactor);
        blendTable_[3][v] = Interpolate(b, p.a, alphaFactor);
    }
    blendTableColor_ = p;
    blendTableStrength_ = s;
    blendTableValid_ = true;
    return blendTable_;
}

void PaintCanvas::DrawCircle(int x, int y) {
    if (useLockArea && lockMaskPixels.size() != canvasByteCount()) {
        return;  // no lock area computed for this canvas: nothing may be painted
    }
    // Stamps reach at most brushSize - 1 pixels from the centre, so this box is slightly generous.
    // The + 1 is there because the far edges are exclusive; MarkChanged clips the rest.
    MarkChanged(x - brushSize, y - brushSize, x + brushSize + 1, y + brushSize + 1);
    std::uint8_t* canvas = pixels.data();
    if (useAdditiveColors) {
        const auto& table = AdditiveBlendTable();
        ForEachCircleSpan(x, y, [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                if (!PassesLock(i)) {
                    continue;
                }
                std::uint8_t* p = canvas + static_cast<std::size_t>(i) * 4;
                p[0] = table[0][p[0]];
                p[1] = table[1][p[1]];
                p[2] = table[2][p[2]];
                p[3] = table[3][p[3]];
            }
        });
        return;
    }
    // Without additive colours the pixel is replaced outright, alpha included, and
    // brushAlphaStrength has no effect.
    const std::uint32_t paint = Pack(paintColor);
    ForEachCircleSpan(x, y, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            if (PassesLock(i)) {
                std::memcpy(canvas + static_cast<std::size_t>(i) * 4, &paint, 4);
            }
        }
    });
}

// Fills the circle from a repeating pattern that is anchored to the canvas origin, not to the
// stamp, so overlapping stamps of one stroke line up. It draws nothing while additive colours are
// on or when no pattern pixel is loaded.
void PaintCanvas::DrawPatternCircle(int x, int y) {
    if (useAdditiveColors || customPatternWidth <= 0 || patternBrushBytes.size() < 4) {
        return;
    }
    if (useLockArea && lockMaskPixels.size() != canvasByteCount()) {
        return;
    }
    MarkChanged(x - brushSize, y - brushSize, x + brushSize + 1, y + brushSize + 1);
    const auto width = static_cast<float>(customPatternWidth);
    const auto length = static_cast<float>(patternBrushBytes.size());
    const std::uint8_t* pattern = patternBrushBytes.data();
    std::uint8_t* canvas = pixels.data();
    ForEachCircleSpan(x, y, [&](int first, int end) {
        // A span never leaves its row, so the row and its pattern offset are worked out once per
        // span.
        const int py = first / texWidth;
        const float rowInPattern = Wrap(static_cast<float>(py), width);
        for (int i = first; i < end; ++i) {
            if (!PassesLock(i)) {
                continue;
            }
            const int px = i - py * texWidth;
            // Canvas y gives the place within a run of width pixels and canvas x picks the run.
            // With a 4 by 4 pattern, pixel (5, 2) gives (2 + 1 * 4) * 4 = byte 24.
            auto k = static_cast<std::size_t>(
                Wrap((rowInPattern + Wrap(static_cast<float>(px), width) * width) * 4.0f, length));
            if (k + 4 > patternBrushBytes.size()) {
                k = 0;  // a remainder that rounded up to the length is the first pixel again
            }
            std::memcpy(canvas + static_cast<std::size_t>(i) * 4, pattern + k, 4);
        }
    });
}

// ---------------------------------------------------------------------------------------------------------
// Image brush

void PaintCanvas::UpdateCustomBrushLimits() {
    // These values are derived from the brush and canvas sizes, so call this again after either
    // changes. An odd width rounds down: 33 gives 16. The two differences are the furthest
    // positions at which the brush still fits, and go negative when it is larger than the canvas.
    customBrushWidthHalf = static_cast<int>(static_cast<float>(customBrushWidth) * 0.5f);
    texWidthMinusCustomBrushWidth = texWidth - customBrushWidth;
    texHeightMinusCustomBrushHeight = texHeight - customBrushHeight;
}

// Stamps the brush image near the given point, shifting it inwards at the canvas edges instead of
// cutting it off. It does not consult the lock area.
void PaintCanvas::DrawCustomBrush(int px, int py) {
    const std::int64_t width = customBrushWidth, height = customBrushHeight;
    std::int64_t left = static_cast<std::int64_t>(px) - customBrushWidthHalf;
    std::int64_t bottom = static_cast<std::int64_t>(py) - customBrushWidthHalf;
    if (left < 0) {
        left = 0;
    } else if (left + width >= texWidth) {
        // On a canvas 1024 wide, a brush 100 wide at px = 1000 starts at 950 and would end at
        // 1050, so it moves to 924 and covers columns 924 to 1023.
        left = texWidthMinusCustomBrushWidth;
    }
    if (bottom < 1) {
        bottom = 1;  // the brush never covers row 0
    } else if (bottom + height >= texHeight) {
        bottom = texHeightMinusCustomBrushHeight;
    }
    if (height < 1 || width < 1) {
        return;
    }
    if (customBrushBytes.size() < static_cast<std::size_t>(width * height * 4) ||
        pixels.size() != canvasByteCount()) {
        return;
    }
    // A brush larger than the canvas, or limits read for another canvas size, are clipped to the canvas
    // above row 0, which a brush that fits never covers either.
    const std::int64_t firstRow = std::max<std::int64_t>(0, 1 - bottom);
    // If a brush 300 high has been moved to bottom = -44 on a canvas 256 high, firstRow is 45 and
    // endRow 300, which lands on canvas rows 1 to 255.
    const std::int64_t endRow = std::min<std::int64_t>(height, texHeight - bottom);
    const std::int64_t firstColumn = std::max<std::int64_t>(0, -left);
    const std::int64_t endColumn = std::min<std::int64_t>(width, texWidth - left);
    if (firstRow >= endRow || firstColumn >= endColumn) {
        return;
    }
    MarkChanged(static_cast<int>(left + firstColumn), static_cast<int>(bottom + firstRow),
                static_cast<int>(left + endColumn), static_cast<int>(bottom + endRow));
    const int count = static_cast<int>(endColumn - firstColumn);
    const float s = brushAlphaStrength;
    // Of the paint colour only the alpha counts here, since the blend below takes its target
    // colours from the brush image. At s = 1 an alpha of 51 gives 0.2.
    const float paintFactor = s * static_cast<float>(paintColor.a) / 255.0f;
    for (std::int64_t i = firstRow; i < endRow; ++i) {
        const std::uint8_t* b = customBrushBytes.data() + (i * width + firstColumn) * 4;
        std::uint8_t* d = pixels.data() + ((bottom + i) * texWidth + left + firstColumn) * 4;
        // Neither run helper receives the strength or the paint colour, so these affect the image
        // brush only in the blending branch, which runs when additive colours are on.
        if (!useCustomBrushAlpha && !useAdditiveColors) {
            // The erasing bite: every pixel under a visible brush pixel becomes transparent black.
            EraseUnderBrush(d, b, count);
        } else if (useCustomBrushAlpha && !useAdditiveColors) {
            CopyUnderBrush(d, b, count);
        } else {
            for (int j = 0; j < count; ++j) {
                const std::uint8_t* bp = b + j * 4;
                // Fully transparent brush pixels are skipped, so the brush's shape also holds when
                // the factor comes from the paint colour.
                if (bp[3] == 0) {
                    continue;
                }
                // With the brush's own alpha the raw byte is the factor, so any alpha >= 1 / s copies
                // outright.
                const float t = useCustomBrushAlpha ? s * static_cast<float>(bp[3]) : paintFactor;
                std::uint8_t* dp = d + j * 4;
                for (int c = 0; c < 4; ++c) {
                    dp[c] = Interpolate(dp[c], bp[c], t);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Points and lines

void PaintCanvas::DrawPoint(int pixel) {
    // The argument is a byte offset, not a pixel index, and all four bytes must fit in the buffer.
    if (pixel < 0 || static_cast<std::size_t>(pixel) + 4 > pixels.size()) {
        return;
    }
    std::memcpy(pixels.data() + pixel, &paintColor, 4);
    if (texWidth > 0) {
        // Turns the byte offset back into column and row to mark a one-pixel box. On a canvas 100
        // wide, offset 820 is pixel 205, column 5 of row 2.
        const int at = pixel / 4;
        MarkChanged(at % texWidth, at / texWidth, at % texWidth + 1, at / texWidth + 1);
    }
}

// Sets the rectangle to transparent black, whatever the lock area says. x1 and y1 are exclusive,
// and parts outside the canvas are clipped away.
void PaintCanvas::ClearRect(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, texWidth), y1 = std::min(y1, texHeight);
    if (x1 <= x0 || y1 <= y0 || pixels.size() < static_cast<std::size_t>(texWidth) * texHeight * 4) {
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>((x0 + y * texWidth) * 4);
        std::fill(row, row + static_cast<std::ptrdiff_t>((x1 - x0) * 4), std::uint8_t{0});
    }
    MarkChanged(x0, y0, x1, y1);
}

// Grows the pending box to the smallest one that holds both it and the new rectangle; far edges
// are exclusive. Marking (10, 10, 20, 20) and then (50, 5, 60, 8) leaves (10, 5, 60, 20). Code
// that writes to the canvas must come through here, or CopyChangesTo will not carry its pixels
// over.
void PaintCanvas::MarkChanged(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, texWidth), y1 = std::min(y1, texHeight);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // An empty pending box is replaced, not merged, because its zeros would otherwise stretch the
    // result to the canvas origin.
    if (changedX1_ <= changedX0_) {
        changedX0_ = x0, changedY0_ = y0, changedX1_ = x1, changedY1_ = y1;
        return;
    }
    changedX0_ = std::min(changedX0_, x0), changedY0_ = std::min(changedY0_, y0);
    changedX1_ = std::max(changedX1_, x1), changedY1_ = std::max(changedY1_, y1);
}

// Taking the box also resets it, so each change is handed out once. The returned box has zero
// width when nothing was pending.
engine::PixelRect PaintCanvas::CopyChangesTo(engine::Texture2D& texture) {
    const engine::PixelRect box = TakeChangedBox();
    if (box.w <= 0 || texture.pixels().size() != pixels.size()) {
        return box;
    }
    // Both buffers have the same size here, so one offset serves both, and each row of the box is
    // a single copy.
    const std::size_t span = static_cast<std::size_t>(box.w) * 4;
    for (int y = box.y; y < box.y + box.h; ++y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(texWidth) +
                                static_cast<std::size_t>(box.x)) *
                               4;
        std::memcpy(texture.pixels().data() + at, pixels.data() + at, span);
    }
    texture.Apply(box);
    return box;
}

// Converts the corners to position and size: (10, 5, 60, 20) becomes x 10, y 5, w 50, h 15. The
// reset leaves equal edges, which MarkChanged reads as empty.
engine::PixelRect PaintCanvas::TakeChangedBox() {
    const engine::PixelRect box =
        changedX1_ > changedX0_
            ? engine::PixelRect{changedX0_, changedY0_, changedX1_ - changedX0_, changedY1_ - changedY0_}
            : engine::PixelRect{};
    changedX0_ = changedY0_ = changedX1_ = changedY1_ = 0;
    return box;
}

void PaintCanvas::DrawPoint(int x, int y) {
    // Both axes need the test: x equal to texWidth would still give a valid offset, but to the
    // first pixel of the next row.
    if (x < 0 || y < 0 || x >= texWidth || y >= texHeight) {
        return;
    }
    DrawPoint((x + y * texWidth) * 4);
}

// Walks the integer points from start to end with Bresenham's error term and calls stamp at
// intervals set by brushSize. The start itself is stamped only when the stride is 0, and a line
// with too few points gets no stamp at all.
template <class Stamp>
void PaintCanvas::WalkLine(engine::Vec2 start, engine::Vec2 end, Stamp stamp) {
    const int x0 = static_cast<int>(start.x), y0 = static_cast<int>(start.y);
    const int x1 = static_cast<int>(end.x), y1 = static_cast<int>(end.y);
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    // A brushSize of 8 gives stride 4, so points 4, 9 and 14 are stamped; sizes 0 and 1 stamp each
    // point.
    const int stride = brushSize / 2;
    int err = dx - dy;
    int n = 0;
    int x = x0, y = y0;
    // Stamps the points numbered stride, 2 * stride + 1, ... from the start, which is number 0.
    for (;;) {
        if (++n > stride) {
            stamp(x, y);
            n = 0;
        }
        // Read before the step below moves x and y, so that the end point has had its turn at
        // stamping before the loop returns.
        const bool atEnd = x == x1 && y == y1;
        // Both tests use the error from before this step, which allows a diagonal move. From (0,
        // 0) to (3, 1) err starts at 2 and the walk goes (1, 0), (2, 1), (3, 1).
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
        if (atEnd) {
            return;
        }
    }
}

void PaintCanvas::DrawLine(engine::Vec2 start, engine::Vec2 end) {
    WalkLine(start, end, [this](int x, int y) { DrawCircle(x, y); });
}

// The spacing still follows brushSize, not the size of the brush image.
void PaintCanvas::DrawLineWithBrush(engine::Vec2 start, engine::Vec2 end) {
    WalkLine(start, end, [this](int x, int y) { DrawCustomBrush(x, y); });
}

void PaintCanvas::DrawLineWithPattern(engine::Vec2 start, engine::Vec2 end) {
    WalkLine(start, end, [this](int x, int y) { DrawPatternCircle(x, y); });
}

// ---------------------------------------------------------------------------------------------------------
// Region operations

bool PaintCanvas::CompareThreshold(std::uint8_t a, std::uint8_t b) const {
    // The limit is inclusive: with a threshold of 10, 100 matches 110 but not 111.
    return std::abs(static_cast<int>(a) - static_cast<int>(b)) <= paintThreshold;
}

// Tells whether a fill must refuse its start because it is black while canDrawOnBlack is off.
// Pixels erased to transparent black have alpha 0 and do not count as black.
bool PaintCanvas::IsBlackStart(Rgba32 seed) const {
    return seed.a != 0 && seed.r == 0 && seed.g == 0 && seed.b == 0 && !canDrawOnBlack;
}

// Checks the buffers, moves x and y into the canvas in place and reads the start colour. The seed
// is written only when this returns true, so callers must test the result before they look at it.
bool PaintCanvas::PrepareFillStart(Source source, int& x, int& y, Rgba32& seed) const {
    if (texWidth <= 0 || texHeight <= 0 || pixels.size() != canvasByteCount()) {
        return false;
    }
    if (source == Source::Mask && maskPixels.size() != canvasByteCount()) {
        return false;  // no mask image read for this canvas
    }
    // A hit on the right or top edge gives texWidth or texHeight: use the last column or row.
    x = std::clamp(x, 0, texWidth - 1);
    y = std::clamp(y, 0, texHeight - 1);
    const auto& buffer = source == Source::Canvas ? pixels : maskPixels;
    seed =
        ReadPixel(buffer.data() + (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * texWidth) * 4);
    return true;
}

// Picks the cheapest matcher for the request: one exact colour, one colour with tolerance, or two
// colours. Passing the seed as other asks for a single colour.
void PaintCanvas::GrowRegion(Source source, Gets gets, int x, int y, Rgba32 seed, Rgba32 other,
                             std::uint8_t tolerance) {
    // An operation that only marks leaves the canvas pixels alone, so there is nothing to upload.
    if (gets != Gets::Mark) {
        MarkChanged(0, 0, texWidth, texHeight);  // a fill may reach anywhere
    }
    if (seed == other && tolerance == 0) {
        GrowRegionMatching(source, gets, x, y, SameColor(Pack(seed)));
    } else if (seed == other) {
        GrowRegionMatching(source, gets, x, y, NearColor<false>(Pack(seed), Pack(seed), tolerance));
    } else {
        GrowRegionMatching(source, gets, x, y, NearColor<true>(Pack(seed), Pack(other), tolerance));
    }
}

template <class Match>
void PaintCanvas::GrowRegionMatching(Source source, Gets gets, int x, int y, const Match& match) {
    const std::uint8_t* from = source == Source::Canvas ? pixels.data() : maskPixels.data();
    const auto accepts = [&](int px, int py) {
        return match.Accepts(from +
                             (static_cast<std::size_t>(px) + static_cast<std::size_t>(py) * texWidth) * 4);
    };
    // The start joins its region only through an accepted neighbour; without one nothing is painted or
    // marked.
    const bool grows = (y > 0 && accepts(x, y - 1)) || (x + 1 < texWidth && accepts(x + 1, y)) ||
                       (x > 0 && accepts(x - 1, y)) || (y + 1 < texHeight && accepts(x, y + 1));
    if (!grows) {
        // Zero marks close the whole canvas to locked circle stamps, so an older area cannot stay
        // open by mistake.
        if (gets != Gets::Paint) {
            lockMaskPixels.assign(canvasByteCount(), 0);
        }
        return;
    }
    const std::uint32_t paint = Pack(paintColor);
    // This path has no visited bits, so it relies on the caller to make sure that the paint colour
    // does not match the region.
    if (gets == Gets::Paint) {
        PaintedRegion<Match> region{match, pixels.data(), paint};
        SpanFill(x, y, texWidth, texHeight, region, fillSeeds_);
        return;
    }
    // Every other operation starts over with new marks: those of its own region.
    visited_.Reset(static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight));
    const std::uint8_t paintBytes[4] = {paintColor.r, paintColor.g, paintColor.b, paintColor.a};
    // Asks the matcher itself about the paint colour. With tolerance 20, a seed red of 100 and a
    // paint red of 110, other channels equal, painted pixels would be accepted again, so the
    // visited bits must guard the fill; a paint red of 200 lets the painting do it.
    if (gets == Gets::PaintAndMark && source == Source::Canvas && !match.Accepts(paintBytes)) {
        PaintedRecordedRegion<Match> region{match, pixels.data(), visited_, paint};
        SpanFill(x, y, texWidth, texHeight, region, fillSeeds_);
    } else if (gets == Gets::PaintAndMark) {
        VisitedRegion<Match, true> region{match, from, visited_, pixels.data(), paint};
        SpanFill(x, y, texWidth, texHeight, region, fillSeeds_);
    } else {
        VisitedRegion<Match, false> region{match, from, visited_, pixels.data(), paint};
        SpanFill(x, y, texWidth, texHeight, region, fillSeeds_);
    }
    // The marks are written through a raw pointer, so the buffer must have the canvas size first.
    lockMaskPixels.resize(canvasByteCount());
    visited_.WriteMarks(lockMaskPixels.data());
}

// Replaces the connected area of exactly the start's colour and leaves the lock mask as it was.
void PaintCanvas::FloodFill(int x, int y) {
    Rgba32 seed;
    if (!PrepareFillStart(Source::Canvas, x, y, seed) || IsBlackStart(seed) || seed == paintColor) {
        return;
    }
    // The painted pixels hold paintColor, which differs from the seed, so painting marks them visited.
    GrowRegion(Source::Canvas, Gets::Paint, x, y, seed, seed, 0);
}

// Also accepts colours within paintThreshold of the start, and overwrites the lock mask with the
// filled area.
void PaintCanvas::FloodFillWithTreshold(int x, int y) {
    Rgba32 seed;
    if (!PrepareFillStart(Source::Canvas, x, y, seed) || IsBlackStart(seed) || seed == paintColor) {
        return;
    }
    GrowRegion(Source::Canvas, Gets::PaintAndMark, x, y, seed, seed, paintThreshold);
}

// The area is bounded by the mask image, not by what is on the canvas, so earlier paint does not
// stop it. For the same reason a seed equal to the paint colour is no obstacle.
void PaintCanvas::FloodFillMaskOnly(int x, int y) {
    Rgba32 seed;
    if (!PrepareFillStart(Source::Mask, x, y, seed) || (seed.a == 0 && !canDrawOnBlack)) {
        return;
    }
    GrowRegion(Source::Mask, Gets::PaintAndMark, x, y, seed, seed, 0);
}

void PaintCanvas::FloodFillMaskOnlyWithThreshold(int x, int y) {
    Rgba32 seed;
    if (!PrepareFillStart(Source::Mask, x, y, seed) || (seed.a != 0 && !canDrawOnBlack) ||
        seed == paintColor) {
        return;
    }
    GrowRegion(Source::Mask, Gets::PaintAndMark, x, y, seed, seed, paintThreshold);
}

// Chooses the fill that computes the lock area, from the mask or the canvas and with or without
// tolerance. A refused start, such as black, returns before the lock mask is touched, so the
// previous marks stay.
void PaintCanvas::CreateAreaLockMask(int x, int y) {
    if (useThreshold) {
        if (useMaskLayerOnly) {
            LockAreaFillWithThresholdMaskOnly(x, y);
        } else {
            LockMaskFillWithThreshold(x, y);
        }
    } else if (useMaskLayerOnly) {
        LockAreaFillMaskOnly(x, y);
    } else {
        LockAreaFill(x, y);
    }
}

// The lock fills (but the masked threshold one) accept the paint colour's byte as well as the seed's in each
// channel, so that an area that is already partly painted is still covered whole.
void PaintCanvas::LockAreaFill(int x, int y) {
    Rgba32 seed;
    if (!PrepareFillStart(Source::Canvas, x, y, seed) || IsBlackStart(seed)) {
        return;
    }
    GrowRegion(Source::Canvas, Gets::Mark, x, y, seed, paintColor, 0);
}

void PaintCanvas::LockAreaFillMaskOnly(int x, int y) {
    Rgba32 seed;
    if (!PrepareFillStart(Source::Mask, x, y, seed) || IsBlackStart(seed)) {
        return;
    }
    GrowRegion(Source::Mask, Gets::Mark, x, y, seed, paintColor, 0);
}

// The seed is passed twice, so the paint colour gets no special acceptance here: paint goes to the
// canvas and does not alter the mask being read.
void PaintCanvas::LockAreaFillWithThresholdMaskOnly(int x, int y) {
    Rgba32 seed;
    if (!PrepareFillStart(Source::Mask, x, y, seed) || IsBlackStart(seed)) {
        return;
    }
    GrowRegion(Source::Mask, Gets::Mark, x, y, seed, seed, paintThreshold);
}

// Tolerance applies around both the seed and the paint colour, and the canvas is the source, so
// earlier strokes affect which area is found.
void PaintCanvas::LockMaskFillWithThreshold(int x, int y) {
    Rgba32 seed;
    if (!PrepareFillStart(Source::Canvas, x, y, seed) || IsBlackStart(seed)) {
        return;
    }
    GrowRegion(Source::Canvas, Gets::Mark, x, y, seed, paintColor, paintThreshold);
}

}  // namespace paint
