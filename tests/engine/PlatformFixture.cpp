/*
 * Gives a test a throwaway assets folder and short ways to fill it, to put pictures into the world
 * and to click on them. The constructor makes the folder the root of Resources, so what the Write
 * helpers store there is found by its relative path. Solid and Quad need no file, as they build
 * their texture in memory. Click drives the world's input through whole frames, and the destructor
 * removes the folder again.
 */
#include "PlatformFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "engine/Resources.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"

namespace platform_test {

using namespace engine;

PlatformTest::PlatformTest() {
    std::random_device rd;
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    assets = std::filesystem::temp_directory_path() / ("sc-platform-" + std::to_string(rd()));
    std::filesystem::create_directories(assets / "fonts");
    Resources::SetRoot(assets);
    // Labels draw with the game's font, found below the assets folder like any resource.
    if (const char* built = std::getenv("SC_ASSETS_DIR"); built && *built) {
        std::filesystem::create_symlink(std::filesystem::path(built) / UILabel::kDefaultFont,
                                        assets / UILabel::kDefaultFont);
    }
}

PlatformTest::~PlatformTest() {
    std::error_code ec;
    // The error code keeps a failed clean-up from throwing out of a destructor. A linked font
    // loses only its link, since remove_all does not follow symbolic links.
    std::filesystem::remove_all(assets, ec);
}

void PlatformTest::WritePng(const std::string& relative, int width, int height, Color32 top, Color32 bottom) {
    std::filesystem::create_directories((assets / relative).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < height; ++y) {
        Color32 c = y == 0 ? top : bottom;
        // Rows are stepped by pitch, because SDL may pad a row beyond width * 4 bytes.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, (assets / relative).string().c_str()), 0);
    SDL_FreeSurface(s);
}

void PlatformTest::WriteFile(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories((assets / relative).parent_path());
    std::ofstream(assets / relative, std::ios::binary) << bytes;
}

void PlatformTest::WriteWav(const std::string& relative, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::string b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    b += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. Half a second has 11025 samples, so 22086 is written.
    u32(36 + samples * 2);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The sign flips every 50 samples, so a period takes 100 and the tone is 220.5 Hz.
        u16(static_cast<std::uint16_t>((i / 50) % 2 ? 8000 : -8000));
    }
    WriteFile(relative, b);
}

TexturePtr PlatformTest::Solid(int width, int height, Color32 c) {
    auto t = std::make_shared<Texture2D>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            t->SetPixel32(x, y, c);
        }
    }
    t->Apply();
    return t;
}

GameObject* PlatformTest::Quad(const std::string& name, Vec3 position, int width, int height, Color32 c,
                               GameObject* parent) {
    GameObject* o = world.CreateObject(name, parent);
    o->transform.localPosition = position;
    auto* w = o->AddComponent<UITexture>();
    // One pixel is enough, as the widget stretches it to width by height.
    w->SetTexture(Solid(1, 1, c));
    w->width = width;
    w->height = height;
    return o;
}

void PlatformTest::Click(Vec2 at) {
    // Move, press and release each get a frame of their own, so the pointer is in place before the
    // button goes down.
    world.input().Queue({InputEvent::Type::PointerMove, at});
    Step();
    world.input().Queue({InputEvent::Type::PointerDown, at});
    Step();
    world.input().Queue({InputEvent::Type::PointerUp, at});
    Step();
}

}  // namespace platform_test
