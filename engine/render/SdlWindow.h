#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class FrameRenderer;
class World;

struct WindowOptions {
    std::string title{};
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::optional<Key> fullscreenKey{};  // toggles fullscreen, if the application wants one
};

// A resizable, high-DPI aware SDL window that shows a FrameRenderer's frame scaled and letterboxed, and turns
// the window's mouse, touch, key, quit and pause events into World input in frame coordinates. A program
// without a window simply has none of these.
class SdlWindow {
  public:
    // Each side of the window in screen points is kept to 1 ..  this (an 8K screen fits): SDL backs a window
    // with a surface of its whole size, and a side of tens of thousands of points cannot be had.
    static constexpr int kMaxSide = 8192;

    // Opens the window, or logs why it cannot and returns nullptr.
    static std::unique_ptr<SdlWindow> Open(World& world, const FrameRenderer& frame,
                                           const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Shows the frame, unless no pixel of it was drawn again since it was last shown at the same output size
    // and the window has not asked for it again since. Through SDL's software renderer only the part drawn
    // again is shown, where the frame is shown at its own size.
    void Present();
    // Frames shown so far.
    std::uint64_t framesPresented() const { return framesPresented_; }
    // Turns the pending SDL events into World input, quit requests and application pauses.
    void PumpEvents();
    // Whether WaitForEvents blocks until an event (the dummy and offscreen drivers have none to wait for).
    bool canWaitForEvents() const;
    // Waits up to `milliseconds` for an SDL event and leaves it queued; true when one is there.
    bool WaitForEvents(int milliseconds);

    // The size in screen points and a new size (each side kept within 1 .. kMaxSide).
    std::pair<int, int> size() const;
    void SetSize(int width, int height);

    void SetFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }

  private:
    SdlWindow(World& world, const FrameRenderer& frame, std::optional<Key> fullscreenKey);
    // The small id (0, 1, ...) of an SDL finger, a new one for a finger going `down`; -1 for an unknown one.
    int FingerSlot(std::int64_t fingerId, bool down);
    // A window position in screen points as a frame position.
    Vec2 ToFrame(float x, float y) const;
    // One minimise brings several events; the components hear only the changes.
    void SetApplicationPaused(bool paused);

    World& world_;
    const FrameRenderer& frame_;
    std::optional<Key> fullscreenKey_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTexture_ = nullptr;
    // SDL's software renderer, which draws straight into the window's surface.
    bool intoWindowSurface_ = false;
    bool fullscreen_ = false;
    // The place and size before fullscreen, given back after it.
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    // The frame last shown (as FrameRenderer::framesDrawn counts) and its output size.
    std::uint64_t presentedFrame_ = 0;
    int presentedWidth_ = 0, presentedHeight_ = 0;
    bool needsPresent_ = true;
    std::uint64_t framesPresented_ = 0;
    // SDL finger ids are arbitrary numbers; the game sees small ones (0, 1, ...) as on a phone.
    std::map<std::int64_t, int> fingers_;
};

}  // namespace engine
