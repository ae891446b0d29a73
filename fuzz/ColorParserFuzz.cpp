// Colour text as it comes from outside (server replies, scene settings): any bytes must either give a
// colour with channels in [0, 1] and alpha 1, or no colour. A colour found must not depend on the text
// after its six digits, and must read back the same when written as "#RRGGBB".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "mediation/ColorUtils.h"

using namespace mediation;

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "colour parser: %s\n", what);
        std::abort();
    }
}

bool IsWholeByte(float channel) {
    const float scaled = channel * 255.0f;
    return std::fabs(scaled - std::round(scaled)) < 1e-3f;
}

// Length of the prefix that holds the six digits: the optional "#" and "0x" plus six characters.
std::size_t DigitsEnd(std::string_view text) {
    std::size_t start = 0;
    if (text.substr(start).starts_with('#')) {
        ++start;
    }
    if (text.substr(start).starts_with("0x")) {
        start += 2;
    }
    return start + 6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto color = ColorUtils::GetColorFromHex(text);
    if (!color) {
        return 0;
    }
    for (float channel : {color->r, color->g, color->b}) {
        Require(channel >= 0.0f && channel <= 1.0f, "channel outside [0, 1]");
        Require(IsWholeByte(channel), "channel is not a whole byte value");
    }
    Require(color->a == 1.0f, "alpha is not 1");

    const auto head = ColorUtils::GetColorFromHex(text.substr(0, DigitsEnd(text)));
    Require(head && *head == *color, "text after the six digits changed the colour");

    char written[8];
    std::snprintf(written, sizeof written, "#%02X%02X%02X", static_cast<int>(std::lround(color->r * 255.0f)),
                  static_cast<int>(std::lround(color->g * 255.0f)),
                  static_cast<int>(std::lround(color->b * 255.0f)));
    const auto reread = ColorUtils::GetColorFromHex(written);
    Require(reread && *reread == *color, "the colour written as #RRGGBB reads back differently");
    return 0;
}
