/*
 * Computes the expected pixels for fills, circle stamps, pattern stamps and image stamps with
 * plain loops over the canvas buffers. A fill takes the colour or mask buffer as its source, may
 * refuse the start pixel, then grows outwards while Accepts judges each neighbour. The two circle
 * painters share ForEachFootprintPixel, which picks the pixels, and differ in what they write. A
 * pixel is four bytes at (x + y * width) * 4. The lock mask holds the visited marks of a fill and
 * is also the stencil for circle stamps when useLockArea is on.
 */
#include "tests/paint/ReferencePaint.h"

#include <cmath>
#include <cstdlib>
#include <queue>
#include <stdexcept>

using namespace paint;

namespace {

// Clamping t means a factor above 1 gives b rather than overshooting it. Callers cast the result
// to a byte, which drops the fraction: 10 towards 20 at 0.55 is 15.5 and becomes 15.
float Lerp01(float a, float b, float t) {
    return a + (b - a) * engine::Clamp01(t);
}

// Wraps t into 0..length, negative t included: -1 over length 4 gives -1 - (-1 * 4) = 3. The
// clamps catch rounding at either end, and the upper one lets the result equal length itself.
float Repeat(float t, float length) {
    float v = t - std::floor(t / length) * length;
    if (v < 0) {
        v = 0;
    }
    if (v > length) {
        v = length;
    }
    return v;
}

// The threshold is inclusive: with t = 10, 50 and 60 are near but 50 and 61 are not.
bool Near(int a, int b, int t) {
    return std::abs(a - b) <= t;
}

// Compares candidate q with the start pixel s, and all four channels must pass. Where a mode also
// takes the paint colour p, each channel may match either one, so a pixel with the start's red and
// the paint's green is accepted too.
bool Accepts(const PaintCanvas& c, FillOp op, const std::uint8_t* q, const std::uint8_t* s) {
    const std::uint8_t p[4] = {c.paintColor.r, c.paintColor.g, c.paintColor.b, c.paintColor.a};
    const int t = c.paintThreshold;
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        switch (op) {
            case FillOp::FloodFill:
            case FillOp::FloodFillMaskOnly:
                ok = q[i] == s[i];
                break;
            case FillOp::FloodFillWithTreshold:
            case FillOp::FloodFillMaskOnlyWithThreshold:
            case FillOp::LockAreaFillWithThresholdMaskOnly:
                ok = Near(q[i], s[i], t);
                break;
            case FillOp::LockAreaFill:
            case FillOp::LockAreaFillMaskOnly:
                ok = q[i] == s[i] || q[i] == p[i];
                break;
            case FillOp::LockMaskFillWithThreshold:
                ok = Near(q[i], s[i], t) || Near(q[i], p[i], t);
                break;
        }
        all = all && ok;
    }
    return all;
}

void WriteBytes(std::uint8_t* to, const std::uint8_t* from) {
    for (int i = 0; i < 4; ++i) {
        to[i] = from[i];
    }
}

}  // namespace

const char* FillOpName(FillOp op) {
    switch (op) {
        case FillOp::FloodFill:
            return "FloodFill";
        case FillOp::FloodFillWithTreshold:
            return "FloodFillWithTreshold";
        case FillOp::FloodFillMaskOnly:
            return "FloodFillMaskOnly";
        case FillOp::FloodFillMaskOnlyWithThreshold:
            return "FloodFillMaskOnlyWithThreshold";
        case FillOp::LockAreaFill:
            return "LockAreaFill";
        case FillOp::LockAreaFillMaskOnly:
            return "LockAreaFillMaskOnly";
        case FillOp::LockAreaFillWithThresholdMaskOnly:
            return "LockAreaFillWithThresholdMaskOnly";
        case FillOp::LockMaskFillWithThreshold:
            return "LockMaskFillWithThreshold";
    }
    return "?";
}

bool FillReadsMask(FillOp op) {
    return op == FillOp::FloodFillMaskOnly || op == FillOp::FloodFillMaskOnlyWithThreshold ||
           op == FillOp::LockAreaFillMaskOnly || op == FillOp::LockAreaFillWithThresholdMaskOnly;
}

void ReferenceFill(PaintCanvas& c, FillOp op, int x, int y) {
    const int w = c.texWidth, h = c.texHeight;
    if (x < 0 || y < 0 || x >= w || y >= h) {
        throw std::invalid_argument("reference fill start outside the canvas");
    }
    // The source is just what gets compared. Painting goes to c.pixels even when the mask is read.
    std::vector<std::uint8_t>& source = FillReadsMask(op) ? c.maskPixels : c.pixels;
    const std::size_t startIndex = static_cast<std::size_t>(x + y * w) * 4;
    // Copied, because the fill can paint over the start pixel while later comparisons still need
    // its first colour.
    const std::uint8_t s[4] = {source[startIndex], source[startIndex + 1], source[startIndex + 2],
                               source[startIndex + 3]};
    const std::uint8_t p[4] = {c.paintColor.r, c.paintColor.g, c.paintColor.b, c.paintColor.a};
    const bool black = s[3] != 0 && s[0] == 0 && s[1] == 0 && s[2] == 0 && !c.canDrawOnBlack;
    const bool seedIsPaint = s[0] == p[0] && s[1] == p[1] && s[2] == p[2] && s[3] == p[3];
    bool refused = false;
    bool paints = false;
    switch (op) {
        case FillOp::FloodFill:
        case FillOp::FloodFillWithTreshold:
            // FloodFill keeps no marks: a painted pixel stops matching s, and that alone keeps it
            // from being queued again. If the paint equalled s, the loop would requeue the same
            // pixels without end, so such a start is refused.
            refused = black || seedIsPaint;
            paints = true;
            break;
        case FillOp::FloodFillMaskOnly:
            refused = s[3] == 0 && !c.canDrawOnBlack;
            paints = true;
            break;
        case FillOp::FloodFillMaskOnlyWithThreshold:
            refused = (s[3] != 0 && !c.canDrawOnBlack) || seedIsPaint;
            paints = true;
            break;
        case FillOp::LockAreaFill:
        case FillOp::LockAreaFillMaskOnly:
        case FillOp::LockAreaFillWithThresholdMaskOnly:
        case FillOp::LockMaskFillWithThreshold:
            // These four modes leave paints false, so their whole result is the region marked in
            // lockMaskPixels.
            refused = black;
            break;
    }
    if (refused) {
        return;
    }
    const bool usesMarks = op != FillOp::FloodFill;
    // Starting from zeros makes the mask describe this fill alone. FloodFill and a refused fill
    // leave the earlier mask in place.
    if (usesMarks) {
        c.lockMaskPixels = std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0);
    }
    // The start is queued without being painted or marked. That happens when an accepted neighbour
    // looks back at it, so a start with no accepted neighbour stays unchanged.
    std::queue<int> qx, qy;
    qx.push(x);
    qy.push(y);
    while (!qx.empty()) {
        const int cx = qx.front(), cy = qy.front();
        qx.pop();
        qy.pop();
        const int nx[4] = {cx, cx + 1, cx - 1, cx};
        const int ny[4] = {cy - 1, cy, cy, cy + 1};
        const bool inside[4] = {cy - 1 >= 0, cx + 1 < w, cx - 1 >= 0, cy + 1 < h};
        for (int n = 0; n < 4; ++n) {
            // Must come before k is computed: at cx + 1 == w the index would name the first pixel
            // of the next row.
            if (!inside[n]) {
                continue;
            }
            const std::size_t k = static_cast<std::size_t>(nx[n] + ny[n] * w) * 4;
            if (usesMarks && c.lockMaskPixels[k] != 0) {
                continue;
            }
            if (!Accepts(c, op, &source[k], s)) {
                continue;
            }
            qx.push(nx[n]);
            qy.push(ny[n]);
            if (paints) {
                WriteBytes(&c.pixels[k], p);
            }
            // One byte of the four is enough, since the check above and the stamp's lock test both
            // read the byte at k.
            if (usesMarks) {
                c.lockMaskPixels[k] = 1;
            }
        }
    }
}

namespace {

// Calls change for offsets strictly inside the circle that are on the canvas and, with
// useLockArea, marked 1. Offsets run from -r to r - 1. With r = 1 just (0, 0) passes, so one pixel
// is drawn; with r = 0 the loop does not run, which also avoids a modulo by zero.
template <class Change>
void ForEachFootprintPixel(const PaintCanvas& c, int x, int y, Change change) {
    const int r = c.brushSize;
    for (int i = 0; i < 4 * r * r; ++i) {
        const int dx = i % (2 * r) - r;
        const int dy = i / (2 * r) - r;
        if (dx * dx + dy * dy >= r * r) {
            continue;
        }
        const int px = x + dx, py = y + dy;
        if (px < 0 || px >= c.texWidth || py < 0 || py >= c.texHeight) {
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(px + py * c.texWidth) * 4;
        if (c.useLockArea && c.lockMaskPixels[k] != 1) {
            continue;
        }
        change(px, py, k);
    }
}

}  // namespace

void ReferenceDrawCircle(PaintCanvas& c, int x, int y) {
    const std::uint8_t p[4] = {c.paintColor.r, c.paintColor.g, c.paintColor.b, c.paintColor.a};
    const float s = c.brushAlphaStrength;
    ForEachFootprintPixel(c, x, y, [&](int, int, std::size_t k) {
        std::uint8_t* q = &c.pixels[k];
        if (c.useAdditiveColors) {
            // Paint alpha scales the blend: strength 1 with alpha 51 moves each colour channel a
            // fifth of the way.
            const float colorFactor = s * static_cast<float>(p[3]) / 255.0f;
            for (int i = 0; i < 3; ++i) {
                q[i] = static_cast<std::uint8_t>(Lerp01(q[i], p[i], colorFactor));
            }
            // Alpha moves for fully opaque paint alone; a lower paint alpha gives factor 0 and
            // keeps the old value.
            q[3] = static_cast<std::uint8_t>(Lerp01(q[3], p[3], s * (p[3] == 255 ? 1.0f : 0.0f)));
        } else {
            WriteBytes(q, p);
        }
    });
}

void ReferenceDrawPatternCircle(PaintCanvas& c, int x, int y) {
    if (c.useAdditiveColors) {
        return;
    }
    const auto w = static_cast<float>(c.customPatternWidth);
    const auto length = static_cast<float>(c.patternBrushBytes.size());
    ForEachFootprintPixel(c, x, y, [&](int px, int py, std::size_t k) {
        // The pattern is fixed to canvas coordinates, not to the stamp's centre, so overlapping
        // stamps line up. px is the part multiplied by w: for w = 3, px = 4 and py = 5 the index
        // is (2 + 1 * 3) * 4 = 20.
        const auto at = static_cast<std::size_t>(
            Repeat((Repeat(static_cast<float>(py), w) + Repeat(static_cast<float>(px), w) * w) * 4, length));
        // Covers an index with fewer than four bytes left after it, including the case where
        // Repeat returns length.
        if (at + 4 > c.patternBrushBytes.size()) {
            throw std::out_of_range("pattern index past the pattern");
        }
        WriteBytes(&c.pixels[k], &c.patternBrushBytes[at]);
    });
}

void ReferenceDrawCustomBrush(PaintCanvas& c, int px, int py) {
    int left = px - c.customBrushWidthHalf;
    int bottom = py - c.customBrushWidthHalf;
    // A brush moved to the low limit is not tested against the far edge, which is why it has to
    // fit the canvas. The lower limit for bottom is 1, so a stamp near the bottom begins on row 1.
    if (left < 0) {
        left = 0;
    } else if (left + c.customBrushWidth >= c.texWidth) {
        left = c.texWidthMinusCustomBrushWidth;
    }
    if (bottom < 1) {
        bottom = 1;
    } else if (bottom + c.customBrushHeight >= c.texHeight) {
        bottom = c.texHeightMinusCustomBrushHeight;
    }
    if (c.customBrushHeight < 1) {
        return;
    }
    const float s = c.brushAlphaStrength;
    for (int i = 0; i < c.customBrushHeight; ++i) {
        for (int j = 0; j < c.customBrushWidth; ++j) {
            const std::uint8_t* b =
                &c.customBrushBytes.at(static_cast<std::size_t>(i * c.customBrushWidth + j) * 4);
            // Transparent brush pixels are skipped in all modes, so erasing follows the brush's
            // shape as well.
            if (b[3] == 0) {
                continue;
            }
            std::uint8_t* q =
                &c.pixels.at(static_cast<std::size_t>(left + j + (bottom + i) * c.texWidth) * 4);
            for (int ch = 0; ch < 4; ++ch) {
                if (c.useCustomBrushAlpha && c.useAdditiveColors) {
                    q[ch] = static_cast<std::uint8_t>(Lerp01(q[ch], b[ch], s * static_cast<float>(b[3])));
                } else if (c.useCustomBrushAlpha) {
                    q[ch] = b[ch];
                } else if (c.useAdditiveColors) {
                    q[ch] = static_cast<std::uint8_t>(
                        Lerp01(q[ch], b[ch], s * static_cast<float>(c.paintColor.a) / 255.0f));
                } else {
                    // With both flags off the brush erases, clearing alpha along with the colour.
                    q[ch] = 0;
                }
            }
        }
    }
}
