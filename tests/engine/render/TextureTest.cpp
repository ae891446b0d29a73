/*
 * Exercises texture loading, PNG encoding and direct pixel access through pictures written into
 * the fixture's asset folder and textures built in memory. Pixels are compared as a flat RGBA byte
 * array whose row 0 is the bottom of the picture. Failures are judged by an empty result or a null
 * pointer together with the captured log, so the log is cleared wherever lines are counted for one
 * step alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformFixture.h"
#include "engine/render/Texture2D.h"

namespace platform_test {
namespace {

using namespace engine;

using TextureTest = PlatformTest;

TEST_F(TextureTest, LoadsPngBottomRowFirstAsRgba) {
    WritePng("meat/02.png", 3, 2, kRed, kBlue);
    TexturePtr t = Texture2D::Load("meat/02");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    ASSERT_EQ(t->pixels().size(), 3u * 2u * 4u);
    // Row 0 is the bottom of the picture; the file's first (top) row is red.
    EXPECT_EQ(t->GetPixel32(0, 0), kBlue);
    EXPECT_EQ(t->GetPixel32(2, 1), kRed);
    // A byte sits at (x + y * width) * 4 + channel, so this is byte 20, the red of the top right
    // pixel; the next check reads byte 2, the blue of the bottom left one.
    EXPECT_EQ(t->pixels()[(2 + 1 * 3) * 4 + 0], 255);
    EXPECT_EQ(t->pixels()[0 * 4 + 2], 255);
}

TEST_F(TextureTest, BadPicturesGiveNoTextureAndOneLogLine) {
    // The PNG signature is right but no header chunk follows, so not even a size can be read and
    // Load itself must fail.
    WriteFile("meat/broken.png", "\x89PNG\r\n\x1a\n this is not a picture");
    struct Case {
        const char* path;
        const char* logged;
    };
    for (Case c :
         {Case{"meat/missing", "Texture not found: \"meat/missing\""},
          Case{"meat/broken", "Texture could not be decoded"}, Case{"../escape", "Texture not found"}}) {
        // Cleared per path, so the count of one belongs to this load alone.
        log.Clear();
        EXPECT_EQ(Texture2D::Load(c.path), nullptr) << c.path;
        EXPECT_EQ(log.entries().size(), 1u) << c.path;
        EXPECT_TRUE(log.Contains(c.logged)) << c.path;
    }
    std::vector<std::uint8_t> garbage{1, 2, 3};
    EXPECT_EQ(Texture2D::FromImageBytes(garbage, "banner"), nullptr);
    EXPECT_EQ(Texture2D::FromImageBytes({}, "empty"), nullptr);
}

TEST_F(TextureTest, PngBytesRoundTripKeepsPixels) {
    Texture2D t(4, 3);
    t.SetPixel32(0, 0, kRed);
    // A half-transparent colour must come back exactly, which would fail if the colour were
    // multiplied by its alpha on the way.
    t.SetPixel32(3, 2, Color32{10, 20, 30, 128});
    std::vector<std::uint8_t> png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    TexturePtr back = Texture2D::FromImageBytes(png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixels(), t.pixels());
}

// Load reads only the size from the header; the first pixel access does the decoding. A file with
// a good header and bad data therefore loads, and fails later.
TEST_F(TextureTest, APngFileIsDecodedWhenItsPixelsAreFirstNeeded) {
    Texture2D t(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The largest values are 39 * 6 = 234 and 29 * 8 = 232, so nothing wraps. Pixels with
            // x + y below 20 are fully transparent, yet their colours must survive as well.
            t.SetPixel32(x, y,
                         Color32{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8), 90,
                                 static_cast<std::uint8_t>(x + y < 20 ? 0 : 255)});
        }
    }
    const std::vector<std::uint8_t> png = t.EncodeToPNG();
    WriteFile("meat/good.png", std::string(png.begin(), png.end()));
    // The same chunks with the picture data spoiled: the file looks whole but does not decode.
    std::string spoiled(png.begin(), png.end());
    const std::size_t idat = spoiled.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // In a PNG chunk the data follows directly after the four letters of its type, so the header
    // chunk before it stays intact.
    const std::size_t data = idat + 4;
    for (std::size_t i = data; i < data + 16 && i + 4 < spoiled.size(); ++i) {
        spoiled[i] = static_cast<char>(spoiled[i] ^ 0x5a);
    }
    WriteFile("meat/spoiled.png", spoiled);

    TexturePtr good = Texture2D::Load("meat/good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->width(), 40);  // from the header, before any decoding
    EXPECT_EQ(good->height(), 30);
    EXPECT_EQ(good->GetPixel32(39, 29), t.GetPixel32(39, 29));
    EXPECT_EQ(good->pixels(), t.pixels());

    log.Clear();
    TexturePtr bad = Texture2D::Load("meat/spoiled");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->width(), 40);
    // Must be checked before pixels() is called, since that call decodes and logs.
    EXPECT_TRUE(log.entries().empty()) << "nothing is decoded yet";
    // A failed decode keeps the size from the header and yields 40 * 30 * 4 = 4800 zero bytes.
    EXPECT_EQ(bad->pixels(), std::vector<std::uint8_t>(40 * 30 * 4, 0)) << "shows nothing";
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.Contains("Texture could not be decoded: \"meat/spoiled\""));
    bad->pixels();
    EXPECT_EQ(log.entries().size(), 1u) << "decoded, and logged, once";
}

TEST_F(TextureTest, RawDataPixelAccessAndDestroy) {
    Texture2D t(2, 2);
    EXPECT_EQ(t.pixels(), std::vector<std::uint8_t>(16, 0));
    std::vector<std::uint8_t> raw(16);
    // Each byte holds its own offset, so a pixel's value tells where it was read: (1, 1) starts at
    // (1 + 1 * 2) * 4 = 12.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_TRUE(t.LoadRawTextureData(raw));
    EXPECT_EQ(t.GetPixel32(1, 1), (Color32{12, 13, 14, 15}));
    // Outside reads clamp to the edge; outside writes are ignored.
    EXPECT_EQ(t.GetPixel32(5, -3), (Color32{4, 5, 6, 7}));
    // Without a check on x, this write would land on index 2 of the flat array, which is pixel (0,
    // 1).
    t.SetPixel32(2, 0, kRed);
    EXPECT_EQ(t.pixels(), raw);
    // One byte short of 2 * 2 * 4: the data is refused whole and the old pixels stay.
    EXPECT_FALSE(t.LoadRawTextureData(std::vector<std::uint8_t>(15)));
    EXPECT_TRUE(log.Contains("LoadRawTextureData", LogLevel::Error));
    EXPECT_EQ(t.pixels(), raw);

    // 2^40 pixels do not fit in a 32-bit int, so the size has to be refused before such a product
    // is relied on.
    Texture2D huge(1 << 20, 1 << 20);
    EXPECT_EQ(huge.width(), 0);
    EXPECT_TRUE(huge.pixels().empty());
    EXPECT_TRUE(log.Contains("too large", LogLevel::Error));
    Texture2D negative(-3, 5);
    EXPECT_EQ(negative.pixels().size(), 0u);

    std::uint64_t before = t.version();
    t.Apply();
    EXPECT_GT(t.version(), before);
    t.Destroy();
    EXPECT_TRUE(t.isDestroyed());
    EXPECT_EQ(t.width(), 0);
    EXPECT_TRUE(t.pixels().empty());
}

// A refused size is told to the caller, and the texture is then empty: nothing can be copied past its end.
TEST_F(TextureTest, ReinitializeTellsWhetherTheSizeWasTaken) {
    // The limit is inclusive and applies to each side: 16400x16 is only 262400 pixels and is still
    // refused. 0x0 is a valid, empty size.
    const struct {
        int width, height;
        bool accepted;
    } cases[] = {
        {3, 2, true},
        {0, 0, true},
        {Texture2D::kMaxSide, 1, true},
        {Texture2D::kMaxSide + 1, 1, false},
        {16400, 16, false},
        {1, Texture2D::kMaxSide + 1, false},
        {-1, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        log.Clear();
        // Starts at 5x5 so that a refusal which merely kept the old size would be noticed.
        Texture2D t(5, 5);
        EXPECT_EQ(t.Reinitialize(c.width, c.height), c.accepted);
        EXPECT_EQ(Texture2D::AcceptsSize(c.width, c.height), c.accepted);
        const int w = c.accepted ? c.width : 0, h = c.accepted ? c.height : 0;
        EXPECT_EQ(t.width(), w);
        EXPECT_EQ(t.height(), h);
        EXPECT_EQ(t.pixels().size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        // Covers the constructor, Reinitialize and AcceptsSize together: a refused size leaves one
        // line, an accepted one none.
        EXPECT_EQ(log.Count("Texture2D"), c.accepted ? 0 : 1);
    }
}

}  // namespace
}  // namespace platform_test
