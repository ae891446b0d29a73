/*
 * Converts cross-promotion placements to their names and back through one table indexed by the
 * enum's value.
 */
#include "mediation/CrossPromoAdType.h"

#include <array>
#include <cstddef>

namespace mediation {

namespace {

// The order must follow the enum values, since both conversions treat the position as the value.
constexpr std::array<std::string_view, 10> kNames = {
    "BannerTopLeft", "BannerTop",        "BannerTopRight", "BannerLeft",        "BannerCenter",
    "BannerRight",   "BannerBottomLeft", "BannerBottom",   "BannerBottomRight", "Video",
};

}  // namespace

std::string_view CrossPromoAdTypeName(CrossPromoAdType type) {
    const auto index = static_cast<std::size_t>(type);
    // A value outside the table, negative ones included, gives an empty name.
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<CrossPromoAdType> CrossPromoAdTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<CrossPromoAdType>(i);
        }
    }
    return std::nullopt;
}

}  // namespace mediation
