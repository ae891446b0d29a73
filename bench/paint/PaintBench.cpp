// Eating-canvas hot paths on a 1280 x 720 RGBA canvas, each beside its peer: the fills beside OpenCV's
// cv::floodFill (the RGBA buffer viewed as one 32-bit channel, exact match), the circle stamp beside a plain
// per-pixel loop over its bounding square, the bite (stamp, copy into the canvas texture and upload to the
// renderer) beside one full-canvas copy. Every benchmark is repeated and reported by its median; the closing
// table gives the ratios. Before timing, each subject's result is checked against its peer or reference
// walk; a mismatch fails the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/TextureCache.h"
#include "tests/paint/CanvasFixtures.h"
#include "tests/paint/ReferencePaint.h"

using namespace paint;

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

// The additive circle written the plain way: every pixel of the bounding square tested against the radius
// and blended on the spot, the blend factors worked out once per stamp.
void PlainCircleLoop(PaintCanvas& c, int x, int y) {
    const int r = c.brushSize;
    const Rgba32 p = c.paintColor;
    const float colorFactor = engine::Clamp01(c.brushAlphaStrength * static_cast<float>(p.a) / 255.0f);
    const float alphaFactor = engine::Clamp01(c.brushAlphaStrength * (p.a == 255 ? 1.0f : 0.0f));
    const auto lerp = [](std::uint8_t a, std::uint8_t b, float t) {
        return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - a) * t);
    };
    for (int dy = -r; dy < r; ++dy) {
        const int py = y + dy;
        if (py < 0 || py >= c.texHeight) {
            continue;
        }
        for (int dx = -r; dx < r; ++dx) {
            const int px = x + dx;
            if (dx * dx + dy * dy >= r * r || px < 0 || px >= c.texWidth) {
                continue;
            }
            std::uint8_t* q = c.pixels.data() + (static_cast<std::size_t>(py) * c.texWidth + px) * 4;
            q[0] = lerp(q[0], p.r, colorFactor);
            q[1] = lerp(q[1], p.g, colorFactor);
            q[2] = lerp(q[2], p.b, colorFactor);
            q[3] = lerp(q[3], p.a, alphaFactor);
        }
    }
}

void BM_CirclePixelLoop(benchmark::State& state) {
    ExposedCanvas canvas;
    Load(canvas, Blobs(kWidth, kHeight, {kWhite, kBlack, {40, 80, 120, 160}}, 1));
    canvas.brushSize = 24;
    StampAcross(state, [&](int x, int y) {
        PlainCircleLoop(canvas, x, y);
        benchmark::DoNotOptimize(canvas.pixels.data());
    });
}

// The eating canvas as a frame sees it: the canvas bytes, its texture and the renderer's copy of that.
struct BiteRig {
    ExposedCanvas canvas;
    engine::Texture2D texture{kWidth, kHeight};
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    std::unique_ptr<engine::TextureCache> cache = std::make_unique<engine::TextureCache>(renderer);

    BiteRig() {
        Load(canvas, Blobs(kWidth, kHeight, {kWhite, kBlack, {40, 80, 120, 160}}, 1));
        LoadBrush(canvas, DiscBrush(128, kWhite));
        canvas.useCustomBrushAlpha = false;
        canvas.useAdditiveColors = false;
        texture.pixels() = canvas.pixels;
        texture.Apply();
        cache->Get(texture);
    }
    ~BiteRig() {
        cache.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(frame);
    }
    // One bite all-in, as the eating screen's frame does it.
    void Bite(int x, int y) {
        canvas.DrawCustomBrush(x, y);
        canvas.CopyChangesTo(texture);
        cache->Get(texture);
    }
    // Whether the renderer's copy, drawn into the frame, shows exactly the canvas.
    bool UploadMatchesCanvas() {
        SDL_Texture* t = cache->Get(texture);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, t, nullptr, nullptr);
        SDL_RenderFlush(renderer);
        const std::size_t row = static_cast<std::size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y) {
            if (std::memcmp(static_cast<const std::uint8_t*>(frame->pixels) + y * frame->pitch,
                            canvas.pixels.data() + (kHeight - 1 - y) * row, row) != 0) {
                return false;
            }
        }
        return true;
    }
};

void BM_Bite(benchmark::State& state) {
    BiteRig rig;
    StampAcross(state, [&](int x, int y) {
        rig.Bite(x, y);
        benchmark::DoNotOptimize(rig.canvas.pixels.data());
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
    benchmark::RegisterBenchmark("BiteUploaded/128", BM_Bite)->Unit(benchmark::kMicrosecond);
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

// Each subject against its peer or the reference walk, on the inputs the benchmarks use; false on a mismatch.
bool ResultsAgree() {
    bool agree = true;
    const auto report = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "paint_bench: %s differs from its reference\n", what.c_str());
            agree = false;
        }
    };
    for (Shape shape : {Shape::Whole, Shape::Maze}) {
        const Picture picture = MakeShape(shape);
        for (FillOp op : kAllFillOps) {
            ExposedCanvas subject, reference;
            for (ExposedCanvas* c : {&subject, &reference}) {
                Load(*c, picture);
                LoadMask(*c, picture);
                c->paintThreshold = 10;
                c->paintColor = kBlue;
            }
            subject.RunFill(op, 1, 1);
            ReferenceFill(reference, op, 1, 1);
            report(subject.pixels == reference.pixels && subject.lockMaskPixels == reference.lockMaskPixels,
                   FillName(op, shape));
        }
        ExposedCanvas opencv;
        Load(opencv, picture);
        ExposedCanvas walk;
        Load(walk, picture);
        walk.paintColor = kBlue;
        ReferenceFill(walk, FillOp::FloodFill, 1, 1);
        std::int32_t blue;
        std::memcpy(&blue, &kBlue, 4);
        cv::Mat view(kHeight, kWidth, CV_32SC1, opencv.pixels.data());
        cv::floodFill(view, cv::Point(1, 1), cv::Scalar(blue), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
        report(opencv.pixels == walk.pixels, std::string("OpenCvFloodFill/") + ShapeName(shape));
    }
    ExposedCanvas stamped, plain;
    for (ExposedCanvas* c : {&stamped, &plain}) {
        Load(*c, Blobs(kWidth, kHeight, {kWhite, kBlack, {40, 80, 120, 160}}, 1));
        c->brushSize = 24;
    }
    for (int i = 0; i < 50; ++i) {
        stamped.DrawCircle(100 + 37 * i % 1000, 100 + 29 * i % 500);
        PlainCircleLoop(plain, 100 + 37 * i % 1000, 100 + 29 * i % 500);
    }
    report(stamped.pixels == plain.pixels, "CircleStamp/r24 against CirclePixelLoop/r24");
    BiteRig rig;
    ExposedCanvas reference;
    Load(reference, Blobs(kWidth, kHeight, {kWhite, kBlack, {40, 80, 120, 160}}, 1));
    LoadBrush(reference, DiscBrush(128, kWhite));
    reference.useCustomBrushAlpha = false;
    reference.useAdditiveColors = false;
    for (int i = 0; i < 20; ++i) {
        rig.Bite(100 + 61 * i % 1000, 100 + 43 * i % 500);
        ReferenceDrawCustomBrush(reference, 100 + 61 * i % 1000, 100 + 43 * i % 500);
    }
    report(rig.canvas.pixels == reference.pixels && rig.texture.pixels() == reference.pixels &&
               rig.UploadMatchesCanvas(),
           "BiteUploaded/128 (canvas, texture, renderer copy)");
    return agree;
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
    if (!ResultsAgree()) {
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
    // Before the bite uploaded only its box, it cost three full-canvas copies; the goal is a tenth of that.
    PrintRatio(collector, "BiteUploaded/128", "CanvasCopy", "<= 0.3", 0.3, true);
    benchmark::Shutdown();
    return 0;
}
