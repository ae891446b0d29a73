/*
 * Checks how a Display with an SDL window and a World work on each other. Events go in through
 * SDL's queue and come out as input, pause, fullscreen or quit state; frames go out to the window
 * and are judged by its pixels, its size and the display's counters. A step pumps the queue at its
 * end, so pushed input can be read only in the step after, while pause and quit state can be read
 * at once. The tests share the process and its environment, from which SDL takes its video and
 * render drivers, so a variable has to be set before the Display that should obey it is built.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Display.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/WindowCopy.h"
#include "engine/ui/UITexture.h"

namespace platform_test {
namespace {

using namespace engine;

// The window runs on SDL's dummy video driver here (set by the test environment), and again on a virtual X
// server without a window manager where one is installed.
class WindowTest : public ::testing::Test {
  protected:
    // Declared before the world, so it is built first and destroyed last.
    LogCapture log;
    // Each test builds its Display on this world as a local, so the display goes first and the
    // world outlives it.
    World world;
};

// Run on an X server asked for, where a window that does not open is a fault rather than a reason to skip.
bool OnAnXServer() {
    // SDL_getenv gives null for a variable that is not set, hence the test before strcmp.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "x11") == 0;
}

// Takes window pixels from the top-left, as SDL reports them. Motion and button data are separate
// members of the event union, so the type decides which one is filled; `which` counts for buttons
// only.
void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
    }
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&e);
}

// Fills in the keycode alone; the scancode stays 0, so a key can be recognised only by its symbol.
void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST_F(WindowTest, WindowEventsBecomeInputInFrameCoordinates) {
    Display display(
        world,
        DisplayOptions{.window = true, .windowWidth = 1280, .windowHeight = 720, .fullscreenKey = Key::F11});
    if (!display.hasWindow()) {
        ASSERT_FALSE(OnAnXServer()) << "the X server gave no window";
        GTEST_SKIP() << "no video driver";
    }
    world.Step();
    // Window (640, 180) from the top-left is frame (640, 540) from the bottom-left.
    PushMouse(SDL_MOUSEBUTTONDOWN, 640, 180);
    world.Step();  // pumped at the end of this frame
    // The press came in after the previous frame had run, so this is the first frame that can see
    // it.
    world.Step();
    EXPECT_TRUE(world.input().GetMouseButtonDown(0));
    EXPECT_FALSE(world.input().pointerFromTouch());
    EXPECT_NEAR(world.input().mousePosition().x, 640, 1);
    EXPECT_NEAR(world.input().mousePosition().y, 540, 1);
    // Both events are taken in by one pump and must show in the same frame. The window is as large
    // as the frame, so y is only flipped: 720 - 700 = 20.
    PushMouse(SDL_MOUSEBUTTONUP, 10, 700);
    PushKey(SDLK_ESCAPE);
    world.Step();
    world.Step();
    EXPECT_TRUE(world.input().GetMouseButtonUp(0));
    EXPECT_NEAR(world.input().mousePosition().y, 20, 1);
    EXPECT_TRUE(world.input().GetKeyDown(Key::Escape));
    // The press SDL makes from a finger says so.
    PushMouse(SDL_MOUSEBUTTONDOWN, 640, 180, SDL_TOUCH_MOUSEID);
    world.Step();
    world.Step();
    EXPECT_TRUE(world.input().GetMouseButtonDown(0));
    EXPECT_TRUE(world.input().pointerFromTouch());
    // Let go again, so that the button is not held through the checks that follow.
    PushMouse(SDL_MOUSEBUTTONUP, 640, 180, SDL_TOUCH_MOUSEID);
    world.Step();
    world.Step();
    // Every key arrives as itself, whichever keys the game reads; a phone's back button is Escape.
    const std::pair<SDL_Keycode, Key> keys[] = {
        {SDLK_a, Key::A},      {SDLK_z, Key::Z},     {SDLK_0, Key::Digit0},       {SDLK_9, Key::Digit9},
        {SDLK_F1, Key::F1},    {SDLK_F12, Key::F12}, {SDLK_AC_BACK, Key::Escape}, {SDLK_RETURN, Key::Return},
        {SDLK_DOWN, Key::Down}};
    // No key-up is ever sent. Escape already went down above and must go down again for
    // SDLK_AC_BACK, so a key-down has to count as a press without a release in between.
    for (auto [sym, key] : keys) {
        PushKey(sym);
        world.Step();
        world.Step();
        EXPECT_TRUE(world.input().GetKeyDown(key)) << SDL_GetKeyName(sym);
    }
    EXPECT_FALSE(display.fullscreen()) << "F12 is not the fullscreen key";

    // Fingers get small ids in the order they touch, whatever SDL calls them; a freed id is reused.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        // Finger positions are fractions of the window from its top-left, not pixels.
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 42, 0.75f, 0.25f);
    world.Step();
    world.Step();
    ASSERT_EQ(world.input().touchCount(), 2);
    EXPECT_EQ(world.input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(world.input().GetTouch(1).fingerId, 1);
    // Scaled to the frame and flipped: 0.75 * 1280 = 960 across, and (1 - 0.25) * 720 = 540 up.
    EXPECT_NEAR(world.input().GetTouch(1).position.x, 960, 1);
    EXPECT_NEAR(world.input().GetTouch(1).position.y, 540, 1);
    finger(SDL_FINGERUP, 987654321, 0.25f, 0.5f);
    finger(SDL_FINGERMOTION, 5555, 0.1f, 0.1f);  // never went down: ignored
    // The lift gets frames of its own, so that id 0 is free before the next finger lands.
    world.Step();
    world.Step();
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    world.Step();
    world.Step();
    // The finger still down and the new one; a touch made from the stray motion would bring the
    // count to 3.
    ASSERT_EQ(world.input().touchCount(), 2);
    // Touches are listed in the order they began, not by id: the older finger keeps id 1 and comes
    // first, and the new one takes the freed id 0 and comes second.
    EXPECT_EQ(world.input().GetTouch(0).fingerId, 1);
    EXPECT_EQ(world.input().GetTouch(1).fingerId, 0);
    EXPECT_EQ(world.input().GetTouch(1).phase, TouchPhase::Began);

    // A square window letterboxes: its top bar maps above the frame, the picture's top edge to y = 720.
    display.SetWindowSize(1000, 1000);
    ASSERT_EQ(display.windowSize(), (std::pair<int, int>{1000, 1000}));
    // The scale is 1000 / 1280 = 0.78125, so the picture is 562.5 high with bars of 218.75 above
    // and below. Row 219 is therefore just inside its top edge, and x is 500 / 0.78125 = 640.
    PushMouse(SDL_MOUSEMOTION, 500, 219);
    world.Step();
    world.Step();
    EXPECT_NEAR(world.input().mousePosition().x, 640, 1);
    EXPECT_NEAR(world.input().mousePosition().y, 720, 2);
    display.SetWindowSize(1280, 720);

    EXPECT_FALSE(display.fullscreen());
    PushKey(SDLK_F11);
    world.Step();
    world.Step();
    EXPECT_TRUE(display.fullscreen());
    // The key that switches fullscreen is still passed on to the game as input.
    EXPECT_TRUE(world.input().GetKeyDown(Key::F11));
    // Whatever size the window now has, its centre is the frame's centre.
    auto [ww, wh] = display.windowSize();
    PushMouse(SDL_MOUSEMOTION, ww / 2, wh / 2);
    world.Step();
    world.Step();
    EXPECT_NEAR(world.input().mousePosition().x, 640, 2);
    EXPECT_NEAR(world.input().mousePosition().y, 360, 2);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // One step is enough here: the request is noted when the event is pumped, not read as input by
    // the next frame.
    world.Step();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(WindowTest, TheFullscreenKeyTwiceComesBackToTheWindowsSize) {
    Display display(
        world,
        DisplayOptions{.window = true, .windowWidth = 1280, .windowHeight = 720, .fullscreenKey = Key::F11});
    if (!display.hasWindow()) {
        ASSERT_FALSE(OnAnXServer()) << "the X server gave no window";
        GTEST_SKIP() << "no video driver";
    }
    world.Step();
    // Read after a frame has run, and used as the size that both rounds must return to.
    const auto windowed = display.windowSize();
    // The second round shows that coming back once has not spoilt the size to return to.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PushKey(SDLK_F11);
        // More frames than input needs, because a window system such as X11 answers a change of
        // size later, through events of its own.
        world.StepFrames(10);
        EXPECT_TRUE(display.fullscreen());
        PushKey(SDLK_F11);
        world.StepFrames(10);
        EXPECT_FALSE(display.fullscreen());
        EXPECT_EQ(display.windowSize(), windowed) << "back to the window's size";
    }
}

// Hears the application's pause changes.
class PauseListener : public Component {
    ENGINE_COMPONENT(PauseListener)
  public:
    // Keeps each call in order, so a repeated pause or resume shows up and not just a wrong final
    // state.
    std::vector<bool> heard;

  protected:
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST_F(WindowTest, LeavingAndComingBackPauseAndResumeTheApplication) {
    Display display(world, DisplayOptions{.window = true, .windowWidth = 640, .windowHeight = 360});
    if (!display.hasWindow()) {
        ASSERT_FALSE(OnAnXServer()) << "the X server gave no window";
        GTEST_SKIP() << "no video driver";
    }
    auto* listener = world.CreateObject("Listener")->AddComponent<PauseListener>();
    world.StepFrames(2);
    listener->heard.clear();  // whatever the window did while it opened
    // The SDL_APP_* types carry no window event; for them the default 0 leaves the zeroed event as
    // it was.
    auto push = [](Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    };
    struct Case {
        const char* name;
        std::function<void()> leave;
        std::function<void()> comeBack;
    };
    const Case cases[] = {
        {"minimise and restore", [&] { push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED); },
         [&] { push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED); }},
        {"hide and show", [&] { push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN); },
         [&] { push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN); }},
        {"focus lost and gained", [&] { push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST); },
         [&] { push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED); }},
        {"background and foreground", [&] { push(SDL_APP_DIDENTERBACKGROUND); },
         [&] { push(SDL_APP_DIDENTERFOREGROUND); }},
        {"a minimise that also loses focus and hides",
         [&] {
             // Three signs of leaving arrive in one pump and must be heard as a single pause.
             push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
             push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
             push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN);
         },
         [&] {
             // The signs of return come in another order than those of leaving, and must still
             // give one resume.
             push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN);
             push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
             push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener->heard.clear();
        c.leave();
        world.Step();  // pumped at the end of this frame
        EXPECT_TRUE(world.applicationPaused());
        c.comeBack();
        world.Step();
        EXPECT_FALSE(world.applicationPaused());
        // Exactly one pause and one resume, so neither several events at once nor a later case may
        // add a call.
        EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
    }
}

TEST_F(WindowTest, AnUnchangedFrameIsNotShownAgainUntilTheWindowAsks) {
    Display display(world, DisplayOptions{.window = true, .windowWidth = 640, .windowHeight = 360});
    if (!display.hasWindow()) {
        ASSERT_FALSE(OnAnXServer()) << "the X server gave no window";
        GTEST_SKIP() << "no video driver";
    }
    world.StepFrames(5);  // the window's own first events ask for a showing or two
    // Later counts are taken relative to this one, since how often a window asks to be shown while
    // opening depends on the driver.
    const std::uint64_t settled = display.framesPresented();
    EXPECT_GE(settled, 1u);
    world.StepFrames(5);
    EXPECT_EQ(display.framesPresented(), settled);
    display.clearColor = Color{0.5f, 0, 0, 1};  // the frame changes
    world.StepFrames(3);
    // Three frames ran but only the first differed from the one before it, so the count rises by
    // one.
    EXPECT_EQ(display.framesPresented(), settled + 1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    world.StepFrames(3);  // pumped at the end of the first, shown in the second
    EXPECT_EQ(display.framesPresented(), settled + 2);
    // All 5 + 5 + 3 + 3 steps drew a frame; what is saved on an unchanged one is the showing, not
    // the drawing.
    EXPECT_EQ(display.framesDrawn(), 16u);
}

// Whether any OpenGL library is mapped into this process.
bool OpenGlLoaded() {
    // Linux lists a process's mapped files here. Where the list cannot be opened, the loop does
    // not run and the answer is false.
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    bool found = false;
    char line[512];
    while (maps && std::fgets(line, sizeof line, maps)) {
        // Substrings, so relatives such as libGLX match as well. The last two stand for Mesa's
        // drivers and the compiler library that they may bring in.
        found = found || std::strstr(line, "libGL") || std::strstr(line, "libEGL") ||
                std::strstr(line, "_dri.so") || std::strstr(line, "libLLVM");
    }
    if (maps) {
        std::fclose(maps);
    }
    return found;
}

// Without a GPU (as on SDL's dummy driver and under Xvfb) no OpenGL is loaded to find that out, and
// SDL_RENDER_DRIVER is followed and named in the log for what it is.
TEST_F(WindowTest, TheRendererIsChosenWithoutLoadingOpenGlWhereNoGpuDrawsAndAsSdlRenderDriverSays) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    // On Linux a graphics driver puts its devices under /dev/dri, so its absence is taken to mean
    // that there is no GPU.
    if (!driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "x11") != 0) ||
        std::filesystem::exists("/dev/dri")) {
        GTEST_SKIP() << "for a machine without a GPU";
    }
    struct Case {
        const char* renderDriver;  // nullptr: not set
        const char* logged;
    };
    // The first text stops after the colon because the reason given there is left open; the other
    // two must name the variable's value.
    const Case cases[] = {
        {nullptr, "Display: window renderer software: "},
        {"software", "Display: window renderer software: SDL_RENDER_DRIVER=software"},
        {"no-such-renderer",
         "Display: window renderer software: SDL_RENDER_DRIVER=no-such-renderer is not a render "
         "driver here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderDriver ? c.renderDriver : "(not set)");
        if (c.renderDriver) {
            setenv("SDL_RENDER_DRIVER", c.renderDriver, 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
        // Cleared for each case, so a line logged for the previous renderer cannot satisfy this
        // one.
        log.Clear();
        {
            World w;
            Display display(w, DisplayOptions{.window = true, .windowWidth = 640, .windowHeight = 360});
            ASSERT_TRUE(display.hasWindow());
            w.StepFrames(2);
            EXPECT_GE(display.framesPresented(), 1u);
        }
        EXPECT_TRUE(log.Contains(c.logged))
            << "logged: " << (log.entries().empty() ? "" : log.entries().front().message);
        EXPECT_FALSE(log.Contains("GPU (")) << "no GPU was asked for its name";
        // Looks at the whole process, so a library that an earlier test left mapped would count
        // too.
        EXPECT_FALSE(OpenGlLoaded());
    }
    unsetenv("SDL_RENDER_DRIVER");
}

// The window is shown only where the frame changed; what it holds must stay the whole frame as shown.
TEST_F(WindowTest, AWindowShownInPartsHoldsTheFrameAsShownWhole) {
    Display display(world, DisplayOptions{.window = true, .windowWidth = 1280, .windowHeight = 720});
    if (!display.hasWindow()) {
        ASSERT_FALSE(OnAnXServer()) << "the X server gave no window";
        GTEST_SKIP() << "no video driver";
    }
    SDL_Window* window = nullptr;  // the only window open
    // SDL numbers its windows upwards, so earlier tests may have used up the first ids. An id
    // without a window gives null and the search goes on.
    for (Uint32 id = 1; id < 1000 && !window; ++id) {
        window = SDL_GetWindowFromID(id);
    }
    ASSERT_NE(window, nullptr);
    auto picture = [&](const char* name, int w, int h, Color32 c) {
        auto texture = std::make_shared<Texture2D>(w, h);
        // Red grows with x and blue with y, wrapping past 255 (10 + 250 is stored as 4), so a part
        // copied to the wrong place differs from what belongs there.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                texture->SetPixel32(
                    x, y, {static_cast<std::uint8_t>(c.r + x), c.g, static_cast<std::uint8_t>(c.b + y), c.a});
            }
        }
        // Pixels set on a texture are not drawn until they are applied.
        texture->Apply();
        GameObject* o = world.CreateObject(name);
        auto* widget = o->AddComponent<UITexture>();
        widget->SetTexture(texture);
        widget->width = w;
        widget->height = h;
        return widget;
    };
    picture("back", 1280, 720, {10, 60, 90, 255});
    UITexture* mover = picture("mover", 80, 50, {100, 200, 0, 255});
    UITexture* fader = picture("fader", 200, 120, {0, 0, 200, 180});
    mover->depth = fader->depth = 1;
    SDL_Surface* expected = nullptr;
    std::uint64_t shown = 0;
    for (int f = 0; f < 20; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        // Moves 23.5 a frame, so every other position falls on half a pixel (-400, then -376.5).
        // The picture is 80 wide, so its old and new places overlap, and both have to be brought
        // up to date.
        mover->transform().localPosition = {-400.0f + f * 23.5f, 100, 0};
        // Alpha changes only going into and out of every fifth frame, such as 5 and 6. In between
        // the mover alone changes, and the fader's place must keep what was shown earlier.
        fader->SetAlpha(f % 5 == 0 ? 0.3f : 0.8f);
        world.Step();
        EXPECT_GT(display.framesPresented(), shown) << "every frame changes";
        shown = display.framesPresented();
        // Asked for again each frame, because SDL may replace a window's surface, for instance
        // after a resize.
        SDL_Surface* window_surface = SDL_GetWindowSurface(window);
        ASSERT_NE(window_surface, nullptr);
        // Made once, in the window's own pixel format, so that the two can be compared as raw
        // bytes.
        if (!expected) {
            expected = SDL_CreateRGBSurfaceWithFormat(0, window_surface->w, window_surface->h, 32,
                                                      window_surface->format->format);
        }
        display.PresentInto(expected);
        bool same = true;
        for (int y = 0; y < expected->h && same; ++y) {
            // Goes row by row because the two pitches may differ, and leaves out any padding after
            // the last pixel. It stops at the first row that differs.
            same = std::memcmp(static_cast<const Uint8*>(window_surface->pixels) + y * window_surface->pitch,
                               static_cast<const Uint8*>(expected->pixels) + y * expected->pitch,
                               static_cast<std::size_t>(expected->w) * 4) == 0;
        }
        ASSERT_TRUE(same);
    }
    // Only for layouts that WindowCopy can write; in others the changed parts have to take another
    // way and may be counted.
    if (WindowCopy::Handles(SDL_GetWindowSurface(window)->format->format)) {
        EXPECT_EQ(display.partsConverted(), 0u) << "every changed part was written straight into the window";
    }
    SDL_FreeSurface(expected);
}

// A loop asleep after a still frame wakes for input, and the frame after sees it; on a driver without events
// to wait for, the wait is a plain sleep.
TEST_F(WindowTest, WaitingForInputEndsWhenInputArrivesAndTheNextFrameSeesIt) {
    Display display(world, DisplayOptions{.window = true, .windowWidth = 1280, .windowHeight = 720});
    if (!display.hasWindow()) {
        GTEST_SKIP() << "no video driver";
    }
    world.Step();
    // Asks SDL which driver is running rather than reading the environment, which may name none.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "dummy" || driver == "offscreen") {
        EXPECT_FALSE(display.canWaitForInput());
        // Queued to show that on these drivers even waiting input does not end the sleep early or
        // turn the result true.
        PushMouse(SDL_MOUSEBUTTONDOWN, 640, 180);
        EXPECT_FALSE(
            display.WaitForInputUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(5)));
        return;
    }
    ASSERT_TRUE(display.canWaitForInput());
    PushMouse(SDL_MOUSEBUTTONDOWN, 640, 180);
    // Far later than any machine takes to see a queued event: only a wait that missed it returns false.
    EXPECT_TRUE(display.WaitForInputUntil(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
    // A single step, where a plain push needs two: the wait has already taken the press in, so
    // this frame sees it.
    world.Step();
    EXPECT_TRUE(world.input().GetMouseButtonDown(0)) << "taken in before the frame, not at its end";
}

TEST_F(WindowTest, AWindowThatCannotOpenLeavesAHeadlessDisplay) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied into a string, because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    const std::optional<std::string> saved = driver ? std::optional<std::string>(driver) : std::nullopt;
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    {
        Display display(world, DisplayOptions{.window = true, .fullscreen = true, .fullscreenKey = Key::F11});
        EXPECT_FALSE(display.hasWindow());
        EXPECT_TRUE(log.Contains("running headless", LogLevel::Error));
        display.clearColor = Color{0, 0, 1, 1};
        // A frame is still drawn without a window, and its pixels can be read back; only the
        // showing falls away.
        world.Step();
        EXPECT_EQ(display.framesDrawn(), 1u);
        EXPECT_EQ(display.FramePixel(10, 10), (Color32{0, 0, 255, 255}));
        EXPECT_EQ(display.framesPresented(), 0u);
        EXPECT_EQ(display.windowSize(), (std::pair<int, int>{0, 0}));
        display.SetFullscreen(true);
        EXPECT_FALSE(display.fullscreen()) << "no window to fill the screen with";
    }
    // Checked after the block, so that a report made while the display closes would be caught too.
    EXPECT_FALSE(log.Contains("frames drawn")) << "only a window reports its frames";
    // An empty optional means the variable was not set, so it is removed again rather than set to
    // an empty text. Later tests need the driver they were started with.
    if (saved) {
        setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}

// A size no screen has, asked for on a resize or at opening, becomes one SDL can back with a surface.
TEST_F(WindowTest, AbsurdSizesAreKeptWithinWhatAWindowCanBe) {
    // Each side is limited by itself and the proportions are not kept: 40000 by 1 becomes kMaxSide
    // by 1, and 0 and -5 both rise to 1.
    const struct {
        const char* name;
        int width, height;
        std::pair<int, int> kept;
    } cases[] = {
        {"huge", 32767, 32767, {SdlWindow::kMaxSide, SdlWindow::kMaxSide}},
        {"huge and thin", 40000, 1, {SdlWindow::kMaxSide, 1}},
        {"none", 0, -5, {1, 1}},
    };
    {
        // Lives in a block of its own, so that this window is closed before the second half opens
        // others.
        Display display(world, DisplayOptions{.window = true, .windowWidth = 640, .windowHeight = 360});
        if (!display.hasWindow()) {
            ASSERT_FALSE(OnAnXServer()) << "the X server gave no window";
            GTEST_SKIP() << "no video driver";
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            display.SetWindowSize(c.width, c.height);
            // Frames are run at the new size, so drawing and showing have to cope with it before
            // the size is read.
            world.StepFrames(2);
            EXPECT_EQ(display.windowSize(), c.kept);
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("opened ") + c.name);
        Display display(world,
                        DisplayOptions{.window = true, .windowWidth = c.width, .windowHeight = c.height});
        // Fails rather than skips: a window has already opened above, so if none opens here the
        // size asked for is to blame.
        ASSERT_TRUE(display.hasWindow());
        world.StepFrames(2);
        EXPECT_EQ(display.windowSize(), c.kept);
    }
}

}  // namespace
}  // namespace platform_test
