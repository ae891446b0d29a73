// Downloaded banner bytes turned into a texture. Any bytes must give either no texture (with a log line)
// or a texture whose pixel buffer matches its size; a small decoded picture must survive a PNG round trip
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/Log.h"
#include "engine/render/Texture2D.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "banner image: %s\n", what);
        std::abort();
    }
}

constexpr std::size_t kRoundTripPixels = 256 * 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogCapture log;
    const auto texture = engine::Texture2D::FromImageBytes(std::span(data, size), "fuzz banner");
    if (!texture) {
        Require(log.Count("could not be decoded") == 1, "a refused picture was not logged once");
        return 0;
    }
    Require(texture->width() > 0 && texture->height() > 0, "a decoded picture has no pixels");
    const std::size_t pixels = static_cast<std::size_t>(texture->width()) * texture->height();
    Require(texture->pixels().size() == pixels * 4, "pixel buffer does not match the picture size");
    // Reads at and beyond the edges are clamped, never out of the buffer.
    texture->GetPixel32(-1, -1);
    texture->GetPixel32(texture->width(), texture->height());

    if (pixels <= kRoundTripPixels) {
        const auto png = texture->EncodeToPNG();
        Require(!png.empty(), "a decoded picture cannot be encoded again");
        const auto again = engine::Texture2D::FromImageBytes(png, "round trip");
        Require(again && again->width() == texture->width() && again->height() == texture->height() &&
                    again->pixels() == texture->pixels(),
                "the PNG round trip changed the picture");
    }
    return 0;
}
