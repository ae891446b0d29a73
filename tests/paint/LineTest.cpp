/*
 * Checks which points of a line receive a stamp, and that circle and pattern lines follow the same
 * spacing. The first test walks lines over a white canvas with a one-pixel brush and reads the hit
 * points back from cleared alpha bytes. The second draws each line on one canvas and the expected
 * single stamps on another through the reference painters, then compares whole buffers.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/paint/CanvasFixtures.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Walks a line with a 1 x 1 erasing brush, so every stamp clears exactly the point it lands on.
Points StampedPoints(int brushSize, engine::Vec2 from, engine::Vec2 to) {
    ExposedCanvas canvas;
    const Picture white(40, 40, kWhite);
    Load(canvas, white);
    LoadBrush(canvas, Picture(1, 1, kBlack));
    // With both flags off a stamp writes zeros, alpha included, which the scan below relies on.
    canvas.useCustomBrushAlpha = false;
    canvas.useAdditiveColors = false;
    canvas.brushSize = brushSize;
    canvas.DrawLineWithBrush(from, to);
    Points stamped;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (canvas.pixels[static_cast<std::size_t>(x + y * 40) * 4 + 3] == 0) {
                stamped.insert({x, y});
            }
        }
    }
    return stamped;
}

}  // namespace

TEST(Lines, StampEveryStrideAlongTheWalk) {
    struct Case {
        const char* name;
        int brushSize;
        engine::Vec2 from, to;
        Points expected;
    };
    // The walk skips half the brush size, rounded down, then stamps and counts anew. Size 24 skips
    // 12 points, so stamps fall on indexes 12 and 25, which are 13 apart; sizes 0 and 1 skip none.
    const Case cases[] = {
        {"a point stamps nothing", 24, {0, 5}, {0, 5}, {}},
        {"stride of 24: points 12 and 25", 24, {0, 5}, {30, 5}, {{12, 5}, {25, 5}}},
        {"backwards", 24, {30, 5}, {0, 5}, {{18, 5}, {5, 5}}},
        {"steep", 24, {5, 2}, {5, 32}, {{5, 14}, {5, 27}}},
        {"coordinates are truncated", 24, {0.9f, 5.7f}, {30.99f, 5.2f}, {{12, 5}, {25, 5}}},
        {"size 1 stamps every point", 1, {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {"size 0 as well", 0, {4, 4}, {4, 4}, {{4, 4}}},
        {"diagonal", 1, {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"stride 2 on a shallow line", 5, {0, 10}, {9, 13}, {{2, 11}, {5, 12}, {8, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StampedPoints(c.brushSize, c.from, c.to), c.expected);
    }
}

TEST(Lines, CircleAndPatternLinesStampTheirBrushAtTheSamePoints) {
    const Picture picture = Blobs(40, 40, {kWhite, kBlack, {30, 40, 50, 60}}, 4);
    ExposedCanvas line, stamps;
    for (ExposedCanvas* c : {&line, &stamps}) {
        Load(*c, picture);
        c->brushSize = 6;  // stride 3: points 3, 7, 11, ...
        c->patternBrushBytes = Picture(3, 3, {9, 8, 7, 6}).bytes;
        c->customPatternWidth = c->customPatternHeight = 3;
    }
    line.DrawLine({0, 20}, {16, 20});
    for (int x : {3, 7, 11, 15}) {
        ReferenceDrawCircle(stamps, x, 20);
    }
    EXPECT_EQ(line.pixels, stamps.pixels);

    // Pattern stamps draw nothing in additive mode, so leaving it on would let the comparison pass
    // without testing them.
    line.useAdditiveColors = stamps.useAdditiveColors = false;
    line.DrawLineWithPattern({20, 0}, {20, 12});
    for (int y : {3, 7, 11}) {
        ReferenceDrawPatternCircle(stamps, 20, y);
    }
    EXPECT_EQ(line.pixels, stamps.pixels);
}
