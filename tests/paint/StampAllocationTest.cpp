#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/paint/CanvasFixtures.h"

using namespace paint;

// Counts the allocations made through operator new while `gCounting` is set. Every plain and nothrow form is
// replaced, so that each allocation is released by its own kind.
namespace {
bool gCounting = false;
long gAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting) {
        ++gAllocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCounting) {
        ++gAllocations;
    }
    return std::malloc(size == 0 ? 1 : size);
}
// Optimising, GCC takes free() of what the replaced operator new gave for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

TEST(Stamps, AllocateNothing) {
    ExposedCanvas canvas;
    Load(canvas, Blobs(300, 200, {kWhite, kBlack, kRed}, 1));
    LoadBrush(canvas, DiscBrush(64, kBlack));
    canvas.patternBrushBytes = Picture(4, 4, {1, 2, 3, 4}).bytes;
    canvas.customPatternWidth = canvas.customPatternHeight = 4;
    // Ones let the lock pass reach the pixel writes; zeros would mask the stamps out.
    canvas.lockMaskPixels.assign(300 * 200 * 4, 1);
    canvas.brushSize = 24;
    gAllocations = 0;
    gCounting = true;
    for (const bool lock : {false, true}) {
        canvas.useLockArea = lock;
        for (const bool additive : {true, false}) {
            canvas.useAdditiveColors = additive;
            canvas.paintColor = additive ? kRed : Rgba32{9, 9, 9, 9};
            canvas.DrawCircle(150, 100);
            canvas.DrawPatternCircle(150, 100);
            canvas.DrawLine({0, 0}, {299, 199});
            for (const bool brushAlpha : {true, false}) {
                canvas.useCustomBrushAlpha = brushAlpha;
                canvas.DrawCustomBrush(150, 100);
                canvas.DrawLineWithBrush({0, 100}, {299, 100});
            }
        }
    }
    // Counting stops before the assertion, since gtest may allocate for its own report.
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
}
