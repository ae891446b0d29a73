#include "engine/render/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/FrameRenderer.h"

namespace engine {
namespace {

// The GL renderer's name for the context current now ("" without GL).
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time, so the program needs no link to a GL library; the lookup gives null
    // where there is none.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool IsSoftwareGl(const std::string& glRenderer) {
    // Searched for anywhere in the name, since drivers add details around these words.
    for (const char* mark : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (glRenderer.find(mark) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// SDL's name of its software renderer.
constexpr const char* kSoftwareRenderer = "software";

// SDL's index of the render driver called `name`, -1 when there is none.
int RenderDriverIndex(const std::string& name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && name == info.name) {
            return i;
        }
    }
    return -1;
}

// Why no GPU can draw for this window, judged without loading any OpenGL: a video driver without one, Mesa
// told to draw in software, or no GPU render node. Empty when a GPU may be there.
std::string NoGpuReason() {
    const char* video = SDL_GetCurrentVideoDriver();
    const std::string driver = video ? video : "";
    if (driver == "dummy" || driver == "offscreen" || driver == "evdev") {
        return "the " + driver + " video driver has no GPU";
    }
    const char* software = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software && *software && std::string(software) != "0") {
        return "LIBGL_ALWAYS_SOFTWARE is set";
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return "";
        }
    }
    return "no GPU render node in /dev/dri";
}

// SDL's software renderer straight into the window's own surface, not a surface that SDL backs by a
// texture of another (OpenGL) renderer.
SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, RenderDriverIndex(kSoftwareRenderer), SDL_RENDERER_SOFTWARE);
}

// The window's renderer: the one SDL_RENDER_DRIVER names, if it does; else SDL's accelerated one where a
// GPU draws; SDL's software renderer on the window's own surface where none can (OpenGL running on the CPU
// costs a multiple of it for the same picture), decided before any OpenGL is loaded where that can be told.
// No vsync: the application paces its own frames. Logged, with the reason.
SDL_Renderer* ChooseWindowRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = nullptr;
    std::string why;
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const std::string asked = hint ? hint : "";
    if (!asked.empty()) {
        const int index = RenderDriverIndex(asked);
        if (asked == kSoftwareRenderer) {
            renderer = SoftwareRenderer(window);
        } else if (index >= 0) {
            renderer = SDL_CreateRenderer(window, index, 0);
        }
        why = "SDL_RENDER_DRIVER=" + asked +
              (renderer    ? ""
               : index < 0 ? " is not a render driver here"
                           : std::string(" failed: ") + SDL_GetError());
    }
    if (!renderer) {
        const std::string noGpu = NoGpuReason();
        if (noGpu.empty()) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            std::string reason = "a GPU";
            if (renderer) {
                SDL_RendererInfo info{};
                SDL_GetRendererInfo(renderer, &info);
                const std::string name = info.name ? info.name : "";
                const std::string gl = name.rfind("opengl", 0) == 0 ? GlRendererName() : "";
                if (IsSoftwareGl(gl)) {
                    SDL_DestroyRenderer(renderer);
                    renderer = nullptr;
                    reason = "OpenGL runs in software (" + gl + ")";
                } else if (!gl.empty()) {
                    reason += " (" + gl + ")";
                }
            } else {
                reason = std::string("no accelerated renderer (") + SDL_GetError() + ")";
            }
            why += (why.empty() ? "" : "; ") + reason;
        } else {
            why += (why.empty() ? "" : "; ") + noGpu;
        }
    }
    if (!renderer) {
        renderer = SoftwareRenderer(window);
    }
    if (renderer) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        Log::Info(std::string("Display: window renderer ") + (info.name ? info.name : "?") + ": " + why);
    }
    return renderer;
}

// The three ranges rely on Key listing its letters, digits and function keys in the same unbroken
// order as SDL: SDLK_c is 2 past SDLK_a and so becomes Key::A + 2. A key without a counterpart
// gives nullopt, and PumpEvents drops it.
std::optional<Key> KeyFor(SDL_Keycode sym) {
    auto offset = [](Key first, SDL_Keycode distance) {
        return static_cast<Key>(static_cast<int>(first) + static_cast<int>(distance));
    };
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return offset(Key::A, sym - SDLK_a);
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return offset(Key::Digit0, sym - SDLK_0);
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return offset(Key::F1, sym - SDLK_F1);
    }
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

// Whether a window event takes the game away from the player (true) or brings it back (false).
std::optional<bool> AwayFromThePlayer(Uint8 windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return false;
        // Moves, resizes and the like say nothing about the player, so the pause state stays as it
        // is.
        default:
            return std::nullopt;
    }
}

// Whether a window manager draws a frame around the window.
bool Framed(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    return SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
           (top > 0 || left > 0 || bottom > 0 || right > 0);
}

int WindowSide(int side) {
    return std::clamp(side, 1, SdlWindow::kMaxSide);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(World& world, const FrameRenderer& frame,
                                           const WindowOptions& options) {
    if (!SC_CHECK_LINE(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0, LogLevel::Error,
                       std::string("Display: no video (") + SDL_GetError() + "); running headless")) {
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow(world, frame, options.fullscreenKey));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  WindowSide(options.width), WindowSide(options.height), flags);
    if (w->window_) {
        w->renderer_ = ChooseWindowRenderer(w->window_);
    }
    if (w->renderer_) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(w->renderer_, &info);
        w->intoWindowSurface_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        w->frameTexture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STREAMING, frame.width(), frame.height());
    }
    if (!SC_CHECK_LINE(w->window_ && w->renderer_ && w->frameTexture_, LogLevel::Error,
                       std::string("Display: no window (") + SDL_GetError() + "); running headless")) {
        return nullptr;
    }
    if (options.fullscreen) {
        w->SetFullscreen(true);
    }
    return w;
}

SdlWindow::SdlWindow(World& world, const FrameRenderer& frame, std::optional<Key> fullscreenKey)
    : world_(world), frame_(frame), fullscreenKey_(fullscreenKey) {}

// Goes against the order of creation: the renderer owns its textures and draws to the window, so
// each is destroyed before what it depends on. The last call balances the SDL_InitSubSystem in
// Open.
SdlWindow::~SdlWindow() {
    if (frameTexture_) {
        SDL_DestroyTexture(frameTexture_);
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::Present() {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const bool sameOutput = !needsPresent_ && ow == presentedWidth_ && oh == presentedHeight_;
    const std::optional<PixelRect> changed = frame_.ChangedSince(presentedFrame_);
    if (sameOutput && changed && (changed->w <= 0 || changed->h <= 0)) {
        return;
    }
    // A GPU renderer's back buffer holds nothing of the frames shown before: it gets the whole frame.
    const std::optional<PixelRect> shown =
        sameOutput && changed && intoWindowSurface_
            ? frame_.PresentPart(renderer_, frameTexture_, *changed, ow, oh, SDL_GetWindowSurface(window_))
            : std::nullopt;
    if (shown) {
        const SDL_Rect rect{shown->x, shown->y, shown->w, shown->h};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    } else {
        frame_.Present(renderer_, frameTexture_, ow, oh);
    }
    presentedFrame_ = frame_.framesDrawn();
    presentedWidth_ = ow;
    presentedHeight_ = oh;
    needsPresent_ = false;
    ++framesPresented_;
}

int SdlWindow::FingerSlot(std::int64_t fingerId, bool down) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) {
        return it->second;
    }
    if (!down) {
        return -1;
    }
    std::set<int> taken;
    for (const auto& entry : fingers_) {
        taken.insert(entry.second);
    }
    // The lowest free number is taken: with fingers 0 and 1 down, lifting 0 and touching again
    // gives 0 to the new finger, while the other keeps 1.
    int slot = 0;
    while (taken.count(slot)) {
        ++slot;
    }
    fingers_.emplace(fingerId, slot);
    return slot;
}

// Through the drawable size on high-DPI screens.
Vec2 SdlWindow::ToFrame(float x, float y) const {
    // SDL reports positions in screen points, but the letterbox is worked out in output pixels.
    // With a 640x360 window and a 1280x720 output both scales are 2, so point (100, 50) becomes
    // pixel (200, 100) before OutputToFrame maps it into the frame. A window side of 0 gives scale
    // 1 instead of a division by zero.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float sx = ww > 0 ? static_cast<float>(ow) / ww : 1.0f;
    float sy = wh > 0 ? static_cast<float>(oh) / wh : 1.0f;
    return FrameRenderer::OutputToFrame({x * sx, y * sy}, ow, oh, frame_.width(), frame_.height());
}

void SdlWindow::SetApplicationPaused(bool paused) {
    if (world_.applicationPaused() != paused) {
        world_.SetApplicationPaused(paused);
    }
}

bool SdlWindow::canWaitForEvents() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without events of their own, SDL waits on these by polling every millisecond.
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

bool SdlWindow::WaitForEvents(int milliseconds) {
    return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
}

void SdlWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world_.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                needsPresent_ = true;  // exposed, resized, restored: show the frame again
                if (std::optional<bool> away = AwayFromThePlayer(e.window.event)) {
                    SetApplicationPaused(*away);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                SetApplicationPaused(true);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                SetApplicationPaused(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vec2 p = ToFrame(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    InputEvent event{e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                                   : InputEvent::Type::PointerUp,
                                     p};
                    event.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
                    world_.input().Queue(event);
                }
                break;
            case SDL_MOUSEMOTION: {
                Vec2 p = ToFrame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                world_.input().Queue({InputEvent::Type::PointerMove, p});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 1, wh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                Vec2 p = ToFrame(e.tfinger.x * ww, e.tfinger.y * wh);
                InputEvent::Type type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                                        : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                                 : InputEvent::Type::TouchMove;
                int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) {
                    break;  // a finger never seen going down
                }
                world_.input().Queue({type, p, slot});
                if (e.type == SDL_FINGERUP) {
                    fingers_.erase(e.tfinger.fingerId);
                }
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) {
                    break;
                }
                if (auto key = KeyFor(e.key.keysym.sym)) {
                    if (key == fullscreenKey_) {
                        SetFullscreen(!fullscreen_);
                    }
                    world_.input().Queue({InputEvent::Type::KeyDown, {}, 0, *key});
                }
                break;
            default:
                break;
        }
    }
}

std::pair<int, int> SdlWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void SdlWindow::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, WindowSide(width), WindowSide(height));
}

void SdlWindow::SetFullscreen(bool fullscreen) {
    const bool entering = fullscreen && !fullscreen_;
    const bool leaving = fullscreen_ && !fullscreen;
    // A window manager that frames the window answers a fullscreen request and gives the window its place
    // back after it (moving it here would shift it by the frame). Without one nothing answers, yet SDL takes
    // the window for the screen's size all the same and the frame would be drawn cropped: the window is
    // made to cover its screen, and given its place and size back, here.
    const bool byHand = !Framed(window_);
    if (entering) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_Rect screen{};
        if (byHand && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        }
    }
    fullscreen_ = fullscreen;
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (leaving && windowedWidth_ > 0 && windowedHeight_ > 0) {
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        if (byHand) {
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        }
    }
    needsPresent_ = true;
}

}  // namespace engine
