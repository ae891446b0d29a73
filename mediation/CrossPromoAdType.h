#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mediation {

// Where the cross-promotion is shown: one of nine banner placements (each a child of the banner canvas named
// like the value) or the video holder.
enum class CrossPromoAdType : std::int32_t {
    BannerTopLeft = 0,
    BannerTop = 1,
    BannerTopRight = 2,
    BannerLeft = 3,
    BannerCenter = 4,
    BannerRight = 5,
    BannerBottomLeft = 6,
    BannerBottom = 7,
    BannerBottomRight = 8,
    Video = 9,
};

// "BannerTopLeft" ... "Video".
std::string_view CrossPromoAdTypeName(CrossPromoAdType type);
// The value whose name is exactly `name` (case-sensitive); std::nullopt for any other text.
std::optional<CrossPromoAdType> CrossPromoAdTypeFromName(std::string_view name);

}  // namespace mediation
