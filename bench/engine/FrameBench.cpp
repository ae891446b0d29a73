// One headless frame of a full screen of about 60 widgets at 1280x720, against one full-frame copy of the
// same size measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "engine/World.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

TexturePtr Picture(int w, int h, std::uint8_t shade, bool roundCorners) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
            bool corner = roundCorners && dx + dy < 8;
            t->SetPixel32(
                x, y,
                {shade, static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                 static_cast<std::uint8_t>(corner ? 0 : 255)});
        }
    }
    t->Apply();
    return t;
}

// A background, a 8x6 grid of 48 item buttons (alpha-blended pictures), 8 labels, a title bar and a
// half-transparent overlay: 59 widgets.
int BuildScreen(World& world) {
    int widgets = 0;
    auto add = [&](GameObject* parent, const std::string& name, TexturePtr t, Vec3 at, int w, int h,
                   int depth) {
        GameObject* o = world.CreateObject(name, parent);
        o->transform.localPosition = at;
        auto* tex = o->AddComponent<UITexture>();
        tex->SetTexture(std::move(t));
        tex->width = w;
        tex->height = h;
        tex->depth = depth;
        ++widgets;
        return tex;
    };
    GameObject* root = world.CreateObject("UI Root");
    root->AddComponent<UIPanel>();
    add(root, "background", Picture(Screen::kWidth, Screen::kHeight, 40, false), {}, Screen::kWidth,
        Screen::kHeight, 0);
    add(root, "title", Picture(640, 80, 200, true), {0, 310, 0}, 640, 80, 1);
    GameObject* gridObject = world.CreateObject("grid", root);
    gridObject->transform.localPosition = {-525, 200, 0};
    auto* grid = gridObject->AddComponent<UIGrid>();
    grid->cellWidth = 150;
    grid->cellHeight = 100;
    grid->maxPerLine = 8;
    auto item = Picture(128, 88, 120, true);
    for (int i = 0; i < 48; ++i) {
        add(gridObject, "item" + std::to_string(i), item, {}, 128, 88, 2);
    }
    grid->Reposition();
    for (int i = 0; i < 8; ++i) {
        GameObject* o = world.CreateObject("label" + std::to_string(i), root);
        o->transform.localPosition = {-525.0f + 150 * i, -330, 0};
        auto* label = o->AddComponent<UILabel>();
        label->text = "Item " + std::to_string(i);
        label->fontSize = 22;
        label->depth = 3;
        label->Refresh();
        ++widgets;
    }
    add(root, "overlay", Picture(400, 300, 255, false), {0, 0, 0}, 400, 300, 4)->SetAlpha(0.5f);
    return widgets;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The peer: copying one 1280x720 RGBA frame.
std::vector<double> FrameCopyTimes(int samples) {
    std::size_t bytes = static_cast<std::size_t>(Screen::kWidth) * Screen::kHeight * 4;
    std::vector<std::uint8_t> a(bytes, 1), b(bytes, 2);
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        auto t0 = Clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        a[static_cast<std::size_t>(i) % bytes] ^= 1;
    }
    return times;
}

void BM_FullFrameCopy(benchmark::State& state) {
    std::size_t bytes = static_cast<std::size_t>(Screen::kWidth) * Screen::kHeight * 4;
    std::vector<std::uint8_t> a(bytes, 1), b(bytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMillisecond);

void BM_HeadlessFrame60Widgets(benchmark::State& state) {
    World world;
    Display display(world);
    int widgets = BuildScreen(world);
    world.StepFrames(3);  // uploads and label pictures happen once, as in a running game
    std::vector<double> frames;
    for (auto _ : state) {
        auto t0 = Clock::now();
        world.Step();
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    double frame = Median(frames);
    double copy = Median(FrameCopyTimes(std::max<int>(50, static_cast<int>(frames.size()))));
    state.counters["widgets"] = widgets;
    state.counters["frame_median_ms"] = frame;
    state.counters["copy_median_ms"] = copy;
    state.counters["ratio_to_copy"] = copy > 0 ? frame / copy : 0;
}
BENCHMARK(BM_HeadlessFrame60Widgets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
