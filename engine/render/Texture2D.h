#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

struct SDL_Surface;

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Clamp, Repeat };

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(PixelRect, PixelRect) = default;
};

// The bounding box of two rectangles; an empty one adds nothing.
PixelRect Union(PixelRect a, PixelRect b);

// One pixel as four bytes in R, G, B, A order.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Color32, Color32) = default;
};

// A picture with a CPU copy of its pixels: RGBA bytes, row 0 is the BOTTOM row (origin bottom-left), so
// the byte index of (x, y) is (x + y * width) * 4. Apply() marks the copy for upload; the display uploads
// lazily before drawing, without mipmaps. Shared as std::shared_ptr<Texture2D>.
class Texture2D : public Object {
  public:
    // Larger sides (and negative ones) are refused, logged, rather than exhausting memory.
    static constexpr int kMaxSide = 16384;
    static bool AcceptsSize(int width, int height);

    // A refused size gives a 0 x 0 texture.
    Texture2D(int width, int height);

    // A picture from the resource folders ("meat/02" finds meat/02.png); nullptr and one log line when it is
    // missing or unreadable.
    static std::shared_ptr<Texture2D> Load(std::string_view resourcePath);
    static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& file);
    // A picture from encoded bytes (PNG, as downloaded); nullptr and one log line when they do not decode.
    static std::shared_ptr<Texture2D> FromImageBytes(std::span<const std::uint8_t> bytes,
                                                     std::string_view nameForLog = "image");

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    int width() const { return width_; }
    int height() const { return height_; }
    // A picture loaded from a PNG file is decoded here, the first time its pixels are asked for, and then
    // holds them like any other texture.
    std::vector<std::uint8_t>& pixels() {
        Decode();
        return pixels_;
    }
    const std::vector<std::uint8_t>& pixels() const {
        Decode();
        return pixels_;
    }

    // False for a picture from a PNG file whose pixels nobody has asked for: it holds only the file's bytes.
    bool holdsPixels() const { return !encoded_; }
    // Those bytes (nullptr for a picture that holds its pixels), shared: they stay readable on another
    // thread whatever happens to the picture meanwhile.
    std::shared_ptr<const std::vector<std::uint8_t>> encodedBytes() const { return encoded_; }
    // The pixels of a picture that does not hold them, decoded into a new RGBA32 surface, top row first,
    // that the caller frees; nothing is kept here, so that the renderer's copy can be the only one. When
    // the bytes do not decode, the picture holds transparent pixels from then on (logged once) and this
    // gives nullptr, as it does for a picture that holds its pixels.
    SDL_Surface* DecodeCopy() const;
    // What DecodeCopy makes of the bytes of a width x height picture, but nullptr (and no log) when they do
    // not decode to that size. Safe on any thread.
    static SDL_Surface* DecodeCopyOf(std::span<const std::uint8_t> bytes, int width, int height);

    // The memory decoding `bytes` needs at its peak, reckoned from their header alone; 0 when they would be
    // refused unread.
    static std::uint64_t DecodeMemoryOf(std::span<const std::uint8_t> bytes);
    // Decodes `bytes` into bottom-up RGBA `pixels`, scaled down on each side larger than maxWidth or
    // maxHeight (a picture is drawn stretched over its widget); why not, or empty. Safe on any thread.
    static std::string DecodeToFit(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight,
                                   int& width, int& height, std::vector<std::uint8_t>& pixels);

    // Replaces the pixels with `bytes` (width * height * 4, bottom row first); a wrong size is refused and
    // logged.
    bool LoadRawTextureData(std::span<const std::uint8_t> bytes);
    // Replaces size and pixels with a decoded PNG; false (texture unchanged) when the bytes do not decode.
    bool LoadImage(std::span<const std::uint8_t> bytes);
    // New size, pixels zeroed; false when the size is refused, and the texture is then 0 x 0.
    [[nodiscard]] bool Reinitialize(int width, int height);

    // Coordinates outside the picture are clamped to its edge.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const;
    // Ignored outside the picture.
    void SetPixel32(int x, int y, Color32 c);
    void SetPixel(int x, int y, Color c);

    // Copies the rectangle `source` of the frame drawn last (screen pixels, origin bottom-left) to (destX,
    // destY) of this texture; parts outside either are skipped.
    void ReadPixels(Rect source, int destX, int destY);

    // The picture as PNG bytes (empty when it cannot be encoded).
    std::vector<std::uint8_t> EncodeToPNG() const;

    void Apply() {
        ++version_;
        changes_.clear();
    }
    // Marks only `changed` (texels, origin bottom-left) as new, so that the display uploads just that part.
    void Apply(PixelRect changed);
    std::uint64_t version() const { return version_; }
    // The texels changed after `version`: an empty rectangle when none were, nullopt when the whole picture
    // must be uploaded again.
    std::optional<PixelRect> ChangedSince(std::uint64_t version) const;

    // Frees the pixels; the texture then reads as 0 x 0 and draws nothing.
    void Destroy();
    bool isDestroyed() const { return destroyed_; }

    // Textures alive in the process now (any thread), for leak checks of long runs.
    static std::size_t liveCount() { return LiveCounter::count.load(std::memory_order_relaxed); }

  private:
    struct LiveCounter {
        static inline std::atomic<std::size_t> count{0};
        LiveCounter() { count.fetch_add(1, std::memory_order_relaxed); }
        LiveCounter(const LiveCounter&) : LiveCounter() {}
        LiveCounter& operator=(const LiveCounter&) { return *this; }
        ~LiveCounter() { count.fetch_sub(1, std::memory_order_relaxed); }
    };

    void Decode() const;

    LiveCounter live_;
    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    // The PNG bytes of a picture not decoded yet (its size is known from the header).
    mutable std::shared_ptr<const std::vector<std::uint8_t>> encoded_;
    std::uint64_t version_ = 1;
    struct Change {
        std::uint64_t version;
        PixelRect rect;
    };
    // The partial Applies since the last whole one, oldest first; only the last few are kept.
    std::vector<Change> changes_;
    bool destroyed_ = false;
};

using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace engine
