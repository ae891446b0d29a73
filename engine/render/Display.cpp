#include "engine/render/Display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TriggerSystem.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {
namespace {

Display* g_current = nullptr;

Uint8 Byte(float v) {
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}

struct Collected {
    DrawKey key;
    std::size_t order;
    const Drawable* drawable;
};

void Collect(const GameObject* object, std::vector<Collected>& out, std::vector<const Camera*>& cameras) {
    if (!object->activeSelf() || object->isDestroyPending()) {
        return;
    }
    for (const auto& c : object->components()) {
        if (!c->enabled()) {
            continue;
        }
        if (auto* d = dynamic_cast<Drawable*>(c.get())) {
            d->PrepareDraw();
            out.push_back({d->drawKey(), out.size(), d});
        } else if (auto* cam = dynamic_cast<const Camera*>(c.get())) {
            cameras.push_back(cam);
        }
    }
    for (const auto& child : object->children()) {
        Collect(child.get(), out, cameras);
    }
}

// The GL renderer's name for the context current now ("" without GL).
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool IsSoftwareGl(const std::string& glRenderer) {
    for (const char* mark : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (glRenderer.find(mark) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The window's renderer: SDL's accelerated one where there is a hardware GPU; where the only OpenGL runs
// on the CPU, SDL's software renderer straight into the window's own surface, which costs a fraction of
// the software GL path for the same picture. No vsync: the application paces its own frames. Logged.
SDL_Renderer* ChooseWindowRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    std::string why = "a hardware GPU";
    if (renderer) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        const std::string name = info.name ? info.name : "";
        const std::string gl = name.rfind("opengl", 0) == 0 ? GlRendererName() : "";
        if (IsSoftwareGl(gl)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            why = "OpenGL runs in software (" + gl + ")";
        } else if (!gl.empty()) {
            why += " (" + gl + ")";
        }
    } else {
        why = std::string("no accelerated renderer (") + SDL_GetError() + ")";
    }
    if (!renderer) {
        // The window surface itself, not one backed by a software GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        Log::Info(std::string("Display: window renderer ") + (info.name ? info.name : "?") + ": " + why);
    }
    return renderer;
}

// Maps a window (point) position to the frame, through the drawable size on high-DPI screens.
Vec2 WindowPointToFrame(SDL_Window* window, SDL_Renderer* renderer, float x, float y) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    float sx = ww > 0 ? static_cast<float>(ow) / ww : 1.0f;
    float sy = wh > 0 ? static_cast<float>(oh) / wh : 1.0f;
    return Display::OutputToFrame({x * sx, y * sy}, ow, oh, Screen::kWidth, Screen::kHeight);
}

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

}  // namespace

struct Display::Impl {
    World& world;
    DisplayOptions options;
    SDL_Surface* frame = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> cache;
    SDL_Window* window = nullptr;
    SDL_Renderer* windowRenderer = nullptr;
    SDL_Texture* windowFrame = nullptr;
    bool fullscreen = false;
    bool videoInitialised = false;
    std::uint64_t framesDrawn = 0;
    std::uint64_t genericBlits = 0;
    // The frame last shown in the window and its output size: an unchanged frame is not presented again.
    std::vector<std::uint8_t> presented;
    int presentedWidth = 0, presentedHeight = 0;
    bool windowNeedsPresent = true;
    std::uint64_t framesPresented = 0;
    UIEventSystem events;
    TriggerSystem triggers;
    Display* previous = nullptr;
    // SDL finger ids are arbitrary numbers; the game sees small ones (0, 1, ...) as on a phone.
    std::map<SDL_FingerID, int> fingers;

    int FingerSlot(SDL_FingerID id, bool down) {
        if (auto it = fingers.find(id); it != fingers.end()) {
            return it->second;
        }
        if (!down) {
            return -1;
        }
        std::set<int> taken;
        for (const auto& entry : fingers) {
            taken.insert(entry.second);
        }
        int slot = 0;
        while (taken.count(slot)) {
            ++slot;
        }
        fingers.emplace(id, slot);
        return slot;
    }

    explicit Impl(World& w, DisplayOptions o) : world(w), options(std::move(o)) {}

    void OpenWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("Display: no video (") + SDL_GetError() + "); running headless");
            return;
        }
        videoInitialised = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.windowWidth, options.windowHeight, flags);
        if (window) {
            windowRenderer = ChooseWindowRenderer(window);
        }
        if (windowRenderer) {
            windowFrame = SDL_CreateTexture(windowRenderer, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_STREAMING, frame->w, frame->h);
        }
        if (!window || !windowRenderer || !windowFrame) {
            Log::Error(std::string("Display: no window (") + SDL_GetError() + "); running headless");
            CloseWindow();
            return;
        }
        if (options.fullscreen) {
            SetFullscreen(true);
        }
    }

    void CloseWindow() {
        if (windowFrame) {
            SDL_DestroyTexture(windowFrame);
        }
        if (windowRenderer) {
            SDL_DestroyRenderer(windowRenderer);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        windowFrame = nullptr;
        windowRenderer = nullptr;
        window = nullptr;
    }

    void SetFullscreen(bool on) {
        fullscreen = on;
        if (window) {
            SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
    }

    void Draw() {
        std::vector<Collected> items;
        std::vector<const Camera*> cameras;
        for (const auto& root : world.roots()) {
            Collect(root.get(), items, cameras);
        }
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        std::stable_sort(items.begin(), items.end(), [](const Collected& a, const Collected& b) {
            return a.key < b.key || (!(b.key < a.key) && a.order < b.order);
        });
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, Byte(clearColor().r), Byte(clearColor().g), Byte(clearColor().b),
                               255);
        SDL_RenderClear(renderer);
        DrawContext context(renderer, frame, *cache, cameras);
        for (const Collected& item : items) {
            item.drawable->Draw(context);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderFlush(renderer);
        genericBlits += context.genericBlits();
        cache->Prune();
        ++framesDrawn;
    }

    Color clearColor() const { return owner->clearColor; }
    Display* owner = nullptr;

    void Present(SDL_Renderer* r, SDL_Texture* frameTexture, int outW, int outH) const {
        SDL_UpdateTexture(frameTexture, nullptr, frame->pixels, frame->pitch);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderClear(r);
        Rect box = LetterboxRect(outW, outH, frame->w, frame->h);
        SDL_FRect dst{box.x, box.y, box.width, box.height};
        SDL_RenderCopyF(r, frameTexture, nullptr, &dst);
        SDL_RenderPresent(r);
    }

    // Whether a window event takes the game away from the player (true) or brings it back (false).
    static std::optional<bool> AwayFromThePlayer(Uint8 windowEvent) {
        switch (windowEvent) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                return true;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                return false;
            default:
                return std::nullopt;
        }
    }

    // One minimise brings several of these events; the components hear only the changes.
    void SetApplicationPaused(bool paused) {
        if (world.applicationPaused() != paused) {
            world.SetApplicationPaused(paused);
        }
    }

    void PumpEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    world.RequestQuit();
                    break;
                case SDL_WINDOWEVENT:
                    windowNeedsPresent = true;  // exposed, resized, restored: show the frame again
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
                        Vec2 p = WindowPointToFrame(window, windowRenderer, static_cast<float>(e.button.x),
                                                    static_cast<float>(e.button.y));
                        world.input().Queue({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                                           : InputEvent::Type::PointerUp,
                                             p});
                    }
                    break;
                case SDL_MOUSEMOTION: {
                    Vec2 p = WindowPointToFrame(window, windowRenderer, static_cast<float>(e.motion.x),
                                                static_cast<float>(e.motion.y));
                    world.input().Queue({InputEvent::Type::PointerMove, p});
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    int ww = 1, wh = 1;
                    SDL_GetWindowSize(window, &ww, &wh);
                    Vec2 p = WindowPointToFrame(window, windowRenderer, e.tfinger.x * ww, e.tfinger.y * wh);
                    InputEvent::Type type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                                            : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                                     : InputEvent::Type::TouchMove;
                    int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                    if (slot < 0) {
                        break;  // a finger never seen going down
                    }
                    world.input().Queue({type, p, slot});
                    if (e.type == SDL_FINGERUP) {
                        fingers.erase(e.tfinger.fingerId);
                    }
                    break;
                }
                case SDL_KEYDOWN:
                    if (e.key.repeat) {
                        break;
                    }
                    if (auto key = KeyFor(e.key.keysym.sym)) {
                        if (key == options.fullscreenKey) {
                            SetFullscreen(!fullscreen);
                        }
                        world.input().Queue({InputEvent::Type::KeyDown, {}, 0, *key});
                    }
                    break;
                default:
                    break;
            }
        }
    }
};

Display::Display(World& world, DisplayOptions options)
    : impl_(std::make_unique<Impl>(world, std::move(options))) {
    impl_->owner = this;
    impl_->frame =
        SDL_CreateRGBSurfaceWithFormat(0, Screen::kWidth, Screen::kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    impl_->renderer = impl_->frame ? SDL_CreateSoftwareRenderer(impl_->frame) : nullptr;
    if (!impl_->renderer) {
        Log::Error(std::string("Display: cannot create the frame: ") + SDL_GetError());
    } else {
        SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
        impl_->cache = std::make_unique<TextureCache>(impl_->renderer);
        if (impl_->options.window) {
            impl_->OpenWindow();
        }
    }
    impl_->previous = g_current;
    g_current = this;
    world.AddFrameListener(this);
}

Display::~Display() {
    if (impl_->window) {
        Log::Info("Display: " + std::to_string(impl_->framesDrawn) + " frames drawn, " +
                  std::to_string(impl_->framesPresented) + " shown in the window");
    }
    impl_->world.RemoveFrameListener(this);
    if (g_current == this) {
        g_current = impl_->previous;
    }
    impl_->CloseWindow();
    impl_->cache.reset();
    if (impl_->renderer) {
        SDL_DestroyRenderer(impl_->renderer);
    }
    if (impl_->frame) {
        SDL_FreeSurface(impl_->frame);
    }
    if (impl_->videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

Display* Display::Current() {
    return g_current;
}

int Display::frameWidth() const {
    return impl_->frame ? impl_->frame->w : Screen::kWidth;
}

int Display::frameHeight() const {
    return impl_->frame ? impl_->frame->h : Screen::kHeight;
}

bool Display::hasWindow() const {
    return impl_->window != nullptr;
}

void Display::RenderFrame() {
    if (impl_->renderer) {
        impl_->Draw();
    }
}

std::uint64_t Display::framesDrawn() const {
    return impl_->framesDrawn;
}

std::uint64_t Display::genericBlits() const {
    return impl_->genericBlits;
}

std::uint64_t Display::framesPresented() const {
    return impl_->framesPresented;
}

std::size_t Display::uploadedTextureCount() const {
    return impl_->cache ? impl_->cache->size() : 0;
}

void Display::ReadFrame(Rect source, Texture2D& dest, int destX, int destY) const {
    SDL_Surface* f = impl_->frame;
    if (!f || !std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height)) {
        return;
    }
    // Work in 64 bits and clip before copying, so that any rectangle is safe and costs only what overlaps.
    auto toInt = [](float v) { return static_cast<std::int64_t>(std::clamp(v, -1e9f, 1e9f)); };
    std::int64_t sx = toInt(std::floor(source.x)), sy = toInt(std::floor(source.y));
    std::int64_t w = toInt(std::round(source.width)), h = toInt(std::round(source.height));
    std::int64_t dx = destX, dy = destY, dw = dest.width(), dh = dest.height();
    std::int64_t c0 = std::max<std::int64_t>({0, -sx, -dx});
    std::int64_t c1 = std::min<std::int64_t>({w, f->w - sx, dw - dx});
    std::int64_t r0 = std::max<std::int64_t>({0, -sy, -dy});
    std::int64_t r1 = std::min<std::int64_t>({h, f->h - sy, dh - dy});
    if (c1 <= c0 || r1 <= r0) {
        return;
    }
    const auto* src = static_cast<const std::uint8_t*>(f->pixels);
    auto& out = dest.pixels();
    auto span = static_cast<std::size_t>(c1 - c0) * 4;
    for (std::int64_t row = r0; row < r1; ++row) {
        std::int64_t fy = sy + row, ty = dy + row;  // both bottom-up
        const std::uint8_t* line =
            src + static_cast<std::size_t>(f->h - 1 - fy) * static_cast<std::size_t>(f->pitch);
        std::memcpy(out.data() + static_cast<std::size_t>((dx + c0) + ty * dw) * 4,
                    line + static_cast<std::size_t>(sx + c0) * 4, span);
    }
}

Color32 Display::FramePixel(int x, int y) const {
    SDL_Surface* f = impl_->frame;
    if (!f || x < 0 || y < 0 || x >= f->w || y >= f->h) {
        return {};
    }
    const auto* p = static_cast<const std::uint8_t*>(f->pixels) +
                    static_cast<std::size_t>(f->h - 1 - y) * static_cast<std::size_t>(f->pitch) +
                    static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TexturePtr Display::CaptureFrame() const {
    auto texture = std::make_shared<Texture2D>(frameWidth(), frameHeight());
    ReadFrame({0, 0, static_cast<float>(frameWidth()), static_cast<float>(frameHeight())}, *texture, 0, 0);
    texture->Apply();
    return texture;
}

bool Display::SaveFramePng(const std::filesystem::path& file, std::string* error) const {
    const std::vector<std::uint8_t> png =
        impl_->frame ? CaptureFrame()->EncodeToPNG() : std::vector<std::uint8_t>{};
    if (png.empty()) {
        if (error) {
            *error = "the frame could not be encoded";
        }
        return false;
    }
    // Written by hand, not by the image library, so that every failed write is seen.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int failure = fd < 0 ? errno : 0;
    for (std::size_t done = 0; failure == 0 && done < png.size();) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            failure = errno;
        }
    }
    if (fd >= 0 && ::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0) {
        return true;
    }
    if (fd >= 0) {
        ::unlink(file.c_str());  // no half picture left behind
    }
    if (error) {
        *error = std::strerror(failure);
    }
    return false;
}

Rect Display::LetterboxRect(int outputWidth, int outputHeight, int fw, int fh) {
    if (outputWidth <= 0 || outputHeight <= 0 || fw <= 0 || fh <= 0) {
        return {};
    }
    float scale = std::min(static_cast<float>(outputWidth) / fw, static_cast<float>(outputHeight) / fh);
    float w = std::round(fw * scale), h = std::round(fh * scale);
    return {std::floor((outputWidth - w) * 0.5f), std::floor((outputHeight - h) * 0.5f), w, h};
}

Vec2 Display::OutputToFrame(Vec2 output, int outputWidth, int outputHeight, int fw, int fh) {
    Rect box = LetterboxRect(outputWidth, outputHeight, fw, fh);
    if (box.width <= 0 || box.height <= 0) {
        return {};
    }
    float x = (output.x - box.x) * fw / box.width;
    float yDown = (output.y - box.y) * fh / box.height;
    return {x, static_cast<float>(fh) - yDown};
}

void Display::PresentInto(SDL_Surface* target) const {
    if (!target || !impl_->frame) {
        return;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    if (!r) {
        return;
    }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                       impl_->frame->w, impl_->frame->h);
    if (t) {
        impl_->Present(r, t, target->w, target->h);
        SDL_DestroyTexture(t);
    }
    SDL_DestroyRenderer(r);
}

std::pair<int, int> Display::windowSize() const {
    int w = 0, h = 0;
    if (impl_->window) {
        SDL_GetWindowSize(impl_->window, &w, &h);
    }
    return {w, h};
}

void Display::SetWindowSize(int width, int height) {
    if (impl_->window) {
        SDL_SetWindowSize(impl_->window, width, height);
    }
}

void Display::SetFullscreen(bool fullscreen) {
    impl_->SetFullscreen(fullscreen);
}

bool Display::fullscreen() const {
    return impl_->fullscreen;
}

UIEventSystem& Display::events() {
    return impl_->events;
}

void Display::OnFrameStart() {
    impl_->events.Process(impl_->world);
    impl_->triggers.Step(impl_->world);
}

void Display::OnRender() {
    RenderFrame();
}

void Display::OnPresent() {
    if (!impl_->window) {
        return;
    }
    Impl& d = *impl_;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(d.windowRenderer, &ow, &oh);
    const auto* pixels = static_cast<const std::uint8_t*>(d.frame->pixels);
    const std::size_t bytes = static_cast<std::size_t>(d.frame->pitch) * static_cast<std::size_t>(d.frame->h);
    const bool unchanged = !d.windowNeedsPresent && ow == d.presentedWidth && oh == d.presentedHeight &&
                           d.presented.size() == bytes && std::memcmp(d.presented.data(), pixels, bytes) == 0;
    if (!unchanged) {
        d.Present(d.windowRenderer, d.windowFrame, ow, oh);
        d.presented.assign(pixels, pixels + bytes);
        d.presentedWidth = ow;
        d.presentedHeight = oh;
        d.windowNeedsPresent = false;
        ++d.framesPresented;
    }
    d.PumpEvents();
}

}  // namespace engine
