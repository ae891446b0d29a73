#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Display.h"
#include "engine/render/Texture2D.h"

namespace platform_test {

// The plain colours the platform tests draw and read back.
constexpr engine::Color32 kBlack{0, 0, 0, 255};
constexpr engine::Color32 kWhite{255, 255, 255, 255};
constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kGreen{0, 255, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};

// A headless display over a fresh World, with a private assets folder and the log captured.
class PlatformTest : public ::testing::Test {
  protected:
    PlatformTest();
    ~PlatformTest() override;

    // Writes a picture file below the assets folder; `rows` are top row first, as an image file stores them.
    void WritePng(const std::string& relative, int width, int height, engine::Color32 top,
                  engine::Color32 bottom);
    void WriteFile(const std::string& relative, const std::string& bytes);
    // A 16-bit mono PCM WAV of `seconds` of a square wave.
    void WriteWav(const std::string& relative, double seconds);

    // A solid texture of the given size.
    static engine::TexturePtr Solid(int width, int height, engine::Color32 c);
    // A UITexture widget showing a solid picture.
    engine::GameObject* Quad(const std::string& name, engine::Vec3 position, int width, int height,
                             engine::Color32 c, engine::GameObject* parent = nullptr);

    engine::Color32 Pixel(int x, int y) const { return display.FramePixel(x, y); }
    void Step(int frames = 1) { world.StepFrames(frames); }
    void Click(engine::Vec2 at);

    std::filesystem::path assets;
    engine::LogCapture log;
    engine::World world;
    engine::Display display{world};
};

}  // namespace platform_test
