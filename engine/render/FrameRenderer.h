#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class TextureCache;
class World;

// Draws a World's scene into a 1280x720 RGBA frame with SDL's software renderer on an offscreen surface, so
// that read-back is exact and needs no display, and scales and letterboxes that frame into any output.
// Each frame's draws are first listed and set against the frame before's: only the part where they differ
// is drawn again, and nothing when they are the same.
class FrameRenderer {
  public:
    enum class Repaint {
        Changes,  // only what changed
        Whole,    // every frame in full, for checking the other against
    };
    explicit FrameRenderer(Repaint repaint = Repaint::Changes);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // False when the frame could not be created (logged); nothing is drawn then.
    bool ready() const { return renderer_ != nullptr; }
    int width() const;
    int height() const;

    // Draws the scene of `world` over `clearColor` into the frame.
    void Draw(const World& world, Color clearColor);
    // Frames drawn so far, and of those the ones whose pixels were drawn again, in whole or in part.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t framesRepainted() const { return framesRepainted_; }
    // The frame pixels (origin top-left) drawn again after frame `drawn` (a framesDrawn() value): an
    // empty rectangle when none were, nullopt when the frame must be taken whole.
    std::optional<PixelRect> ChangedSince(std::uint64_t drawn) const;
    // Draws so far that SDL served with its generic per-pixel blit (see DrawContext::genericBlits).
    std::uint64_t genericBlits() const { return genericBlits_; }
    // Stretched copies of pictures made whole so far; a picture changed in part is stretched again in part.
    std::uint64_t wholeStretches() const;
    // Textures with a renderer-side copy now.
    std::size_t uploadedTextureCount() const;

    // The frame's pixels: RGBA32, the top row first, `pitch` bytes a row (nullptr when not ready).
    const std::uint8_t* pixels() const;
    int pitch() const;

    // Copies `source` (frame pixels, origin bottom-left) to (destX, destY) of `dest`, clipped to both.
    void ReadFrame(Rect source, Texture2D& dest, int destX, int destY) const;
    Color32 FramePixel(int x, int y) const;  // origin bottom-left
    TexturePtr CaptureFrame() const;
    // Writes the frame as a PNG file; on failure leaves no file and sets `error` to the reason.
    bool SaveFramePng(const std::filesystem::path& file, std::string* error = nullptr) const;

    // Where a frame lands in an output of the given pixel size: scaled to fit, aspect kept, centred.
    // Origin top-left, output pixels.
    static Rect LetterboxRect(int outputWidth, int outputHeight, int frameWidth, int frameHeight);
    // An output pixel (origin top-left) as a frame position (origin bottom-left).
    static Vec2 OutputToFrame(Vec2 output, int outputWidth, int outputHeight, int frameWidth,
                              int frameHeight);

    // Uploads the frame into `frameTexture` (RGBA32, the frame's size) and shows it letterboxed on black
    // in the `outputWidth` x `outputHeight` output of `output`.
    void Present(SDL_Renderer* output, SDL_Texture* frameTexture, int outputWidth, int outputHeight) const;
    // Shows only `part` of the frame (origin top-left) so, where the frame is shown at its own size;
    // returns the output rectangle it drew, nullopt (nothing drawn) where the frame is scaled. Where
    // `output` is SDL's software renderer on `outputSurface` (else nullptr), the part is written
    // straight into that surface.
    std::optional<PixelRect> PresentPart(SDL_Renderer* output, SDL_Texture* frameTexture, PixelRect part,
                                         int outputWidth, int outputHeight,
                                         SDL_Surface* outputSurface = nullptr) const;
    // Parts PresentPart showed through SDL's upload and per-pixel conversion although it was given the
    // output's surface (one of a layout WindowCopy does not write).
    std::uint64_t partsConverted() const { return partsConverted_; }
    // Scales and letterboxes the frame into `target` exactly as a window shows it.
    void PresentInto(SDL_Surface* target) const;

  private:
    SDL_Surface* frame_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> cache_;
    Repaint repaint_;
    // The draws now in the frame, over their clear colour (none before the first frame), and the list being
    // made of the next, kept between frames for its storage.
    DrawList drawn_, listing_;
    std::optional<Color> drawnClear_;
    // What the last frames that drew drew again, the newest last, by the framesDrawn() value of their frame;
    // every frame after `changesKnownAfter_` that drew is among them, so frames that drew nothing do not
    // push out what came before them.
    struct Change {
        std::uint64_t frame;
        PixelRect rect;
    };
    std::vector<Change> recentChanges_;
    std::uint64_t changesKnownAfter_ = 0;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t framesRepainted_ = 0;
    std::uint64_t genericBlits_ = 0;
    mutable std::uint64_t partsConverted_ = 0;  // counted by the const present
};

}  // namespace engine
