// Headless frames at 1280x720 against one full-frame copy of the same size measured in the same run: a
// full screen of about 60 widgets at their own size, and a screen drawn the way the game draws (tinted and
// faded pictures, pictures stretched to another size, solid rectangles and a translucent shade). The second
// frame is checked against SDL's own software renderer drawing the same copies one by one, and none of its
// draws may reach SDL's generic per-pixel blit.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// A test picture with `shade` as its red and gradients in green and blue, so that a shifted,
// flipped or wrongly scaled copy changes the pixels. With `roundCorners` the corners are cut to
// alpha 0, which makes the picture one that needs blending; without it every pixel is opaque.
TexturePtr Picture(int w, int h, std::uint8_t shade, bool roundCorners) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
            // dx and dy are the distances to the nearest edges: pixel (3, 4) sums to 7 and is cut,
            // (4, 4) sums to 8 and stays.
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
    // Makes one textured widget, counts it and returns it, so that the caller can still change it,
    // as the overlay's alpha is below.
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
    // One texture shared by all 48 items, as repeated buttons would share theirs.
    auto item = Picture(128, 88, 120, true);
    for (int i = 0; i < 48; ++i) {
        add(gridObject, "item" + std::to_string(i), item, {}, 128, 88, 2);
    }
    // The items were all created at the origin, so this has to come after the last of them; 48
    // items at 8 a line make 6 rows.
    grid->Reposition();
    for (int i = 0; i < 8; ++i) {
        GameObject* o = world.CreateObject("label" + std::to_string(i), root);
        // The same start of -525 and step of 150 as the grid, so each label lines up with a
        // column.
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

// Takes the vector by value so that the caller's order survives the sort. An even count gives the
// upper of the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The peer: copying one 1280x720 RGBA frame.
std::vector<double> FrameCopyTimes(int samples) {
    std::size_t bytes = static_cast<std::size_t>(Screen::kWidth) * Screen::kHeight * 4;
    // Filling both buffers touches their pages now, so the first timed copy does not pay for page
    // faults.
    std::vector<std::uint8_t> a(bytes, 1), b(bytes, 2);
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        auto t0 = Clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        // Together with the next line this keeps the compiler from dropping a copy whose result
        // nobody reads.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // Changes one source byte outside the timed part, so no two successive copies are of
        // identical data.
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
    // Lets the library report a throughput as well as a time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMillisecond);

void BM_HeadlessFrame60Widgets(benchmark::State& state) {
    World world;
    // Declared after the world it refers to, so it is destroyed first.
    Display display(world);
    int widgets = BuildScreen(world);
    world.StepFrames(3);  // uploads and label pictures happen once, as in a running game
    std::vector<double> frames;
    for (auto _ : state) {
        // Each frame is timed by hand because the library reports a mean per iteration, while the
        // ratio below needs a median, which a few slow frames hardly move.
        auto t0 = Clock::now();
        world.Step();
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    double frame = Median(frames);
    // Taken after the loop, so the copies do not count towards the benchmark's time, and at least
    // 50 times, so that a short run still has a usable median.
    double copy = Median(FrameCopyTimes(std::max<int>(50, static_cast<int>(frames.size()))));
    state.counters["widgets"] = widgets;
    state.counters["frame_median_ms"] = frame;
    state.counters["copy_median_ms"] = copy;
    state.counters["ratio_to_copy"] = copy > 0 ? frame / copy : 0;
}
BENCHMARK(BM_HeadlessFrame60Widgets)->Unit(benchmark::kMillisecond);

// One copy of the game-like screen: a picture (nullptr: the one-texel white of solid rectangles) over a
// frame rectangle (origin top-left), tinted.
struct Copy {
    TexturePtr picture;
    SDL_Rect at;
    Color tint;
};

// Lists 36 copies in painting order: the background, eight rounds of four, then the strip, the
// shade and a label on top. Both the widgets and the reference are built from this list, so a
// change here reaches both sides of the comparison.
std::vector<Copy> GameLikeScreen() {
    // White times a tint is the tint itself, so one texel stretched over a rectangle gives any
    // solid colour.
    auto white = std::make_shared<Texture2D>(1, 1);
    white->SetPixel32(0, 0, {255, 255, 255, 255});
    white->Apply();
    const TexturePtr background = Picture(Screen::kWidth, Screen::kHeight, 40, false);
    const TexturePtr item = Picture(128, 88, 120, true), layer = Picture(420, 66, 200, true);
    const TexturePtr label = Picture(300, 40, 255, true), icon = Picture(100, 100, 90, true);
    std::vector<Copy> copies{{background, {0, 0, 1280, 720}, {1, 1, 1, 1}}};
    for (int i = 0; i < 8; ++i) {
        copies.push_back({icon, {40 + 150 * i, 40, 120, 120}, {1, 1, 1, 1}});   // stretched tabs
        copies.push_back({layer, {300, 200 + 40 * i, 440, 70}, {1, 1, 1, 1}});  // stretched layers
        copies.push_back({item, {40 + 150 * i, 560, 128, 88}, {1, 1, 1, 0.5f + 0.05f * i}});  // fading in
        copies.push_back({label, {800, 200 + 50 * i, 300, 40}, {0.2f, 0.1f * i, 0.6f, 1}});   // coloured text
    }
    copies.push_back({white, {0, 640, 1280, 80}, {0.12f, 0.38f, 0.78f, 1}});    // the banner strip
    copies.push_back({white, {0, 0, 1280, 720}, {0.1f, 0.06f, 0.04f, 0.55f}});  // the consent shade
    copies.push_back({label, {490, 300, 300, 40}, {1, 1, 1, 0.8f}});
    return copies;
}

void BuildWidgets(World& world, const std::vector<Copy>& copies) {
    GameObject* root = world.CreateObject("UI Root");
    root->AddComponent<UIPanel>();
    int depth = 0;
    for (const Copy& c : copies) {
        GameObject* o = world.CreateObject("copy" + std::to_string(depth), root);
        // Frame rectangles count from the top left with y down; widget positions are centres
        // measured from the middle of the screen with y up. The banner strip {0, 640, 1280, 80}
        // becomes x = 0 + 640 - 640 = 0 and y = 360 - 680 = -320.
        o->transform.localPosition = {c.at.x + c.at.w * 0.5f - Screen::kWidth * 0.5f,
                                      Screen::kHeight * 0.5f - (c.at.y + c.at.h * 0.5f), 0};
        auto* widget = o->AddComponent<UITexture>();
        widget->SetTexture(c.picture);
        widget->width = c.at.w;
        widget->height = c.at.h;
        widget->color = c.tint;
        // Rising depths keep the painting order of the list, which overlapping translucent copies
        // depend on.
        widget->depth = depth++;
    }
}

// The same copies drawn one by one by SDL's software renderer, as plain textures (top row first).
std::vector<std::uint8_t> ReferenceFrame(const std::vector<Copy>& copies) {
    // The renderer below draws straight into this surface, so the finished frame can be read from
    // its pixels.
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, Screen::kWidth, Screen::kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // Rounds to the nearest byte after clamping: 0.12 gives 30.6 + 0.5, cut to 31. The tints must
    // round as the game's own drawing does, or the byte comparison fails.
    const auto byte = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
    for (const Copy& c : copies) {
        const int w = c.picture->width(), h = c.picture->height();
        bool opaque = true;
        // Starts at 3 and steps by 4 to visit only the alpha bytes; a single one below 255 makes
        // the picture translucent.
        for (std::size_t i = 3; i < c.picture->pixels().size(); i += 4) {
            opaque = opaque && c.picture->pixels()[i] == 255;
        }
        // An opaque picture gets a format without alpha. On a little-endian machine both formats
        // keep red, green and blue in the same bytes, so the same rows fit either.
        SDL_Texture* t = SDL_CreateTexture(r, opaque ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, w, h);
        std::vector<std::uint8_t> rows(c.picture->pixels().size());
        // Texture2D stores its bottom row first and SDL wants the top one first, so the rows are
        // flipped: for a height of 88, row 0 comes from row 87.
        for (int y = 0; y < h; ++y) {
            std::memcpy(rows.data() + static_cast<std::size_t>(y) * w * 4,
                        c.picture->pixels().data() + static_cast<std::size_t>(h - 1 - y) * w * 4,
                        static_cast<std::size_t>(w) * 4);
        }
        SDL_UpdateTexture(t, nullptr, rows.data(), w * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureColorMod(t, byte(c.tint.r), byte(c.tint.g), byte(c.tint.b));
        SDL_SetTextureAlphaMod(t, byte(c.tint.a));
        // Blending can be left out only when neither the picture nor the tint lets anything
        // through; an opaque picture at alpha 0.5 still needs it.
        SDL_SetTextureBlendMode(t, opaque && c.tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(r, t, nullptr, &c.at);
        // Carries out the queued copy while its texture still exists.
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Screen::kWidth) * Screen::kHeight * 4);
    // Copied row by row because a surface's pitch may be larger than its width in bytes, while the
    // result is tightly packed.
    for (int y = 0; y < Screen::kHeight; ++y) {
        std::memcpy(bytes.data() + static_cast<std::size_t>(y) * Screen::kWidth * 4,
                    static_cast<const std::uint8_t*>(frame->pixels) + y * frame->pitch,
                    static_cast<std::size_t>(Screen::kWidth) * 4);
    }
    // The renderer goes before the surface it draws into.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
    return bytes;
}

// Checks the picture before timing it: a frame that differs from the reference in a single byte
// ends the benchmark with an error, so no time is reported for a wrong drawing.
void BM_HeadlessFrameAsTheGameDraws(benchmark::State& state) {
    World world;
    Display display(world);
    const std::vector<Copy> copies = GameLikeScreen();
    BuildWidgets(world, copies);
    // Steps past the one-time work, so that neither the captured frame nor the timed ones include
    // it.
    world.StepFrames(3);
    // The frame read back bottom row first; the reference is top row first.
    const TexturePtr drawn = display.CaptureFrame();
    const std::vector<std::uint8_t> reference = ReferenceFrame(copies);
    const std::size_t row = static_cast<std::size_t>(Screen::kWidth) * 4;
    for (int y = 0; y < Screen::kHeight; ++y) {
        if (std::memcmp(drawn->pixels().data() + static_cast<std::size_t>(Screen::kHeight - 1 - y) * row,
                        reference.data() + static_cast<std::size_t>(y) * row, row) != 0) {
            state.SkipWithError("the frame differs from SDL's own drawing of the same copies");
            return;
        }
    }
    // Counts the blits of the frames stepped so far; the check after the loop wants this to be
    // zero and unchanged, which covers the set-up and the timed frames alike.
    const std::uint64_t genericBefore = display.genericBlits();
    std::vector<double> frames;
    for (auto _ : state) {
        auto t0 = Clock::now();
        world.Step();
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (display.genericBlits() != genericBefore || genericBefore != 0) {
        state.SkipWithError("a draw reached SDL's generic per-pixel blit");
        return;
    }
    double frame = Median(frames);
    double copy = Median(FrameCopyTimes(std::max<int>(50, static_cast<int>(frames.size()))));
    state.counters["copies"] = static_cast<double>(copies.size());
    state.counters["frame_median_ms"] = frame;
    state.counters["copy_median_ms"] = copy;
    state.counters["ratio_to_copy"] = copy > 0 ? frame / copy : 0;
}
BENCHMARK(BM_HeadlessFrameAsTheGameDraws)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the three benchmarks registered above.
BENCHMARK_MAIN();
