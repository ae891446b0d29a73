#pragma once

#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace mediation {

// Colours written as hexadecimal text.
class ColorUtils {
  public:
    // "#RRGGBB", "0xRRGGBB", "#0xRRGGBB" or "RRGGBB" (either letter case); anything after the six digits,
    // an alpha byte included, is ignored and alpha is 1. Text that is too short or not hexadecimal gives
    // no colour.
    static std::optional<engine::Color> GetColorFromHex(std::string_view hexColor);

  private:
    static std::optional<engine::Color> ParseColor(std::string_view hexstring);
};

}  // namespace mediation
