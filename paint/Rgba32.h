#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace paint {

// One canvas pixel: the 4 bytes R, G, B, A as they lie in a 32-bit RGBA texture.
struct Rgba32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba32, Rgba32) = default;

    // Image colours become bytes channel by channel as value x 255, truncated toward zero.
    static Rgba32 FromColor(engine::Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

  private:
    static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(engine::Clamp01(v) * 255.0f); }
};

}  // namespace paint
