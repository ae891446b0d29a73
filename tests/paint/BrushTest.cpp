/*
 * Checks what single stamps do to a canvas: round brush, pattern circle, image brush and lone
 * points. Small cases compare the changed pixels with footprints and blends worked out by hand;
 * the larger ones give two canvases the same random picture and settings, stamp one with the real
 * method and the other with a plain reference loop, and compare all bytes. A test loads the
 * picture first and the image brush second, because the brush's placement limits are derived from
 * the canvas size at that moment. Random input comes from fixed seeds, so a failing round can be
 * run again.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/paint/CanvasFixtures.h"

using namespace paint;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Four bytes per pixel, row after row; there is no bounds check, so x and y must lie on the
// canvas.
Rgba32 PixelAt(const PaintCanvas& c, int x, int y) {
    const std::size_t k = static_cast<std::size_t>(x + y * c.texWidth) * 4;
    return {c.pixels[k], c.pixels[k + 1], c.pixels[k + 2], c.pixels[k + 3]};
}

// Compares by value, so a pixel painted in the colour it already had is not reported; callers
// therefore paint in a colour unlike the background. The canvas must be as large as `before`.
PixelSet ChangedPixels(const Picture& before, const PaintCanvas& after) {
    PixelSet changed;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            if (!(before.At(x, y) == PixelAt(after, x, y))) {
                changed.insert({x, y});
            }
        }
    }
    return changed;
}

// Both ends are included: half 1 gives 3 x 3 pixels, half 2 gives 5 x 5.
PixelSet Square(int cx, int cy, int half) {
    PixelSet s;
    for (int y = cy - half; y <= cy + half; ++y) {
        for (int x = cx - half; x <= cx + half; ++x) {
            s.insert({x, y});
        }
    }
    return s;
}

// Alphas of 0, 1, 3, 200 and 255 make the blends meet transparent, barely visible and opaque
// canvas pixels, and 250 grey sits close to white. The named colours are constexpr, so they are
// ready when this vector is initialised.
const std::vector<Rgba32> kPalette = {
    kWhite, kBlack, kRed, {250, 250, 250, 255}, {0, 0, 0, 1}, kClear, {128, 64, 32, 200}, {17, 200, 90, 3}};

}  // namespace

TEST(CircleBrush, FootprintBySize) {
    struct Case {
        int size;
        PixelSet expected;
    };
    // A pixel belongs to the circle when dx * dx + dy * dy < size * size. Size 2 takes the
    // diagonal neighbour (2 < 4) but not the pixel two steps away (4 < 4 fails), which leaves a 3
    // x 3 square; size 0 or less takes nothing.
    const Case cases[] = {
        {-3, {}},
        {0, {}},
        {1, {{10, 10}}},
        {2, Square(10, 10, 1)},
        {3, Square(10, 10, 2)},  // (2, 2) is inside: 8 < 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ExposedCanvas canvas;
        const Picture white(21, 21, kWhite);
        Load(canvas, white);
        // Overwriting puts the plain paint colour on each covered pixel, so the footprint does not
        // depend on blend strength.
        canvas.useAdditiveColors = false;
        canvas.brushSize = c.size;
        canvas.DrawCircle(10, 10);
        EXPECT_EQ(ChangedPixels(white, canvas), c.expected);
    }
}

// The parts left of and below the corner must be cut off, not wrapped onto the end of a
// neighbouring row. Of the 25 pixels tried, 22 remain: (4, 3), (3, 4) and (4, 4) fail the test, as
// 16 + 9 is not below 25.
TEST(CircleBrush, CornerCircleChangesOnlyTheQuarterInside) {
    ExposedCanvas canvas;
    const Picture white(20, 20, kWhite);
    Load(canvas, white);
    canvas.useAdditiveColors = false;
    canvas.brushSize = 5;
    canvas.DrawCircle(0, 0);
    PixelSet expected;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (x * x + y * y < 25) {
                expected.insert({x, y});
            }
        }
    }
    EXPECT_EQ(ChangedPixels(white, canvas), expected);
}

TEST(CircleBrush, AdditiveAndOverwritingArithmetic) {
    struct Case {
        const char* name;
        bool additive;
        Rgba32 paint;
        float strength;
        Rgba32 canvas;
        Rgba32 expected;
    };
    // The additive rows follow from a weight of paint alpha / 255 times strength, with strength
    // capped at 1 and fractions cut off. Alpha 128 at 0.5 weighs about 0.251, so green goes from
    // 255 to 255 - 64 = 191. Canvas alpha moves towards 255 rather than towards the paint's alpha:
    // 100 + 155 * 0.5 = 177.5 becomes 177.
    const Case cases[] = {
        {"opaque red on white", true, kRed, 0.5f, kWhite, {255, 127, 127, 255}},
        {"half-transparent red keeps alpha", true, {255, 0, 0, 128}, 0.5f, kWhite, {255, 191, 191, 255}},
        {"opaque red on translucent blue", true, kRed, 0.5f, {0, 0, 255, 100}, {127, 0, 127, 177}},
        {"transparent paint changes nothing", true, {255, 0, 0, 0}, 0.5f, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"strength above one is clamped", true, {0, 255, 0, 255}, 3.0f, {9, 9, 9, 9}, {0, 255, 0, 255}},
        {"overwrite with clear", false, kClear, 0.5f, kWhite, kClear},
        {"overwrite ignores strength", false, {1, 2, 3, 4}, 0.0f, kWhite, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExposedCanvas canvas;
        Load(canvas, Picture(5, 5, c.canvas));
        canvas.useAdditiveColors = c.additive;
        canvas.paintColor = c.paint;
        canvas.brushAlphaStrength = c.strength;
        canvas.brushSize = 1;
        canvas.DrawCircle(2, 2);
        EXPECT_EQ(PixelAt(canvas, 2, 2), c.expected);
        // Size 1 covers the centre alone, so the neighbour must keep its colour.
        EXPECT_EQ(PixelAt(canvas, 1, 2), c.canvas);
    }
}

// Compares DrawCircle with the reference loop over 300 random rounds of size, paint, strength and
// mode.
TEST(CircleBrush, MatchesThePixelLoopByteForByte) {
    std::mt19937 rng(7);
    const int sizes[] = {1, 2, 3, 5, 8, 13, 24, 40};
    const Rgba32 paints[] = {kRed, {255, 0, 0, 128}, {10, 200, 30, 1}, {0, 0, 0, 0}, {77, 66, 55, 255}};
    const float strengths[] = {0.0f, 0.3f, 0.5f, 1.0f};
    for (int round = 0; round < 300; ++round) {
        const Picture picture = Blobs(53, 37, kPalette, static_cast<std::uint32_t>(round));
        ExposedCanvas fast, slow;
        for (ExposedCanvas* c : {&fast, &slow}) {
            Load(*c, picture);
            c->brushSize = sizes[rng() % std::size(sizes)];
            c->paintColor = paints[rng() % std::size(paints)];
            c->brushAlphaStrength = strengths[rng() % std::size(strengths)];
            c->useAdditiveColors = rng() % 2 == 0;
        }
        // The loop above drew separate random settings for each canvas; without this copy the two
        // would differ for reasons that have nothing to do with the drawing code.
        slow.brushSize = fast.brushSize;
        slow.paintColor = fast.paintColor;
        slow.brushAlphaStrength = fast.brushAlphaStrength;
        slow.useAdditiveColors = fast.useAdditiveColors;
        // Every third round adds a lock mask whose first bytes are 0, 1 or 2, so that marks other
        // than 0 and 1 are compared as well.
        if (round % 3 == 0) {
            const Picture marks = Blobs(53, 37, {{1, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}}, 99u + round);
            fast.useLockArea = slow.useLockArea = true;
            fast.lockMaskPixels = slow.lockMaskPixels = marks.bytes;
        }
        // Centres run from -20 to 69 across a width of 53 and from -20 to 59 across a height of
        // 37, which gives stamps inside, cut by an edge and wholly outside.
        const int x = static_cast<int>(rng() % 90) - 20, y = static_cast<int>(rng() % 80) - 20;
        // Two stamps in a row: the second one meets the cached blend of the first.
        for (int stamp = 0; stamp < 2; ++stamp) {
            fast.DrawCircle(x + stamp * 3, y);
            ReferenceDrawCircle(slow, x + stamp * 3, y);
        }
        ASSERT_EQ(fast.pixels, slow.pixels) << "round " << round << " size " << fast.brushSize;
    }
}

// The lock mask is left as constructed: with locking on and nothing marked, neither kind of circle
// may paint.
TEST(CircleBrush, LockAreaWithoutMarksPaintsNothing) {
    ExposedCanvas canvas;
    const Picture white(9, 9, kWhite);
    Load(canvas, white);
    canvas.useLockArea = true;
    canvas.brushSize = 4;
    canvas.DrawCircle(4, 4);
    canvas.DrawPatternCircle(4, 4);
    EXPECT_EQ(canvas.pixels, white.bytes);
}

// The pattern, its size and the brush are all valid here, so the additive flag alone is what keeps
// the canvas unchanged.
TEST(PatternCircle, AdditiveModeLeavesTheCanvas) {
    ExposedCanvas canvas;
    const Picture white(9, 9, kWhite);
    Load(canvas, white);
    canvas.patternBrushBytes = Picture(2, 2, kRed).bytes;
    canvas.customPatternWidth = canvas.customPatternHeight = 2;
    canvas.brushSize = 4;
    canvas.useAdditiveColors = true;
    canvas.DrawPatternCircle(4, 4);
    EXPECT_EQ(canvas.pixels, white.bytes);
}

// Tiles are anchored at the canvas origin, not at the stamp: the centre pixel (15, 14) must show
// pattern pixel (15 % 4, 14 % 4) = (3, 2).
TEST(PatternCircle, SquarePatternTilesTheCanvas) {
    const int w = 4;
    // Stored column by column: pattern pixel (x, y) at (x * height + y) * 4.
    std::vector<std::uint8_t> pattern;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            // Each pattern pixel carries its own x in red and y in green, so swapped axes or a
            // shifted tile show up as a wrong colour.
            pattern.insert(pattern.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 9});
        }
    }
    ExposedCanvas canvas;
    const Picture white(30, 30, kWhite);
    Load(canvas, white);
    canvas.patternBrushBytes = pattern;
    canvas.customPatternWidth = canvas.customPatternHeight = w;
    canvas.useAdditiveColors = false;
    canvas.brushSize = 12;
    canvas.DrawPatternCircle(15, 14);
    const PixelSet changed = ChangedPixels(white, canvas);
    // A circle of radius 12 holds about 450 pixels; without this bound the loop below would pass
    // on an empty set.
    EXPECT_GT(changed.size(), 400u);
    for (const auto& [x, y] : changed) {
        ASSERT_EQ(PixelAt(canvas, x, y),
                  (Rgba32{static_cast<std::uint8_t>(x % w), static_cast<std::uint8_t>(y % w), 7, 9}))
            << x << "," << y;
    }
}

// Here the pattern bytes are handed over row by row. That does no harm, since both canvases read
// the same bytes and the test is about their agreement, above all for patterns that are not
// square.
TEST(PatternCircle, MatchesThePixelLoopForAnyPatternShape) {
    struct Shape {
        int w, h;
    };
    const Shape shapes[] = {{1, 1}, {3, 3}, {3, 5}, {5, 3}, {7, 2}};
    std::mt19937 rng(3);
    for (const Shape& shape : shapes) {
        for (int round = 0; round < 20; ++round) {
            const Picture picture = Blobs(41, 33, kPalette, static_cast<std::uint32_t>(round));
            const Picture pattern = Blobs(shape.w, shape.h, kPalette, 50u + round);
            ExposedCanvas fast, slow;
            for (ExposedCanvas* c : {&fast, &slow}) {
                Load(*c, picture);
                c->patternBrushBytes = pattern.bytes;
                c->customPatternWidth = shape.w;
                c->customPatternHeight = shape.h;
                c->useAdditiveColors = false;
                c->brushSize = 1 + round;
            }
            const int x = static_cast<int>(rng() % 60) - 10, y = static_cast<int>(rng() % 50) - 10;
            fast.DrawPatternCircle(x, y);
            ReferenceDrawPatternCircle(slow, x, y);
            ASSERT_EQ(fast.pixels, slow.pixels) << shape.w << "x" << shape.h << " round " << round;
        }
    }
}

namespace {

// The two flags go to useCustomBrushAlpha and useAdditiveColors; the name shows in failure
// messages.
struct BrushMode {
    const char* name;
    bool brushAlpha, additive;
};
const BrushMode kBrushModes[] = {
    {"blend by brush alpha", true, true},
    {"copy", true, false},
    {"blend by paint alpha", false, true},
    {"erase", false, false},
};

}  // namespace

// Runs each of the four flag combinations against the reference loop, with 40 brushes of 1 to 17
// by 1 to 13 pixels.
TEST(ImageBrush, EveryModeMatchesPixelByPixel) {
    std::mt19937 rng(11);
    const std::vector<Rgba32> brushPalette = {kClear,           {200, 10, 10, 0},     {1, 2, 3, 1},
                                              {90, 180, 45, 2}, {255, 255, 255, 255}, {30, 60, 90, 128}};
    // 0.004 is just above 1 / 255, so it probes blends that move a channel by about one step or
    // not at all.
    const float strengths[] = {0.0f, 0.004f, 0.5f, 1.0f};
    for (const BrushMode& mode : kBrushModes) {
        for (int round = 0; round < 40; ++round) {
            const Picture picture = Blobs(70, 50, kPalette, static_cast<std::uint32_t>(round));
            const Picture brush = Blobs(1 + round % 17, 1 + (round * 7) % 13, brushPalette, 300u + round);
            ExposedCanvas fast, slow;
            for (ExposedCanvas* c : {&fast, &slow}) {
                Load(*c, picture);
                LoadBrush(*c, brush);
                c->useCustomBrushAlpha = mode.brushAlpha;
                c->useAdditiveColors = mode.additive;
                c->brushAlphaStrength = strengths[round % std::size(strengths)];
                // The cast wraps at 256, so the paint alpha jumps about: round 6 gives 222, round
                // 7 gives 259 - 256 = 3.
                c->paintColor = {0, 0, 0, static_cast<std::uint8_t>(round * 37)};
            }
            const int x = static_cast<int>(rng() % 100) - 15, y = static_cast<int>(rng() % 80) - 15;
            fast.DrawCustomBrush(x, y);
            ReferenceDrawCustomBrush(slow, x, y);
            ASSERT_EQ(fast.pixels, slow.pixels) << mode.name << " round " << round;
        }
    }
}

TEST(ImageBrush, ErasingDiscClearsExactlyItsDisc) {
    ExposedCanvas canvas;
    const Picture picture = Blobs(80, 60, kPalette, 5);
    Load(canvas, picture);
    const Picture disc = DiscBrush(15, {12, 34, 56, 78});
    LoadBrush(canvas, disc);
    canvas.useCustomBrushAlpha = false;
    canvas.useAdditiveColors = false;
    canvas.DrawCustomBrush(40, 30);
    // The brush's left-bottom corner lands at (40 - 7, 30 - 7).
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int bx = x - 33, by = y - 23;
            // The range checks must come first, because Picture::At does not check its arguments
            // and would read outside the brush.
            const bool inDisc = bx >= 0 && by >= 0 && bx < 15 && by < 15 && disc.At(bx, by).a != 0;
            ASSERT_EQ(PixelAt(canvas, x, y), inDisc ? kClear : picture.At(x, y)) << x << "," << y;
        }
    }
}

TEST(ImageBrush, PlacementStaysInsideAndNeverCoversRowZero) {
    struct Case {
        const char* name;
        int px, py;
        int left, bottom;  // expected corner of the 10 x 6 brush on a 50 x 40 canvas
    };
    // The corner is the point minus 5 on both axes, then limited: x to 0..40, y to 1..34. So (25,
    // 5) gives y 0, raised to 1; (49, 20) gives x 44, lowered to 40; (44, 20) gives 39 and is left
    // as it is.
    const Case cases[] = {
        {"centred", 25, 20, 20, 15},
        {"at py 0 lands on row 1", 25, 0, 20, 1},
        {"py 5 would touch row 0", 25, 5, 20, 1},
        {"bottom row 1 exactly", 25, 6, 20, 1},
        {"left edge", 2, 20, 0, 15},
        {"right edge flush", 49, 20, 40, 15},
        {"one short of the right edge", 44, 20, 39, 15},
        {"one short of the top edge", 25, 33, 20, 28},
        {"top edge flush", 25, 39, 20, 34},
        {"one past the canvas corner", 50, 40, 40, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExposedCanvas canvas;
        const Picture white(50, 40, kWhite);
        Load(canvas, white);
        LoadBrush(canvas, Picture(10, 6, kBlack));  // half of the width (5) is used on both axes
        canvas.useCustomBrushAlpha = false;
        canvas.useAdditiveColors = false;
        canvas.DrawCustomBrush(c.px, c.py);
        PixelSet expected;
        for (int y = c.bottom; y < c.bottom + 6; ++y) {
            for (int x = c.left; x < c.left + 10; ++x) {
                expected.insert({x, y});
            }
        }
        EXPECT_EQ(ChangedPixels(white, canvas), expected);
    }
}

// The brush pixels have colour but alpha 0, so a mode that copied or blended them without looking
// at their alpha would leave a trace.
TEST(ImageBrush, TransparentBrushPixelsNeverChangeTheCanvas) {
    Picture brush(6, 6, {200, 100, 50, 0});
    brush.Set(0, 0, {1, 1, 1, 0});
    for (const BrushMode& mode : kBrushModes) {
        SCOPED_TRACE(mode.name);
        ExposedCanvas canvas;
        const Picture picture = Blobs(20, 20, kPalette, 2);
        Load(canvas, picture);
        LoadBrush(canvas, brush);
        canvas.useCustomBrushAlpha = mode.brushAlpha;
        canvas.useAdditiveColors = mode.additive;
        canvas.brushAlphaStrength = 1.0f;
        canvas.DrawCustomBrush(10, 10);
        EXPECT_EQ(canvas.pixels, picture.bytes);
    }
}

TEST(ImageBrush, BrushLargerThanTheCanvasIsClipped) {
    ExposedCanvas canvas;
    const Picture white(30, 20, kWhite);
    Load(canvas, white);
    LoadBrush(canvas, Picture(40, 45, kBlack));
    canvas.useCustomBrushAlpha = false;
    canvas.useAdditiveColors = false;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{15, 10}, {0, 0}, {29, 19}, {-100, 500}}) {
        // Starts each placement from white again, so that an erased area left by the one before
        // cannot hide a gap.
        canvas.pixels = white.bytes;
        canvas.DrawCustomBrush(x, y);
        for (int py = 0; py < 20; ++py) {
            for (int px = 0; px < 30; ++px) {
                // Placed at the left edge or flush right (-10), from row 1 or flush top (-25): clipped to
                // the canvas above row 0.
                ASSERT_EQ(PixelAt(canvas, px, py), py == 0 ? kWhite : kClear) << px << "," << py;
            }
        }
    }
}

// Breaks the usual order on purpose: the second Load changes the canvas size, but the brush limits
// stay at 200 - 16 = 184. Writes must still be checked against the real canvas.
TEST(ImageBrush, LimitsFromAnotherCanvasSizeStayInside) {
    ExposedCanvas canvas;
    Load(canvas, Picture(200, 200, kWhite));
    LoadBrush(canvas, Picture(16, 16, kBlack));  // limits computed for 200 x 200
    const Picture small(40, 30, kWhite);
    Load(canvas, small);
    canvas.useCustomBrushAlpha = false;
    canvas.useAdditiveColors = false;
    canvas.DrawCustomBrush(39, 29);  // placed at (184, 184): entirely off this canvas
    EXPECT_EQ(canvas.pixels, small.bytes);
    // This one fits without the limits: 20 - 8 = 12 and 15 - 8 = 7, so all 256 brush pixels land
    // on the canvas.
    canvas.DrawCustomBrush(20, 15);
    EXPECT_EQ(ChangedPixels(small, canvas).size(), 16u * 16u);
}

TEST(Points, WriteThePaintColourInsideTheCanvasOnly) {
    ExposedCanvas canvas;
    const Picture white(4, 3, kWhite);
    Load(canvas, white);
    canvas.paintColor = {1, 2, 3, 4};
    // This overload takes a byte index, four per pixel: (1 + 2 * 4) * 4 = 36 is pixel (1, 2).
    canvas.DrawPoint((1 + 2 * 4) * 4);
    canvas.DrawPoint(2, 0);
    EXPECT_EQ(ChangedPixels(white, canvas), (PixelSet{{1, 2}, {2, 0}}));
    EXPECT_EQ(PixelAt(canvas, 1, 2), (Rgba32{1, 2, 3, 4}));
    const auto before = canvas.pixels;
    // The buffer has 48 bytes. Index 48 is the first one past it, and 45 starts inside, but its
    // four bytes would run to 48 and overstep by one.
    for (int index : {-4, -1, 4 * 12, 4 * 12 - 3}) {
        canvas.DrawPoint(index);
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4, 0}, {-1, 1}, {0, 3}, {0, -1}}) {
        canvas.DrawPoint(x, y);  // (4, 0) must not wrap onto (0, 1)
    }
    EXPECT_EQ(canvas.pixels, before);
}
