/*
 * Turns a world's object tree into pixels of an offscreen surface and hands those pixels on to
 * textures, files and outputs. Draw gathers drawables and cameras, sorts them, records their draws
 * into a list, compares it with the list of the previous frame, and replays it only inside the
 * rectangle that differs. The changed rectangles are remembered by frame number, so ChangedSince
 * can tell a caller which part to pass to PresentPart. The surface has its top row first, while
 * ReadFrame, FramePixel and OutputToFrame count y from the bottom and flip it.
 */
#include "engine/render/FrameRenderer.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WindowCopy.h"

namespace engine {
namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}

// The pointer is borrowed from the object tree, so an entry is good only while that tree stands.
// `order` is the entry's place in the walk and settles equal keys.
struct Collected {
    DrawKey key;
    std::size_t order;
    const Drawable* drawable;
};

// Walks parents before children. An inactive or dying object ends the walk there, so its whole
// subtree goes undrawn, while a disabled component leaves out only itself.
void Collect(const GameObject* object, std::vector<Collected>& out, std::vector<const Camera*>& cameras) {
    if (!object->activeSelf() || object->isDestroyPending()) {
        return;
    }
    for (const auto& c : object->components()) {
        if (!c->enabled()) {
            continue;
        }
        if (auto* d = dynamic_cast<Drawable*>(c.get())) {
            // Comes before drawKey is read, so that a key which depends on the preparation is up
            // to date.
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

// How many frames that drew ChangedSince can tell back.
constexpr std::size_t kRecentChanges = 16;

}  // namespace

// If either creation fails, renderer_ stays null and no cache is made; Draw then returns at once
// and the cache counters give 0.
FrameRenderer::FrameRenderer(Repaint repaint) : repaint_(repaint) {
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, Screen::kWidth, Screen::kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = frame_ ? SDL_CreateSoftwareRenderer(frame_) : nullptr;
    if (!SC_CHECK_LINE(renderer_, LogLevel::Error,
                       std::string("Display: cannot create the frame: ") + SDL_GetError())) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    cache_ = std::make_unique<TextureCache>(renderer_);
}

// The order matters: the cache works on the renderer and the renderer draws into the surface, so
// each goes before what it uses.
FrameRenderer::~FrameRenderer() {
    cache_.reset();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (frame_) {
        SDL_FreeSurface(frame_);
    }
}

// Without a surface the nominal size is still given, so callers can size textures and layouts.
int FrameRenderer::width() const {
    return frame_ ? frame_->w : Screen::kWidth;
}

int FrameRenderer::height() const {
    return frame_ ? frame_->h : Screen::kHeight;
}

void FrameRenderer::Draw(const World& world, Color clearColor) {
    if (!renderer_) {
        return;
    }
    std::vector<Collected> items;
    std::vector<const Camera*> cameras;
    for (const auto& root : world.roots()) {
        Collect(root.get(), items, cameras);
    }
    // Lowest depth first; cameras of equal depth keep their order in the tree.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::stable_sort(items.begin(), items.end(), [](const Collected& a, const Collected& b) {
        return a.key < b.key || (!(b.key < a.key) && a.order < b.order);
    });
    // Listed in draw order, repeats included, and handed over before the first draw, so that
    // decoding can begin ahead of the draws that need it.
    std::vector<const Texture2D*> pictures;
    for (const Collected& item : items) {
        if (const Texture2D* picture = item.drawable->pictureToDraw()) {
            pictures.push_back(picture);
        }
    }
    cache_->DecodeAhead(pictures);
    DrawContext context(renderer_, frame_, *cache_, cameras);
    // After the swap at the end of the last call this still holds an older frame's draws.
    listing_.Clear();
    context.RecordInto(&listing_);
    for (const Collected& item : items) {
        item.drawable->Draw(context);
    }
    // Recording has to end here, since the same context is used below to paint the list.
    context.RecordInto(nullptr);
    const PixelRect whole{0, 0, frame_->w, frame_->h};
    // drawnClear_ is empty before the first frame, so that one is always painted whole. A new
    // clear colour can show through anywhere, so it also repaints everything.
    const bool fresh = repaint_ == Repaint::Whole || drawnClear_ != clearColor;
    const PixelRect changed = fresh ? whole : listing_.ChangedFrom(drawn_, frame_->w, frame_->h);
    if (changed.w > 0 && changed.h > 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, Byte(clearColor.r), Byte(clearColor.g), Byte(clearColor.b), 255);
        if (changed == whole) {
            SDL_RenderClear(renderer_);
        } else {
            // As the clear colours the frame, but only the part drawn again.
            const SDL_Rect part{changed.x, changed.y, changed.w, changed.h};
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, &part);
            // The constructor sets blending once for all draws, so it is put back before the list
            // is replayed.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            // Outside the part the frame still holds its finished pixels; blending a translucent
            // draw over them a second time would alter them.
            context.RestrictTo(changed);
        }
        listing_.Draw(context);
        SDL_RenderSetClipRect(renderer_, nullptr);
        // SDL may hold draws back in a queue, but pixels() and ReadFrame read the surface
        // directly, so they must have landed by now.
        SDL_RenderFlush(renderer_);
        genericBlits_ += context.genericBlits();
        // Only a frame that drew counts towards letting go of the copies no draw used for a while.
        cache_->Prune();
        ++framesRepainted_;
    }
    // Done even when nothing was painted: drawn_ must describe the latest frame for the next
    // comparison.
    std::swap(drawn_, listing_);
    drawnClear_ = clearColor;
    ++framesDrawn_;
    if (changed.w > 0 && changed.h > 0) {
        // The oldest entry gives way and its number becomes the limit. When frames 1 to 17 all
        // drew, frame 1 is dropped: ChangedSince(1) can still join 2 to 17, but ChangedSince(0)
        // gives nullopt.
        if (recentChanges_.size() == kRecentChanges) {
            changesKnownAfter_ = recentChanges_.front().frame;
            recentChanges_.erase(recentChanges_.begin());
        }
        recentChanges_.push_back({framesDrawn_, changed});
    }
}

// Joins the rectangles of later frames only: with changes in frames 3 and 5, asking for 3 gives
// the rectangle of 5, and asking for 5, the latest, gives an empty one.
std::optional<PixelRect> FrameRenderer::ChangedSince(std::uint64_t drawn) const {
    if (drawn >= framesDrawn_) {
        return PixelRect{};
    }
    if (drawn < changesKnownAfter_) {
        return std::nullopt;
    }
    PixelRect changed;
    for (const Change& c : recentChanges_) {
        if (c.frame > drawn) {
            changed = Union(changed, c.rect);
        }
    }
    return changed;
}

std::uint64_t FrameRenderer::wholeStretches() const {
    return cache_ ? cache_->wholeStretches() : 0;
}

std::size_t FrameRenderer::uploadedTextureCount() const {
    return cache_ ? cache_->size() : 0;
}

const std::uint8_t* FrameRenderer::pixels() const {
    return frame_ ? static_cast<const std::uint8_t*>(frame_->pixels) : nullptr;
}

int FrameRenderer::pitch() const {
    return frame_ ? frame_->pitch : 0;
}

// Writes only the CPU pixels of `dest`; calling Apply is left to the caller, as CaptureFrame does.
void FrameRenderer::ReadFrame(Rect source, Texture2D& dest, int destX, int destY) const {
    SDL_Surface* f = frame_;
    // Clamping does not remove a NaN, and casting one to an integer is undefined, so such
    // rectangles stop here.
    if (!f || !std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height)) {
        return;
    }
    // Work in 64 bits and clip before copying, so that any rectangle is safe and costs only what overlaps.
    auto toInt = [](float v) { return static_cast<std::int64_t>(std::clamp(v, -1e9f, 1e9f)); };
    std::int64_t sx = toInt(std::floor(source.x)), sy = toInt(std::floor(source.y));
    std::int64_t w = toInt(std::round(source.width)), h = toInt(std::round(source.height));
    std::int64_t dx = destX, dy = destY, dw = dest.width(), dh = dest.height();
    // c0 to c1 are the columns, counted from the source's left edge, that lie in both images. With
    // sx = -10, w = 100, dx = 5 and a 64 wide `dest`, c0 is 10 and c1 is 59: frame columns 0 to 48
    // go to 15 to 63. A negative size leaves c1 below c0 and copies nothing.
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

// A position outside the frame gives a default Color32; y = 0 reads the surface's last row.
Color32 FrameRenderer::FramePixel(int x, int y) const {
    SDL_Surface* f = frame_;
    if (!f || x < 0 || y < 0 || x >= f->w || y >= f->h) {
        return {};
    }
    const auto* p = static_cast<const std::uint8_t*>(f->pixels) +
                    static_cast<std::size_t>(f->h - 1 - y) * static_cast<std::size_t>(f->pitch) +
                    static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Without a surface ReadFrame copies nothing, and the texture keeps the content it was constructed
// with.
TexturePtr FrameRenderer::CaptureFrame() const {
    auto texture = std::make_shared<Texture2D>(width(), height());
    ReadFrame({0, 0, static_cast<float>(width()), static_cast<float>(height())}, *texture, 0, 0);
    texture->Apply();
    return texture;
}

bool FrameRenderer::SaveFramePng(const std::filesystem::path& file, std::string* error) const {
    const std::vector<std::uint8_t> png =
        frame_ ? CaptureFrame()->EncodeToPNG() : std::vector<std::uint8_t>{};
    if (png.empty()) {
        if (error) {
            *error = "the frame could not be encoded";
        }
        return false;
    }
    // Written by hand, not by the image library, so that every failed write is seen.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Holds the first error met by open, write or close; 0 means none so far.
    int failure = fd < 0 ? errno : 0;
    // A write may take fewer bytes than asked, so the loop goes on from `done`; one interrupted by
    // a signal is simply tried again.
    for (std::size_t done = 0; failure == 0 && done < png.size();) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            failure = errno;
        }
    }
    // Closes after a failed write too, and can itself report a late write error, which must not
    // replace an earlier one.
    if (fd >= 0 && ::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0) {
        return true;
    }
    // If the open failed, whatever stands at the path is left alone.
    if (fd >= 0) {
        ::unlink(file.c_str());  // no half picture left behind
    }
    if (error) {
        *error = std::strerror(failure);
    }
    return false;
}

// The smaller ratio wins so that both sides fit. A 1280x720 frame in 1920x1200 has ratios 1.5 and
// 1.67, giving 1920x1080 at (0, 60). Whole-number results keep the edges on pixel boundaries.
Rect FrameRenderer::LetterboxRect(int outputWidth, int outputHeight, int fw, int fh) {
    if (outputWidth <= 0 || outputHeight <= 0 || fw <= 0 || fh <= 0) {
        return {};
    }
    float scale = std::min(static_cast<float>(outputWidth) / fw, static_cast<float>(outputHeight) / fh);
    float w = std::round(fw * scale), h = std::round(fh * scale);
    return {std::floor((outputWidth - w) * 0.5f), std::floor((outputHeight - h) * 0.5f), w, h};
}

// Points on the bars are not clamped and land outside the frame: with 1280x720 in 1920x1200,
// output (0, 0) gives yDown = -40 and so y = 720 + 40 = 760.
Vec2 FrameRenderer::OutputToFrame(Vec2 output, int outputWidth, int outputHeight, int fw, int fh) {
    Rect box = LetterboxRect(outputWidth, outputHeight, fw, fh);
    if (box.width <= 0 || box.height <= 0) {
        return {};
    }
    float x = (output.x - box.x) * fw / box.width;
    float yDown = (output.y - box.y) * fh / box.height;
    return {x, static_cast<float>(fh) - yDown};
}

// Needs an existing frame, which it does not check. The whole output is cleared each time because
// its content is not kept reliably after a present.
void FrameRenderer::Present(SDL_Renderer* output, SDL_Texture* frameTexture, int outputWidth,
                            int outputHeight) const {
    SDL_UpdateTexture(frameTexture, nullptr, frame_->pixels, frame_->pitch);
    SDL_SetRenderDrawColor(output, 0, 0, 0, 255);
    SDL_RenderSetClipRect(output, nullptr);
    SDL_RenderClear(output);
    Rect box = LetterboxRect(outputWidth, outputHeight, frame_->w, frame_->h);
    SDL_FRect dst{box.x, box.y, box.width, box.height};
    SDL_RenderCopyF(output, frameTexture, nullptr, &dst);
    SDL_RenderPresent(output);
}

std::optional<PixelRect> FrameRenderer::PresentPart(SDL_Renderer* output, SDL_Texture* frameTexture,
                                                    PixelRect part, int outputWidth, int outputHeight,
                                                    SDL_Surface* outputSurface) const {
    const Rect box = LetterboxRect(outputWidth, outputHeight, frame_->w, frame_->h);
    // Both sides must match exactly; a 1920x720 output passes with the box at x = 320, so part
    // (10, 20) lands at (330, 20).
    if (box.width != static_cast<float>(frame_->w) || box.height != static_cast<float>(frame_->h)) {
        return std::nullopt;
    }
    const SDL_Rect dst{static_cast<int>(box.x) + part.x, static_cast<int>(box.y) + part.y, part.w, part.h};
    const PixelRect shown{dst.x, dst.y, dst.w, dst.h};
    if (outputSurface && outputSurface->w >= dst.x + dst.w && outputSurface->h >= dst.y + dst.h &&
        WindowCopy::Part(frame_, part, outputSurface, dst.x, dst.y)) {
        return shown;  // the frame texture's copy of the part is stale until Present uploads it whole
    }
    // Reached with a surface when it is too small for the part or WindowCopy turned it down.
    if (outputSurface) {
        ++partsConverted_;
    }
    const SDL_Rect src{part.x, part.y, part.w, part.h};
    // Starts at the part's first pixel, but the step between rows remains the full frame's pitch.
    const auto* pixels = static_cast<const std::uint8_t*>(frame_->pixels) +
                         static_cast<std::size_t>(part.y) * static_cast<std::size_t>(frame_->pitch) +
                         static_cast<std::size_t>(part.x) * 4;
    SDL_UpdateTexture(frameTexture, &src, pixels, frame_->pitch);
    // The same pixels as Present gives there.
    SDL_RenderSetClipRect(output, nullptr);
    SDL_SetRenderDrawBlendMode(output, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(output, 0, 0, 0, 255);
    SDL_RenderFillRect(output, &dst);
    SDL_RenderCopy(output, frameTexture, &src, &dst);
    // Flushes without SDL_RenderPresent, so showing the result is up to the caller.
    SDL_RenderFlush(output);
    return shown;
}

// The renderer and texture exist for this one call; if either cannot be made, `target` is left as
// it was.
void FrameRenderer::PresentInto(SDL_Surface* target) const {
    if (!target || !frame_) {
        return;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    if (!r) {
        return;
    }
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame_->w, frame_->h);
    if (t) {
        Present(r, t, target->w, target->h);
        SDL_DestroyTexture(t);
    }
    SDL_DestroyRenderer(r);
}

}  // namespace engine
