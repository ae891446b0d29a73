/*
 * Joins the World's frame loop to a frame renderer and an optional SDL window. The constructor
 * registers the display as a frame listener, and the World's callbacks then drive it: UI dispatch,
 * drawing, presenting, and last the window's events, which become input for the next frame. Most
 * other methods forward to the renderer. Those that need the window test `window_` first, so
 * headless they return zero or false, or do nothing.
 */
#include "engine/render/Display.h"

#include <thread>
#include <utility>

#include "engine/Log.h"
#include "engine/render/SdlWindow.h"

namespace engine {
namespace {

// Top of a stack of displays linked through `previous_`: the constructor pushes, the destructor
// pops.
Display* g_current = nullptr;

}  // namespace

Display::Display(World& world, DisplayOptions options) : world_(world) {
    // A renderer that is not ready gets no window even when one was asked for, so callers must
    // check hasWindow() rather than the options they passed.
    if (renderer_.ready() && options.window) {
        window_ = SdlWindow::Open(world, renderer_,
                                  WindowOptions{.title = std::move(options.title),
                                                .width = options.windowWidth,
                                                .height = options.windowHeight,
                                                .fullscreen = options.fullscreen,
                                                .fullscreenKey = options.fullscreenKey});
    }
    previous_ = g_current;
    g_current = this;
    world.AddFrameListener(this);
}

Display::~Display() {
    if (window_) {
        Log::Info("Display: " + std::to_string(renderer_.framesDrawn()) + " frames drawn, " +
                  std::to_string(renderer_.framesRepainted()) + " of them changed, " +
                  std::to_string(window_->framesPresented()) + " shown in the window");
    }
    // Unregistering comes before the members are destroyed, so the World cannot call back into a
    // display whose renderer or window is already gone.
    world_.RemoveFrameListener(this);
    // Only the current display hands the role back. With A created before B, destroy B first,
    // which makes A current again, then A.
    if (g_current == this) {
        g_current = previous_;
    }
}

Display* Display::Current() {
    return g_current;
}

int Display::frameWidth() const {
    return renderer_.width();
}

int Display::frameHeight() const {
    return renderer_.height();
}

bool Display::hasWindow() const {
    return window_ != nullptr;
}

void Display::RenderFrame() {
    renderer_.Draw(world_, clearColor);
}

std::uint64_t Display::framesDrawn() const {
    return renderer_.framesDrawn();
}

std::uint64_t Display::framesRepainted() const {
    return renderer_.framesRepainted();
}

std::uint64_t Display::framesPresented() const {
    return window_ ? window_->framesPresented() : 0;
}

std::uint64_t Display::genericBlits() const {
    return renderer_.genericBlits();
}

std::uint64_t Display::wholeStretches() const {
    return renderer_.wholeStretches();
}

std::uint64_t Display::partsConverted() const {
    return renderer_.partsConverted();
}

std::size_t Display::uploadedTextureCount() const {
    return renderer_.uploadedTextureCount();
}

void Display::ReadFrame(Rect source, Texture2D& dest, int destX, int destY) const {
    renderer_.ReadFrame(source, dest, destX, destY);
}

Color32 Display::FramePixel(int x, int y) const {
    return renderer_.FramePixel(x, y);
}

TexturePtr Display::CaptureFrame() const {
    return renderer_.CaptureFrame();
}

bool Display::SaveFramePng(const std::filesystem::path& file, std::string* error) const {
    return renderer_.SaveFramePng(file, error);
}

Rect Display::LetterboxRect(int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
    return FrameRenderer::LetterboxRect(outputWidth, outputHeight, frameWidth, frameHeight);
}

Vec2 Display::OutputToFrame(Vec2 output, int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
    return FrameRenderer::OutputToFrame(output, outputWidth, outputHeight, frameWidth, frameHeight);
}

void Display::PresentInto(SDL_Surface* target) const {
    renderer_.PresentInto(target);
}

std::pair<int, int> Display::windowSize() const {
    return window_ ? window_->size() : std::pair<int, int>{0, 0};
}

void Display::SetWindowSize(int width, int height) {
    if (window_) {
        window_->SetSize(width, height);
    }
}

void Display::SetFullscreen(bool fullscreen) {
    if (window_) {
        window_->SetFullscreen(fullscreen);
    }
}

bool Display::fullscreen() const {
    // Headless this is false, so ToggleFullscreen() asks for true and SetFullscreen() ignores it.
    return window_ && window_->fullscreen();
}

UIEventSystem& Display::events() {
    return dispatch_.events();
}

bool Display::canWaitForInput() const {
    return window_ && window_->canWaitForEvents();
}

bool Display::WaitForInputUntil(std::chrono::steady_clock::time_point until) {
    // Rounded up because the window's wait takes whole milliseconds: 0.4 ms left becomes 1, not 0,
    // and 2.3 ms becomes 3. Only a deadline already reached gives zero or less, and then
    // sleep_until returns at once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (!canWaitForInput() || left.count() <= 0) {
        std::this_thread::sleep_until(until);
        return false;
    }
    if (!window_->WaitForEvents(static_cast<int>(left.count()))) {
        return false;
    }
    // The frame loop is idle during this wait, so the events are pumped here instead of in
    // OnPresent, ready for the UI dispatch of the next OnFrameStart.
    window_->PumpEvents();
    return true;
}

void Display::OnFrameStart() {
    dispatch_.Run(world_);
}

void Display::OnRender() {
    RenderFrame();
}

void Display::OnPresent() {
    if (window_) {
        window_->Present();
        window_->PumpEvents();
    }
}

}  // namespace engine
