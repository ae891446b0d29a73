#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIDispatch.h"

struct SDL_Surface;

namespace engine {

class SdlWindow;

struct DisplayOptions {
    bool window = false;  // false: headless, an offscreen frame only
    std::string title{};  // the window's, given by the application
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::optional<Key> fullscreenKey{};  // toggles fullscreen in window mode, if the application wants one
};

// The World's display: each frame it runs the UI dispatch at the start, draws the scene with its frame
// renderer and, in window mode, shows the frame in an SDL window and turns the window's events into World
// input; headless it simply has no window. One display is current at a time; create it after its World and
// destroy it before.
class Display : public FrameListener {
  public:
    explicit Display(World& world, DisplayOptions options = {});
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    static Display* Current();

    int frameWidth() const;
    int frameHeight() const;
    bool hasWindow() const;
    Color clearColor{0, 0, 0, 1};

    // Draws the scene into the frame now.
    void RenderFrame();
    std::uint64_t framesDrawn() const;
    // Frames whose pixels were drawn again, in whole or in part: a frame with the same draws as the one
    // before is left as it is.
    std::uint64_t framesRepainted() const;
    // Frames shown in the window so far; a frame equal to the one shown before is not shown again.
    std::uint64_t framesPresented() const;
    // Draws so far that SDL served with its generic per-pixel blit (see DrawContext::genericBlits).
    std::uint64_t genericBlits() const;
    // Stretched copies of pictures made whole so far (see FrameRenderer::wholeStretches).
    std::uint64_t wholeStretches() const;
    // Changed parts shown in the window through SDL's upload and per-pixel conversion (see
    // FrameRenderer::partsConverted).
    std::uint64_t partsConverted() const;
    // Textures with a renderer-side copy now.
    std::size_t uploadedTextureCount() const;

    // Copies `source` (frame pixels, origin bottom-left) to (destX, destY) of `dest`, clipped to both.
    void ReadFrame(Rect source, Texture2D& dest, int destX, int destY) const;
    Color32 FramePixel(int x, int y) const;  // origin bottom-left
    TexturePtr CaptureFrame() const;
    // Writes the frame as a PNG file; on failure leaves no file and sets `error` to the reason.
    bool SaveFramePng(const std::filesystem::path& file, std::string* error = nullptr) const;

    // Where the frame lands in an output of the given pixel size: scaled to fit, aspect kept, centred.
    // Origin top-left, output pixels.
    static Rect LetterboxRect(int outputWidth, int outputHeight, int frameWidth = 1280,
                              int frameHeight = 720);
    // An output pixel (origin top-left) as a frame position (origin bottom-left).
    static Vec2 OutputToFrame(Vec2 output, int outputWidth, int outputHeight, int frameWidth = 1280,
                              int frameHeight = 720);
    // Scales and letterboxes the frame into `target` exactly as the window is presented.
    void PresentInto(SDL_Surface* target) const;

    // The window's size in screen points (0 x 0 headless) and a new size for it.
    std::pair<int, int> windowSize() const;
    void SetWindowSize(int width, int height);

    // Window mode only: headless there is no window to fill the screen with.
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    bool fullscreen() const;

    UIEventSystem& events();
    // Whether WaitForInputUntil can wake on input: a window whose video driver has events to wait for.
    bool canWaitForInput() const;
    // Waits until input arrives at the window or `until`; true, with the input taken in for the next
    // frame, when it arrived.
    bool WaitForInputUntil(std::chrono::steady_clock::time_point until);

    void OnFrameStart() override;
    void OnRender() override;
    void OnPresent() override;

  private:
    World& world_;
    FrameRenderer renderer_;
    std::unique_ptr<SdlWindow> window_;  // none headless
    UIDispatch dispatch_;
    Display* previous_ = nullptr;
};

}  // namespace engine
