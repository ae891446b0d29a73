#pragma once

#include "paint/PaintCanvas.h"

// Straightforward transcriptions of the canvas operations, pixel by pixel, that the fast versions must match
// byte for byte. They read the same public fields as PaintCanvas and touch only its buffers.

enum class FillOp {
    FloodFill,
    FloodFillWithTreshold,
    FloodFillMaskOnly,
    FloodFillMaskOnlyWithThreshold,
    LockAreaFill,
    LockAreaFillMaskOnly,
    LockAreaFillWithThresholdMaskOnly,
    LockMaskFillWithThreshold,
};
inline constexpr FillOp kAllFillOps[] = {
    FillOp::FloodFill,
    FillOp::FloodFillWithTreshold,
    FillOp::FloodFillMaskOnly,
    FillOp::FloodFillMaskOnlyWithThreshold,
    FillOp::LockAreaFill,
    FillOp::LockAreaFillMaskOnly,
    FillOp::LockAreaFillWithThresholdMaskOnly,
    FillOp::LockMaskFillWithThreshold,
};
const char* FillOpName(FillOp op);
bool FillReadsMask(FillOp op);

// Breadth-first region growth with two FIFO queues, neighbours below, right, left, above; the start must lie
// inside the canvas.
void ReferenceFill(paint::PaintCanvas& canvas, FillOp op, int x, int y);

// The circle brush as a loop over the 2r x 2r square of offsets, testing each offset and each pixel.
void ReferenceDrawCircle(paint::PaintCanvas& canvas, int x, int y);
void ReferenceDrawPatternCircle(paint::PaintCanvas& canvas, int x, int y);
// The image brush pixel by pixel; the brush must fit inside the canvas after placement.
void ReferenceDrawCustomBrush(paint::PaintCanvas& canvas, int px, int py);
