#pragma once

namespace engine {

// The frame the game renders into (1280x720 virtual pixels), whatever the window's size: input positions,
// camera pixel sizes, ray casts and read-back all use it.
class Screen {
  public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static int width();
    static int height();
};

}  // namespace engine
