// Eating-canvas hot paths on a 1280 x 720 RGBA canvas, each beside its peer: the fills beside OpenCV's
// cv::floodFill (the RGBA buffer viewed as one 32-bit channel, exact match), the circle stamp beside a
// per-pixel loop over its bounding square, the bite beside one full-canvas copy. Every benchmark is repeated
// and reported by its median; the closing table gives the ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "tests/paint/CanvasFixtures.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr Rgba32 kBlue{0, 0, 255, 255};

enum class Shape { Whole, Maze };

Picture MakeShape(Shape shape) {
    return shape == Shape::Whole ? Picture(kWidth, kHeight, kWhite) : Maze(kWidth, kHeight, 1);
}

const char* ShapeName(Shape shape) {
    return shape == Shape::Whole ? "whole" : "maze";
}

// The fill runs from (1, 1), a corridor of the maze. Each iteration turns the region from one colour to the
// other, so no reset is needed between iterations.
void BM_Fill(benchmark::State& state, FillOp op, Shape shape) {
    ExposedCanvas canvas;
    const Picture picture = MakeShape(shape);
    Load(canvas, picture);
    LoadMask(canvas, picture);
    canvas.paintThreshold = 10;
    // Painting fills of the canvas repaint it alternately; the mask stays white, so those fills alternate
    // between two other colours.
    const Rgba32 colors[2] = {FillReadsMask(op) ? kRed : kWhite, kBlue};
    int turn = 0;
    const auto fill = [&] {
        canvas.paintColor = colors[1 - turn];
        canvas.RunFill(op, 1, 1);
        turn = 1 - turn;
    };
    // The canvas's first fill also brings in the pages of its mark and scratch buffers; measure the others.
    fill();
    for (auto _ : state) {
        fill();
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

void BM_OpenCvFloodFill(benchmark::State& state, Shape shape) {
    Picture picture = MakeShape(shape);
    cv::Mat view(kHeight, kWidth, CV_32SC1, picture.bytes.data());
    std::int32_t colors[2];
    std::memcpy(&colors[0], &kWhite, 4);
    std::memcpy(&colors[1], &kBlue, 4);
    int turn = 0;
    for (auto _ : state) {
        cv::floodFill(view, cv::Point(1, 1), cv::Scalar(colors[1 - turn]), nullptr, cv::Scalar(0),
                      cv::Scalar(0), 4);
        turn = 1 - turn;
        benchmark::DoNotOptimize(picture.bytes.data());
    }
}

void BM_BreadthFirstWalk(benchmark::State& state, Shape shape) {
    ExposedCanvas canvas;
    Load(canvas, MakeShape(shape));
    Rgba32 colors[2] = {kWhite, kBlue};
    int turn = 0;
    for (auto _ : state) {
        canvas.paintColor = colors[1 - turn];
        ReferenceFill(canvas, FillOp::FloodFill, 1, 1);
        turn = 1 - turn;
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}

// Stamps walk over the canvas so that each lands on fresh pixels.
template <class Stamp>
void StampAcross(benchmark::State& state, Stamp stamp) {
    int x = 100, y = 100;
    for (auto _ : state) {
        stamp(x, y);
        x += 37;
        if (x >= kWidth - 100) {
            x = 100;
            y = y + 29 >= kHeight - 100 ? 100 : y + 29;
        }
    }
}

void BM_CircleStamp(benchmark::State& state) {
    ExposedCanvas canvas;
    Load(canvas, Blobs(kWidth, kHeight, {kWhite, kBlack, {40, 80, 120, 160}}, 1));
    canvas.brushSize = 24;
    StampAcross(state, [&](int x, int y) {
        canvas.DrawCircle(x, y);
        benchmark::DoNotOptimize(canvas.pixels.data());
    });
}

void BM_CirclePixelLoop(benchmark::State& state) {
    ExposedCanvas canvas;
    Load(canvas, Blobs(kWidth, kHeight, {kWhite, kBlack, {40, 80, 120, 160}}, 1));
    canvas.brushSize = 24;
    StampAcross(state, [&](int x, int y) {
        ReferenceDrawCircle(canvas, x, y);
        benchmark::DoNotOptimize(canvas.pixels.data());
    });
}

void BM_Bite(benchmark::State& state) {
    ExposedCanvas canvas;
    Load(canvas, Blobs(kWidth, kHeight, {kWhite, kBlack, {40, 80, 120, 160}}, 1));
    LoadBrush(canvas, DiscBrush(128, kWhite));
    canvas.useCustomBrushAlpha = false;
    canvas.useAdditiveColors = false;
    StampAcross(state, [&](int x, int y) {
        canvas.DrawCustomBrush(x, y);
        benchmark::DoNotOptimize(canvas.pixels.data());
    });
}

void BM_CanvasCopy(benchmark::State& state) {
    const Picture picture(kWidth, kHeight, kWhite);
    std::vector<std::uint8_t> copy(picture.bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), picture.bytes.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

std::string FillName(FillOp op, Shape shape) {
    return std::string("Fill/") + FillOpName(op) + "/" + ShapeName(shape);
}

void RegisterAll() {
    for (Shape shape : {Shape::Whole, Shape::Maze}) {
        for (FillOp op : kAllFillOps) {
            benchmark::RegisterBenchmark(FillName(op, shape).c_str(), BM_Fill, op, shape)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark((std::string("OpenCvFloodFill/") + ShapeName(shape)).c_str(),
                                     BM_OpenCvFloodFill, shape)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BreadthFirstWalk/") + ShapeName(shape)).c_str(),
                                     BM_BreadthFirstWalk, shape)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("CircleStamp/r24", BM_CircleStamp)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CirclePixelLoop/r24", BM_CirclePixelLoop)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bite/128", BM_Bite)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CanvasCopy", BM_CanvasCopy)->Unit(benchmark::kMicrosecond);
}

// Keeps the console output and remembers each benchmark's median real time (microseconds).
class MedianCollector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

// One line of the closing table; without a goal the ratio is only reported.
void PrintRatio(const MedianCollector& c, const std::string& subject, const std::string& peer,
                const char* goal = nullptr, double limit = 0, bool atMost = true) {
    const auto s = c.medians.find(subject), p = c.medians.find(peer);
    if (s == c.medians.end() || p == c.medians.end() || p->second <= 0) {
        return;
    }
    const double ratio = s->second / p->second;
    std::printf("%-44s %10.1f us  / %-30s %10.1f us  = %6.3f", subject.c_str(), s->second, peer.c_str(),
                p->second, ratio);
    if (goal) {
        const bool met = atMost ? ratio <= limit : ratio >= limit;
        std::printf("   goal %s %s", goal, met ? "met" : "MISSED");
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Repeat every benchmark and report medians unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9",
                aggregates = "--benchmark_report_aggregates_only=true";
    const auto given = [&](const char* flag) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* a) { return std::strstr(a, flag) != nullptr; });
    };
    if (!given("--benchmark_repetitions")) {
        args.push_back(repetitions.data());
    }
    if (!given("--benchmark_report_aggregates_only")) {
        args.push_back(aggregates.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RegisterAll();
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nMedians and ratios (subject / peer)\n");
    for (Shape shape : {Shape::Whole, Shape::Maze}) {
        const std::string opencv = std::string("OpenCvFloodFill/") + ShapeName(shape);
        PrintRatio(collector, FillName(FillOp::FloodFill, shape), opencv,
                   shape == Shape::Whole ? "<= 0.25" : "<= 0.75", shape == Shape::Whole ? 0.25 : 0.75, true);
        PrintRatio(collector, std::string("BreadthFirstWalk/") + ShapeName(shape), opencv);
        const std::pair<FillOp, FillOp> pairs[] = {
            {FillOp::FloodFillWithTreshold, FillOp::FloodFill},
            {FillOp::FloodFillMaskOnlyWithThreshold, FillOp::FloodFillMaskOnly},
            {FillOp::LockAreaFillWithThresholdMaskOnly, FillOp::LockAreaFillMaskOnly},
            {FillOp::LockMaskFillWithThreshold, FillOp::LockAreaFill},
        };
        for (const auto& [tolerant, exact] : pairs) {
            PrintRatio(collector, FillName(tolerant, shape), FillName(exact, shape), "<= 2", 2.0, true);
        }
        for (FillOp op : kAllFillOps) {
            if (op != FillOp::FloodFill) {
                PrintRatio(collector, FillName(op, shape), opencv);
            }
        }
    }
    PrintRatio(collector, "CirclePixelLoop/r24", "CircleStamp/r24", ">= 3 (speed-up)", 3.0, false);
    PrintRatio(collector, "Bite/128", "CanvasCopy", "<= 0.05", 0.05, true);
    benchmark::Shutdown();
    return 0;
}
