#pragma once

#include <cstdint>

namespace paint {

// What a stroke on the eating canvas does.
enum class DrawMode1 : std::int32_t {
    Default = 0,      // circle brush
    CustomBrush = 1,  // stamp of an image brush
    FloodFill = 2,
    Pattern = 3,  // circle filled with a tiled pattern image
};

}  // namespace paint
