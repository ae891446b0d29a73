/*
 * Checks the region fills of a paint canvas, both the painting ones and those that only mark a
 * lock area. The first test runs every operation against a plain breadth-first walk on generated
 * pictures and requires equal pixels and equal marks; the later ones pin down single rules, such
 * as refused starts, clamping, thresholds and mask use, on small canvases. Inputs come from fixed
 * seeds, so a failure repeats. In each test the picture is loaded before the fill, and the mask
 * too where the operation should find one. Results are read from two byte arrays of the canvas,
 * pixels and lockMaskPixels, both with four bytes per pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/paint/CanvasFixtures.h"

using namespace paint;

namespace {

struct NamedPicture {
    std::string name;
    Picture picture;
};

// Holds near-duplicates on purpose: {250, 250, 250, 255} is a light grey that a tolerance of 10
// can join to white while exact matching keeps them apart, and {0, 0, 0, 1} is black with almost
// no alpha. The paint colours used below also occur here, so some starts already hold the paint
// colour.
const std::vector<Rgba32> kFillPalette = {
    kWhite, kBlack, kRed, {250, 250, 250, 255}, {0, 0, 0, 1}, kClear, {128, 64, 32, 200}, {255, 0, 0, 254}};

// Pixels that differ a little from each other, so that tolerances make regions of many shapes.
Picture Noise(int w, int h, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Picture p(w, h, kWhite);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Gives 100 to 139, so two pixels differ by at most 39 in a channel: a tolerance of 10
            // joins some neighbours and splits others, and 255 joins them all.
            auto v = [&] { return static_cast<std::uint8_t>(100 + rng() % 40); };
            // A braced list is evaluated left to right, so the four draws go to the channels in a
            // fixed order and a seed gives the same picture on each run.
            p.Set(x, y, {v(), v(), v(), v()});
        }
    }
    return p;
}

// Builds pictures that strain a fill in different ways: winding corridors, single-pixel squares,
// one open area, noise, and canvases one pixel high or wide, where neighbours exist along one axis
// only. The names are more than labels: the first test picks the mask by "maze odd" and adds a
// start for names beginning with "maze", so renaming one changes what is tested.
std::vector<NamedPicture> AdversarialCanvases() {
    std::vector<NamedPicture> all;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        all.push_back({"blobs " + std::to_string(seed), Blobs(61, 47, kFillPalette, seed)});
    }
    all.push_back({"maze odd", Maze(63, 41, 1)});
    all.push_back({"maze even", Maze(64, 40, 2)});
    all.push_back({"serpentine", Serpentine(37, 29)});
    all.push_back({"checkerboard 8", Checkerboard(64, 48, 8, kWhite, kBlack)});
    all.push_back({"checkerboard 1", Checkerboard(21, 20, 1, kWhite, kRed)});
    all.push_back({"uniform", Picture(16, 9, kWhite)});
    all.push_back({"noise", Noise(30, 30, 9)});
    all.push_back({"one row", Blobs(50, 1, kFillPalette, 4)});
    all.push_back({"one column", Blobs(1, 50, kFillPalette, 5)});
    return all;
}

// Fills the same canvas with the fast operation and the breadth-first walk and compares canvas and marks.
void ExpectSameAsWalk(const Picture& picture, const Picture& mask, FillOp op, const ExposedCanvas& settings,
                      int x, int y) {
    // Both copies take the same colour, threshold, flags and earlier marks, so a difference after
    // the fills can only come from the fills themselves.
    ExposedCanvas fast = settings, walk = settings;
    for (ExposedCanvas* c : {&fast, &walk}) {
        Load(*c, picture);
        LoadMask(*c, mask);
    }
    fast.RunFill(op, x, y);
    ReferenceFill(walk, op, x, y);
    // A failed ASSERT leaves only this helper, not the test that called it, so callers have to
    // look at HasFatalFailure.
    ASSERT_EQ(fast.pixels, walk.pixels) << FillOpName(op) << " from " << x << "," << y;
    ASSERT_EQ(fast.lockMaskPixels, walk.lockMaskPixels) << FillOpName(op) << " from " << x << "," << y;
}

// Rows are stored one after another with four bytes per pixel: at width 64, pixel (19, 19) is
// number 19 + 19 * 64 = 1235 and starts at byte 4940. The coordinates must lie inside the canvas,
// as nothing is clamped here.
Rgba32 PixelAt(const std::vector<std::uint8_t>& bytes, int width, int x, int y) {
    const std::size_t k = static_cast<std::size_t>(x + y * width) * 4;
    return {bytes[k], bytes[k + 1], bytes[k + 2], bytes[k + 3]};
}

// True for the operations that change pixels. The others are expected to write marks only, so the
// tests use this to decide whether the picture should differ after a fill.
bool IsPaintingOp(FillOp op) {
    return op == FillOp::FloodFill || op == FillOp::FloodFillWithTreshold ||
           op == FillOp::FloodFillMaskOnly || op == FillOp::FloodFillMaskOnlyWithThreshold;
}

}  // namespace

TEST(RegionOps, MatchTheBreadthFirstWalkOnAdversarialCanvases) {
    const auto canvases = AdversarialCanvases();
    // White, red and clear are all in the palette, so the runs include starts that already hold
    // the paint colour as well as starts that don't.
    const Rgba32 paints[] = {kRed, kWhite, kClear};
    const int thresholds[] = {0, 10, 255};
    // One generator serves all canvases, so adding or reordering a canvas moves the random starts
    // of those after it.
    std::mt19937 rng(21);
    for (const NamedPicture& canvas : canvases) {
        SCOPED_TRACE(canvas.name);
        const int w = canvas.picture.width, h = canvas.picture.height;
        // The mask is another adversarial picture of the same size, or the canvas itself.
        const Picture mask = canvas.name == "maze odd" ? canvas.picture : Blobs(w, h, kFillPalette, 77);
        // On the one-row and one-column canvases some of these corners coincide; the repeated
        // starts are harmless because each run begins with fresh copies.
        std::vector<std::pair<int, int>> starts = {
            {0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
        for (int i = 0; i < 4; ++i) {
            starts.push_back({static_cast<int>(rng() % w), static_cast<int>(rng() % h)});
        }
        if (canvas.name.starts_with("maze")) {
            starts.push_back({1, 1});  // a corridor
        }
        // Each operation runs with 3 paints * 3 thresholds * 2 black settings = 18 settings. With
        // 9 starts that makes 162 comparisons per canvas, or 180 for a maze with its tenth start.
        for (FillOp op : kAllFillOps) {
            for (const Rgba32 paint : paints) {
                for (const int threshold : thresholds) {
                    for (const bool onBlack : {true, false}) {
                        ExposedCanvas settings;
                        settings.paintColor = paint;
                        settings.paintThreshold = static_cast<std::uint8_t>(threshold);
                        settings.canDrawOnBlack = onBlack;
                        // Marks left by an earlier operation, to see which operations replace them.
                        settings.lockMaskPixels = Blobs(w, h, {{1, 0, 0, 0}, {0, 5, 0, 0}}, 3).bytes;
                        for (const auto& [x, y] : starts) {
                            ExpectSameAsWalk(canvas.picture, mask, op, settings, x, y);
                            // Stops at the first mismatch; otherwise the loops would go on and
                            // report the same fault many times.
                            if (HasFatalFailure()) {
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(RegionOps, FloodFillOnWhitePaintsEveryPixelAndAStartOnThePaintColourIsRefused) {
    ExposedCanvas canvas;
    // No paint colour is set, so the test relies on the default one being kRed, which the expected
    // picture below shows.
    Load(canvas, Picture(33, 17, kWhite));
    canvas.FloodFill(5, 5);
    EXPECT_EQ(canvas.pixels, Picture(33, 17, kRed).bytes);
    EXPECT_TRUE(canvas.lockMaskPixels.empty());  // FloodFill keeps no marks
    // Now the start holds paintColor: both painting fills of the canvas refuse it, marks stay as they were.
    const std::vector<std::uint8_t> earlierMarks(33 * 17 * 4, 7);
    // The value 7 is not one a fill writes, so a fill that cleared or rewrote the marks before
    // refusing would be noticed.
    canvas.lockMaskPixels = earlierMarks;
    canvas.FloodFill(7, 7);
    canvas.FloodFillWithTreshold(7, 7);
    EXPECT_EQ(canvas.pixels, Picture(33, 17, kRed).bytes);
    EXPECT_EQ(canvas.lockMaskPixels, earlierMarks);
}

TEST(RegionOps, BlackStartsAreRefusedWhenDrawingOnBlackIsOff) {
    // What each source byte pattern at the start does with canDrawOnBlack off: true = refused.
    struct Case {
        FillOp op;
        // The columns follow the order of the starts below: kBlack, black with alpha 1, then
        // kClear. FloodFillMaskOnly is the odd row: it refuses only the fully transparent start,
        // while the others refuse the two with some alpha.
        bool opaqueBlack, faintBlack, transparentBlack;
    };
    const Case cases[] = {
        {FillOp::FloodFill, true, true, false},
        {FillOp::FloodFillWithTreshold, true, true, false},
        {FillOp::FloodFillMaskOnly, false, false, true},
        {FillOp::FloodFillMaskOnlyWithThreshold, true, true, false},
        {FillOp::LockAreaFill, true, true, false},
        {FillOp::LockAreaFillMaskOnly, true, true, false},
        {FillOp::LockAreaFillWithThresholdMaskOnly, true, true, false},
        {FillOp::LockMaskFillWithThreshold, true, true, false},
    };
    const std::vector<std::uint8_t> earlierMarks(8 * 8 * 4, 7);
    for (const Case& c : cases) {
        const std::pair<Rgba32, bool> starts[] = {
            {kBlack, c.opaqueBlack}, {{0, 0, 0, 1}, c.faintBlack}, {kClear, c.transparentBlack}};
        for (const auto& [seed, refusedWithoutBlack] : starts) {
            for (const bool onBlack : {false, true}) {
                SCOPED_TRACE(std::string(FillOpName(c.op)) + " alpha " + std::to_string(seed.a) +
                             (onBlack ? " on black allowed" : ""));
                ExposedCanvas canvas;
                // With one colour in both canvas and mask, an accepted start has matching
                // neighbours whichever layer the operation reads. It must then change pixels or
                // marks, so "nothing changed" can stand for "refused".
                const Picture uniform(8, 8, seed);
                Load(canvas, uniform);
                LoadMask(canvas, uniform);
                canvas.canDrawOnBlack = onBlack;
                canvas.paintThreshold = 0;
                canvas.lockMaskPixels = earlierMarks;
                canvas.RunFill(c.op, 3, 3);
                // Both arrays are needed: FloodFill changes pixels but no marks, and the lock
                // fills change marks but no pixels.
                const bool unchanged =
                    canvas.pixels == uniform.bytes && canvas.lockMaskPixels == earlierMarks;
                // With drawing on black allowed no start here is refused, so the table's value
                // counts only when onBlack is false.
                EXPECT_EQ(unchanged, refusedWithoutBlack && !onBlack);
            }
        }
    }
}

TEST(RegionOps, StartWithoutAcceptedNeighbourStaysUnchangedAndUnmarked) {
    Picture picture(9, 9, kWhite);
    // The one pixel of this colour, surrounded by white. A start is painted and marked only if a
    // neighbour joins it, so here it stays as it was although it matches itself.
    picture.Set(4, 4, {40, 50, 60, 255});
    for (FillOp op : kAllFillOps) {
        SCOPED_TRACE(FillOpName(op));
        ExposedCanvas canvas;
        Load(canvas, picture);
        LoadMask(canvas, picture);
        canvas.paintThreshold = 0;
        // Starts from 1 rather than 0, so that cleared marks can be told from marks left alone.
        canvas.lockMaskPixels.assign(9 * 9 * 4, 1);
        canvas.RunFill(op, 4, 4);
        EXPECT_EQ(canvas.pixels, picture.bytes);
        // Every operation but FloodFill starts over with fresh marks, even when nothing joins the start.
        EXPECT_EQ(canvas.lockMaskPixels,
                  std::vector<std::uint8_t>(9 * 9 * 4, op == FillOp::FloodFill ? 1 : 0));
    }
}

TEST(RegionOps, ThresholdExtremes) {
    const Picture picture = Blobs(40, 30, kFillPalette, 8);
    // Each tolerant operation is paired with an exact one that should find the same region at
    // threshold 0. The last pair sets a lock fill beside a painting fill, so only their marks can
    // be compared.
    const std::pair<FillOp, FillOp> pairs[] = {
        {FillOp::FloodFillWithTreshold, FillOp::FloodFill},
        {FillOp::FloodFillMaskOnlyWithThreshold, FillOp::FloodFillMaskOnly},
        {FillOp::LockAreaFillWithThresholdMaskOnly, FillOp::FloodFillMaskOnly},
    };
    for (const auto& [tolerant, exact] : pairs) {
        SCOPED_TRACE(FillOpName(tolerant));
        // Steps of 7 and 9 give 5 rows by 5 columns, 25 starts per pair, spread over many blobs.
        for (int y = 0; y < 30; y += 7) {
            for (int x = 0; x < 40; x += 9) {
                ExposedCanvas a, b;
                for (ExposedCanvas* c : {&a, &b}) {
                    Load(*c, picture);
                    LoadMask(*c, picture);
                    c->paintThreshold = 0;
                }
                a.RunFill(tolerant, x, y);
                b.RunFill(exact, x, y);
                // Threshold 0 is exact matching: the same region (marks) is found.
                if (tolerant != FillOp::FloodFillWithTreshold && !a.lockMaskPixels.empty() &&
                    !b.lockMaskPixels.empty()) {
                    // An array that is still empty means that the start was refused, and the two
                    // operations need not refuse the same starts. FloodFill writes no marks, so
                    // its pair is judged by pixels alone.
                    EXPECT_EQ(a.lockMaskPixels, b.lockMaskPixels) << x << "," << y;
                }
                if (IsPaintingOp(tolerant)) {
                    EXPECT_EQ(a.pixels, b.pixels) << x << "," << y;
                }
            }
        }
    }
    // Threshold 255 takes the whole canvas.
    for (FillOp op : {FillOp::FloodFillWithTreshold, FillOp::LockAreaFillWithThresholdMaskOnly,
                      FillOp::LockMaskFillWithThreshold}) {
        SCOPED_TRACE(FillOpName(op));
        ExposedCanvas canvas;
        Load(canvas, picture);
        LoadMask(canvas, picture);
        canvas.paintThreshold = 255;
        // This colour is not in the palette, so the start can't be refused for already holding the
        // paint colour.
        canvas.paintColor = {9, 9, 9, 9};
        canvas.RunFill(op, 20, 15);
        // Looks at the first byte of each pixel, which is 1 where the pixel belongs to the region.
        for (std::size_t k = 0; k < canvas.lockMaskPixels.size(); k += 4) {
            ASSERT_EQ(canvas.lockMaskPixels[k], 1) << k / 4;
        }
        // Needed beside the loop, which would pass without checking anything if the array were
        // empty.
        EXPECT_EQ(canvas.lockMaskPixels.size(), picture.bytes.size());
    }
}

TEST(RegionOps, CheckerboardSquaresTouchingAtCornersDoNotJoin) {
    const Picture board = Checkerboard(64, 64, 8, kWhite, kBlack);
    for (FillOp op : kAllFillOps) {
        SCOPED_TRACE(FillOpName(op));
        ExposedCanvas canvas;
        Load(canvas, board);
        LoadMask(canvas, board);
        canvas.paintThreshold = 0;
        // The white square that begins at (24, 24) touches this one only at the corner between
        // (23, 23) and (24, 24). A fill that also stepped diagonally would leak through there and
        // reach the other white squares.
        canvas.RunFill(op, 19, 19);  // inside the white square (16..23, 16..23)
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool inSquare = x >= 16 && x < 24 && y >= 16 && y < 24;
                const Rgba32 expected = inSquare && IsPaintingOp(op) ? kRed : board.At(x, y);
                ASSERT_EQ(PixelAt(canvas.pixels, 64, x, y), expected) << x << "," << y;
                // FloodFill leaves the marks empty, so indexing them for it would read outside the
                // array.
                if (op != FillOp::FloodFill) {
                    ASSERT_EQ(canvas.lockMaskPixels[static_cast<std::size_t>(x + y * 64) * 4],
                              inSquare ? 1 : 0);
                }
            }
        }
    }
}

TEST(RegionOps, StartOutsideTheCanvasUsesTheNearestEdgePixel) {
    const Picture picture = Blobs(30, 20, kFillPalette, 6);
    struct Case {
        int x, y, clampedX, clampedY;
    };
    // Valid columns are 0 to 29 and rows 0 to 19. Each axis is clamped by itself: (1000, -1)
    // becomes (29, 0), and (30, 5) moves only in x.
    const Case cases[] = {
        {30, 5, 29, 5}, {4, 20, 4, 19}, {30, 20, 29, 19}, {-3, -8, 0, 0}, {1000, -1, 29, 0}};
    for (FillOp op : kAllFillOps) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FillOpName(op)) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
            ExposedCanvas outside, edge;
            for (ExposedCanvas* canvas : {&outside, &edge}) {
                Load(*canvas, picture);
                LoadMask(*canvas, picture);
            }
            outside.RunFill(op, c.x, c.y);
            // The expected result comes from the reference walk at the clamped point, so this
            // checks the fill itself along with the clamping.
            ReferenceFill(edge, op, c.clampedX, c.clampedY);
            EXPECT_EQ(outside.pixels, edge.pixels);
            EXPECT_EQ(outside.lockMaskPixels, edge.lockMaskPixels);
        }
    }
}

TEST(RegionOps, MaskOperationsWithoutAMaskChangeNothing) {
    const Picture white(10, 10, kWhite);
    for (FillOp op : kAllFillOps) {
        if (!FillReadsMask(op)) {
            continue;
        }
        SCOPED_TRACE(FillOpName(op));
        ExposedCanvas canvas;
        Load(canvas, white);
        // LoadMask was not called, so an operation that reads the mask has to return before it
        // touches pixels or sets up marks.
        canvas.RunFill(op, 5, 5);
        EXPECT_EQ(canvas.pixels, white.bytes);
        EXPECT_TRUE(canvas.lockMaskPixels.empty());
    }
}

TEST(LockArea, CreateAreaLockMaskPicksTheFillByItsFlags) {
    struct Case {
        bool threshold, maskOnly;
        FillOp expected;
    };
    const Case cases[] = {
        {false, false, FillOp::LockAreaFill},
        {false, true, FillOp::LockAreaFillMaskOnly},
        {true, false, FillOp::LockMaskFillWithThreshold},
        {true, true, FillOp::LockAreaFillWithThresholdMaskOnly},
    };
    const Picture picture = Noise(40, 40, 1);
    const Picture mask = Blobs(40, 40, kFillPalette, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(FillOpName(c.expected));
        ExposedCanvas chosen, direct;
        for (ExposedCanvas* canvas : {&chosen, &direct}) {
            Load(*canvas, picture);
            LoadMask(*canvas, mask);
            canvas->useThreshold = c.threshold;
            canvas->useMaskLayerOnly = c.maskOnly;
            // Noise differs by up to 39 per channel, so a tolerance of 12 gives regions unlike
            // those of exact matching, and picking the wrong fill is likely to show in the marks.
            canvas->paintThreshold = 12;
        }
        chosen.CreateAreaLockMask(20, 20);
        ReferenceFill(direct, c.expected, 20, 20);
        EXPECT_EQ(chosen.lockMaskPixels, direct.lockMaskPixels);
        // Making a lock area only writes marks; the picture must stay as loaded.
        EXPECT_EQ(chosen.pixels, picture.bytes);
    }
}

TEST(LockArea, LimitsAStrokeToTheAreaAndARefusedStartKeepsIt) {
    // A white room with a black outline, inside a white canvas.
    Picture picture(60, 40, kWhite);
    for (int x = 10; x <= 40; ++x) {
        picture.Set(x, 10, kBlack);
        picture.Set(x, 30, kBlack);
    }
    for (int y = 10; y <= 30; ++y) {
        picture.Set(10, y, kBlack);
        picture.Set(40, y, kBlack);
    }
    ExposedCanvas canvas;
    Load(canvas, picture);
    canvas.useLockArea = true;
    // Needed for the press on the outline further down: with drawing on black allowed, that start
    // would be accepted and replace the marks.
    canvas.canDrawOnBlack = false;
    canvas.CreateAreaLockMask(25, 20);
    canvas.brushSize = 4;
    canvas.useAdditiveColors = false;
    // The stroke runs the full width of the canvas, crossing both side walls of the room, so the
    // lock has to hold it back at each end.
    canvas.DrawLine({0, 20}, {59, 20});
    int painted = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            // Leaves out the outline itself: the interior is columns 11 to 39 and rows 11 to 29,
            // 29 by 19 pixels.
            const bool inside = x > 10 && x < 40 && y > 10 && y < 30;
            if (!(PixelAt(canvas.pixels, 60, x, y) == picture.At(x, y))) {
                ASSERT_TRUE(inside) << x << "," << y;
                ++painted;
            }
        }
    }
    // The interior is 29 pixels wide, so more than 87 painted pixels means more than three full
    // rows. Without this, a stroke that painted nothing would pass the loop above.
    EXPECT_GT(painted, 29 * 3);
    // A press on the outline is a refused start: the room stays the lock area.
    const auto marks = canvas.lockMaskPixels;
    canvas.CreateAreaLockMask(10, 20);
    EXPECT_EQ(canvas.lockMaskPixels, marks);
    // The lock fill accepts the paint colour, so the partly painted room is still one area.
    ASSERT_EQ(PixelAt(canvas.pixels, 60, 25, 20), kRed);
    // Starts on a different pixel of the same room. If the fill stopped at the red stroke, the
    // painted pixels would drop out of the area and the marks would differ.
    canvas.CreateAreaLockMask(12, 12);
    EXPECT_EQ(canvas.lockMaskPixels, marks);
}

TEST(RegionOps, CompareThresholdIsInclusive) {
    ExposedCanvas canvas;
    canvas.paintThreshold = 10;
    // Differences of exactly 10 pass and 11 fails. The pair 100 and 110 is tried both ways round
    // because subtracting in unsigned bytes would turn 100 - 110 into 246.
    const std::tuple<int, int, bool> cases[] = {
        {100, 110, true}, {110, 100, true}, {100, 111, false}, {0, 255, false}, {7, 7, true}};
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(canvas.CompareThreshold(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)),
                  expected)
            << a << " " << b;
    }
    // No two bytes differ by more than 255, so this setting accepts any pair; the whole-canvas
    // check in ThresholdExtremes rests on that.
    canvas.paintThreshold = 255;
    EXPECT_TRUE(canvas.CompareThreshold(0, 255));
}
