#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/MediaBudget.h"
#include "engine/Resources.h"
#include "engine/render/Display.h"

namespace engine {
namespace {

using ImageLoader = SDL_Surface* (*)(SDL_RWops*);

// Larger pictures are refused before decoding: a few kilobytes of PNG can declare gigabytes of pixels.
constexpr std::uint64_t kMaxDecodedPixels = 4096 * 4096;
// A photo has one scan, a progressive one about ten.
constexpr int kMaxJpegScans = 100;
// A picture carries a few metadata chunks; thousands of them are an attack.
constexpr std::size_t kMaxPngAncillaryChunks = 64;

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// An ancillary chunk (lower-case first letter) other than the transparency that SDL_image applies.
bool IsDroppedPngChunk(const std::uint8_t* type) {
    return (type[0] & 0x20) != 0 && std::memcmp(type, "tRNS", 4) != 0;
}

// libpng reads through SDL_image's callback, which ignores short reads: a chunk length pointing past the
// end of the bytes has libpng inflate up to 2 GB of stale buffer, minutes of work on the main thread. So a
// PNG is decoded only when its header chunk comes first with a bounded size, every chunk lies inside the
// bytes, and the last one is IEND. `dropped` counts the ancillary chunks other than tRNS: nothing drawn reads
// them, and each compressed one (zTXt, iTXt, iCCP) may inflate to megabytes, so they never reach libpng, and
// a file with more than kMaxPngAncillaryChunks of them is refused.
bool IsSoundPng(std::span<const std::uint8_t> bytes, std::size_t* dropped = nullptr) {
    constexpr std::size_t kSignature = 8, kChunkFrame = 12;
    if (bytes.size() < kSignature + kChunkFrame + 13 || BigEndian32(&bytes[kSignature]) != 13 ||
        std::memcmp(&bytes[kSignature + 4], "IHDR", 4) != 0) {
        return false;
    }
    const std::uint64_t width = BigEndian32(&bytes[kSignature + 8]);
    const std::uint64_t height = BigEndian32(&bytes[kSignature + 12]);
    if (width == 0 || height == 0 || width * height > kMaxDecodedPixels) {
        return false;
    }
    std::size_t ancillary = 0;
    for (std::size_t at = kSignature; bytes.size() - at >= kChunkFrame;) {
        const std::uint32_t length = BigEndian32(&bytes[at]);
        if (length > bytes.size() - at - kChunkFrame) {
            return false;
        }
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) {
            if (dropped) {
                *dropped = ancillary;
            }
            return ancillary <= kMaxPngAncillaryChunks;
        }
        ancillary += IsDroppedPngChunk(&bytes[at + 4]) ? 1 : 0;
        at += kChunkFrame + length;
    }
    return false;
}

// A sound PNG up to its IEND without the chunks IsSoundPng counts as dropped; the kept chunks keep their
// own checksums.
std::vector<std::uint8_t> WithoutDroppedPngChunks(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kSignature = 8, kChunkFrame = 12;
    std::vector<std::uint8_t> kept(bytes.begin(), bytes.begin() + kSignature);
    kept.reserve(bytes.size());
    for (std::size_t at = kSignature; bytes.size() - at >= kChunkFrame;) {
        const std::size_t chunk = kChunkFrame + BigEndian32(&bytes[at]);
        const bool last = std::memcmp(&bytes[at + 4], "IEND", 4) == 0;
        if (!IsDroppedPngChunk(&bytes[at + 4])) {
            kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + chunk));
        }
        if (last) {
            break;  // what follows was never checked
        }
        at += chunk;
    }
    return kept;
}

// What the header of a sound JPEG declares.
struct JpegFrame {
    std::uint64_t width = 0, height = 0;
    bool progressive = false;
};

// A JPEG is decoded only when the frame header its markers lead to (before the scan) declares a bounded
// size, and it holds at most kMaxJpegScans scans: libjpeg goes over the whole picture once per scan, so a
// file of many tiny scans decodes for minutes.
std::optional<JpegFrame> SoundJpegFrame(std::span<const std::uint8_t> bytes) {
    std::optional<JpegFrame> frame;
    int scans = 0;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xff) {
            return std::nullopt;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd9) {  // end of picture
            break;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // markers without a segment
            at += 2;
            continue;
        }
        const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > bytes.size()) {
            return std::nullopt;
        }
        const bool isFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (isFrame) {
            if (frame || length < 7) {
                return std::nullopt;
            }
            const std::uint64_t height = (std::uint64_t{bytes[at + 5]} << 8) | bytes[at + 6];
            const std::uint64_t width = (std::uint64_t{bytes[at + 7]} << 8) | bytes[at + 8];
            if (width == 0 || height == 0 || width * height > kMaxDecodedPixels) {
                return std::nullopt;
            }
            const bool progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
            frame = JpegFrame{width, height, progressive};
        }
        at += 2 + length;
        if (marker != 0xda) {
            continue;
        }
        if (!frame || ++scans > kMaxJpegScans) {
            return std::nullopt;
        }
        // The scan's coded data runs to the next marker that is neither a stuffed zero nor a restart.
        for (;;) {
            const auto* next =
                static_cast<const std::uint8_t*>(std::memchr(bytes.data() + at, 0xff, bytes.size() - at));
            if (!next || next + 1 >= bytes.data() + bytes.size()) {
                return frame;  // a truncated last scan is libjpeg's to handle
            }
            at = static_cast<std::size_t>(next - bytes.data());
            const std::uint8_t after = next[1];
            if (after == 0x00 || (after >= 0xd0 && after <= 0xd7)) {
                at += 2;
                continue;
            }
            break;
        }
    }
    return frame;
}

// The SDL_image decoder for PNG or JPEG bytes, by their signature; nullptr for anything else. SDL_image's
// generic loaders sniff every format they know (SVG, TGA, XCF...) whatever type they are told, so the
// decoder is called directly.
ImageLoader LoaderFor(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
    if (bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) {
        return IsSoundPng(bytes) ? IMG_LoadPNG_RW : nullptr;
    }
    if (bytes.size() >= sizeof kJpeg && std::equal(std::begin(kJpeg), std::end(kJpeg), bytes.begin())) {
        return SoundJpegFrame(bytes) ? IMG_LoadJPG_RW : nullptr;
    }
    return nullptr;
}

// The RGBA32 copy of an RGB24 surface without a colour key: the bytes SDL's conversion gives, without its
// generic per-pixel blit (the backgrounds are RGB files).
SDL_Surface* OpaqueRgba(const SDL_Surface* rgb) {
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, rgb->w, rgb->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) {
        return nullptr;
    }
    for (int y = 0; y < rgb->h; ++y) {
        const auto* from =
            static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch;
        auto* to = static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgb->w; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    }
    return rgba;
}

// Decodes PNG or JPEG into a new RGBA32 surface (top row first); nullptr when the bytes do not decode.
SDL_Surface* DecodeSurface(std::span<const std::uint8_t> bytes) {
    const ImageLoader load = LoaderFor(bytes);
    if (!load) {
        return nullptr;
    }
    std::size_t dropped = 0;
    std::vector<std::uint8_t> stripped;
    if (load == IMG_LoadPNG_RW && IsSoundPng(bytes, &dropped) && dropped > 0) {
        stripped = WithoutDroppedPngChunks(bytes);
        bytes = stripped;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = nullptr;
    if (rw) {
        decoded = load(rw);
        SDL_RWclose(rw);
    }
    if (!decoded || decoded->format->format == SDL_PIXELFORMAT_RGBA32) {
        return decoded;
    }
    // SDL_image hands out whatever layout the file had; pictures are always RGBA bytes.
    SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGB24 && !SDL_HasColorKey(decoded)
                            ? OpaqueRgba(decoded)
                            : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    return rgba;
}

// Copies an RGBA32 surface into bottom-up RGBA bytes and frees it.
void TakeBottomUp(SDL_Surface* rgba, int& width, int& height, std::vector<std::uint8_t>& out) {
    width = rgba->w;
    height = rgba->h;
    out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.data() + static_cast<std::size_t>(height - 1 - y) * row,
                    src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row);
    }
    SDL_FreeSurface(rgba);
}

// Decodes PNG or JPEG into bottom-up RGBA bytes.
bool DecodeImage(std::span<const std::uint8_t> bytes, int& width, int& height,
                 std::vector<std::uint8_t>& out) {
    SDL_Surface* rgba = DecodeSurface(bytes);
    if (!rgba) {
        return false;
    }
    TakeBottomUp(rgba, width, height, out);
    return true;
}

}  // namespace

Texture2D::Texture2D(int width, int height) {
    // The caller of the constructor sees a refused size as a 0 x 0 texture.
    static_cast<void>(Reinitialize(width, height));
}

bool Texture2D::AcceptsSize(int width, int height) {
    return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide;
}

bool Texture2D::Reinitialize(int width, int height) {
    const bool accepted = AcceptsSize(width, height);
    if (!accepted) {
        Log::Error("Texture2D: " + std::to_string(width) + "x" + std::to_string(height) +
                   " is too large or negative; refused");
        width = height = 0;
    }
    width_ = width;
    height_ = height;
    encoded_.reset();
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    destroyed_ = false;
    Apply();
    return accepted;
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view resourcePath) {
    auto file = Resources::Find(resourcePath, {".png", ".jpg"});
    if (!SC_CHECK_LINE(file, LogLevel::Warning, "Texture not found: \"" + std::string(resourcePath) + "\"")) {
        return nullptr;
    }
    auto texture = LoadFile(*file);
    if (texture) {
        texture->name = std::string(resourcePath);
    }
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
    // Read at the file's size: the bytes of a PNG stay with its texture.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    std::vector<std::uint8_t> bytes;
    if (!sizeError && size <= std::numeric_limits<std::streamsize>::max()) {
        bytes.resize(static_cast<std::size_t>(size));
        std::ifstream in(file, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
            bytes.clear();
        }
    }
    // A PNG is decoded when its pixels are first needed: a screen's pictures cost nothing before it shows.
    if (LoaderFor(bytes) == IMG_LoadPNG_RW) {
        auto texture = std::make_shared<Texture2D>(0, 0);
        texture->width_ = static_cast<int>(BigEndian32(&bytes[16]));
        texture->height_ = static_cast<int>(BigEndian32(&bytes[20]));
        texture->pixels_.clear();
        texture->encoded_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        texture->name = file.stem().string();
        return texture;
    }
    auto texture = FromImageBytes(bytes, file.string());
    if (texture) {
        texture->name = file.stem().string();
    }
    return texture;
}

void Texture2D::Decode() const {
    if (!encoded_) {
        return;
    }
    const std::shared_ptr<const std::vector<std::uint8_t>> bytes = std::move(encoded_);
    encoded_.reset();
    int w = 0, h = 0;
    if (!DecodeImage(*bytes, w, h, pixels_) || w != width_ || h != height_) {
        Log::Warning("Texture could not be decoded: \"" + name + "\"; it shows nothing");
        pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    }
}

SDL_Surface* Texture2D::DecodeCopy() const {
    if (!encoded_) {
        return nullptr;
    }
    if (SDL_Surface* decoded = DecodeCopyOf(*encoded_, width_, height_)) {
        return decoded;
    }
    Decode();  // logs and holds transparent pixels
    return nullptr;
}

SDL_Surface* Texture2D::DecodeCopyOf(std::span<const std::uint8_t> bytes, int width, int height) {
    SDL_Surface* decoded = DecodeSurface(bytes);
    if (decoded && decoded->w == width && decoded->h == height) {
        return decoded;
    }
    SDL_FreeSurface(decoded);
    return nullptr;
}

std::uint64_t Texture2D::DecodeMemoryOf(std::span<const std::uint8_t> bytes) {
    const ImageLoader load = LoaderFor(bytes);
    if (load == IMG_LoadPNG_RW) {
        // The decoded surface and its RGBA copy.
        return std::uint64_t{BigEndian32(&bytes[16])} * BigEndian32(&bytes[20]) * 8;
    }
    if (load == IMG_LoadJPG_RW) {
        // The RGB surface and its RGBA copy; a progressive file also holds every coefficient (two bytes for
        // each of up to three full-size components) until its last scan.
        const JpegFrame frame = *SoundJpegFrame(bytes);
        return frame.width * frame.height * (7 + (frame.progressive ? 6 : 0));
    }
    return 0;
}

std::string Texture2D::DecodeToFit(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight,
                                   int& width, int& height, std::vector<std::uint8_t>& pixels) {
    const std::uint64_t memory = DecodeMemoryOf(bytes);
    if (memory == 0) {
        return "not a sound PNG or JPEG of at most " + std::to_string(kMaxDecodedPixels) + " pixels";
    }
    if (std::string problem = MediaBudget::MemoryProblem(memory); !problem.empty()) {
        return problem;
    }
    SDL_Surface* decoded = DecodeSurface(bytes);
    if (!decoded) {
        return "does not decode";
    }
    const int w = std::min(decoded->w, std::max(maxWidth, 1)),
              h = std::min(decoded->h, std::max(maxHeight, 1));
    if (w != decoded->w || h != decoded->h) {
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        const bool ok = scaled && SDL_SoftStretchLinear(decoded, nullptr, scaled, nullptr) == 0;
        SDL_FreeSurface(decoded);
        if (!ok) {
            SDL_FreeSurface(scaled);
            return "does not scale";
        }
        decoded = scaled;
    }
    TakeBottomUp(decoded, width, height, pixels);
    return {};
}

std::shared_ptr<Texture2D> Texture2D::FromImageBytes(std::span<const std::uint8_t> bytes,
                                                     std::string_view nameForLog) {
    auto texture = std::make_shared<Texture2D>(0, 0);
    if (!SC_CHECK_LINE(texture->LoadImage(bytes), LogLevel::Warning,
                       "Texture could not be decoded: \"" + std::string(nameForLog) + "\"")) {
        return nullptr;
    }
    return texture;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> decoded;
    if (!DecodeImage(bytes, w, h, decoded)) {
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_ = std::move(decoded);
    encoded_.reset();
    destroyed_ = false;
    Apply();
    return true;
}

bool Texture2D::LoadRawTextureData(std::span<const std::uint8_t> bytes) {
    Decode();
    if (!SC_CHECK_LINE(bytes.size() == pixels_.size(), LogLevel::Error,
                       "LoadRawTextureData: " + std::to_string(bytes.size()) + " bytes for a " +
                           std::to_string(width_) + "x" + std::to_string(height_) + " texture")) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), pixels_.begin());
    return true;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    Decode();
    if (width_ == 0 || height_ == 0) {
        return {};
    }
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p =
        pixels_.data() + (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width_) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    Decode();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* p =
        pixels_.data() + (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width_) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    Display* display = Display::Current();
    if (!SC_CHECK_LINE(display, LogLevel::Error, "ReadPixels: there is no display to read from")) {
        return;
    }
    display->ReadFrame(source, *this, destX, destY);
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (width_ <= 0 || height_ <= 0) {
        return out;
    }
    Decode();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return out;
    }
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        std::memcpy(
            static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
            pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
    }
    // SDL has no growing memory stream; encode into a buffer sized for the worst case.
    std::vector<std::uint8_t> buffer(row * static_cast<std::size_t>(height_) * 2 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (rw && IMG_SavePNG_RW(surface, rw, 0) == 0) {
        Sint64 size = SDL_RWtell(rw);
        if (size > 0) {
            buffer.resize(static_cast<std::size_t>(size));
            out = std::move(buffer);
        }
    }
    if (rw) {
        SDL_RWclose(rw);
    }
    SDL_FreeSurface(surface);
    return out;
}

void Texture2D::Apply(PixelRect changed) {
    constexpr std::size_t kKeptChanges = 8;
    const int x0 = std::max(changed.x, 0), y0 = std::max(changed.y, 0);
    const int x1 = std::min(changed.x + changed.w, width_), y1 = std::min(changed.y + changed.h, height_);
    const PixelRect inside = x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
    if (changes_.size() == kKeptChanges) {
        changes_.erase(changes_.begin());
    }
    ++version_;
    changes_.push_back({version_, inside});
}

std::optional<PixelRect> Texture2D::ChangedSince(std::uint64_t version) const {
    if (version == version_) {
        return PixelRect{};
    }
    // Every version after `version` must be a recorded partial one.
    if (version > version_ || changes_.empty() || changes_.back().version != version_ ||
        changes_.front().version > version + 1) {
        return std::nullopt;
    }
    PixelRect changed;
    for (const Change& c : changes_) {
        if (c.version > version) {
            changed = Union(changed, c.rect);
        }
    }
    return changed;
}

PixelRect Union(PixelRect a, PixelRect b) {
    if (a.w <= 0 || a.h <= 0) {
        return b.w <= 0 || b.h <= 0 ? PixelRect{} : b;
    }
    if (b.w <= 0 || b.h <= 0) {
        return a;
    }
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Texture2D::Destroy() {
    destroyed_ = true;
    width_ = height_ = 0;
    encoded_.reset();
    pixels_.clear();
    pixels_.shrink_to_fit();
    Apply();
}

}  // namespace engine
