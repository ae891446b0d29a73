// Pictures decoded on the decoder's threads are exactly the pictures decoded on the calling thread, and as
// SDL converts them, whatever their file's pixel layout and in whatever order they are taken; bytes that do
// not decode to the picture's size give nothing; jobs nobody takes are freed, and the decoder stops with jobs
// still queued.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "PlatformFixture.h"
#include "engine/render/PictureDecoder.h"

namespace {

using namespace engine;

// Rows of a surface without its padding.
std::vector<std::uint8_t> Rows(const SDL_Surface* s) {
    std::vector<std::uint8_t> out;
    const auto* p = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        out.insert(out.end(), p + static_cast<std::ptrdiff_t>(y) * s->pitch,
                   p + static_cast<std::ptrdiff_t>(y) * s->pitch + s->w * 4);
    }
    return out;
}

class PictureDecoderTest : public platform_test::PlatformTest {
  protected:
    // Writes `surface` (freed here) as pictures/<name>.png and gives the file's bytes.
    PictureDecoder::Bytes Save(const std::string& name, SDL_Surface* surface) {
        const auto file = assets / "pictures" / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0);
        SDL_FreeSurface(surface);
        std::ifstream in(file, std::ios::binary);
        return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                 std::istreambuf_iterator<char>());
    }
    // A picture with every pixel different, in `format`.
    static SDL_Surface* Gradient(int w, int h, std::uint32_t format) {
        SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y) {
            auto* row =
                static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t px[] = {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 7),
                                           static_cast<std::uint8_t>(x * y),
                                           static_cast<std::uint8_t>(255 - (x + y) % 200)};
                std::memcpy(row + x * 4, px, 4);
            }
        }
        if (format == SDL_PIXELFORMAT_RGBA32) {
            return rgba;
        }
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(rgba, format, 0);
        SDL_FreeSurface(rgba);
        return converted;
    }
    // A 4-colour palette picture.
    static SDL_Surface* Palette(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
        const SDL_Color colours[] = {
            {200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {9, 9, 9, 255}};
        SDL_SetPaletteColors(s->format->palette, colours, 0, 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                static_cast<std::uint8_t*>(s->pixels)[y * s->pitch + x] =
                    static_cast<std::uint8_t>((x / 3 + y) % 4);
            }
        }
        return s;
    }
};

TEST_F(PictureDecoderTest, DecodesOnItsThreadsExactlyWhatThePictureDecodesHereInAnyOrder) {
    struct Case {
        const char* name;
        PictureDecoder::Bytes bytes;
        int width, height;
        std::uint32_t fileLayout;  // as SDL_image loads it; 0 when it does not decode
    };
    const PictureDecoder::Bytes rgba = Save("rgba", Gradient(61, 37, SDL_PIXELFORMAT_RGBA32));
    // The same picture with its image data spoilt: every chunk still in place, the data does not inflate.
    auto spoilt = std::make_shared<std::vector<std::uint8_t>>(*rgba);
    const auto idat = std::search(spoilt->begin(), spoilt->end(), "IDAT", "IDAT" + 4);
    ASSERT_NE(idat, spoilt->end());
    std::fill(idat + 6, idat + 40, std::uint8_t{0xa5});
    const Case cases[] = {
        {"RGBA", rgba, 61, 37, SDL_PIXELFORMAT_RGBA32},
        {"RGB", Save("rgb", Gradient(50, 20, SDL_PIXELFORMAT_RGB24)), 50, 20, SDL_PIXELFORMAT_RGB24},
        {"palette", Save("palette", Palette(33, 17)), 33, 17, SDL_PIXELFORMAT_INDEX8},
        {"spoilt image data", spoilt, 61, 37, 0},
        {"another size than the picture's", rgba, 62, 37, 0},
    };
    PictureDecoder decoder(3);
    constexpr int kCopies = 6;
    std::vector<std::pair<const Case*, std::shared_ptr<PictureDecoder::Job>>> jobs;
    for (int i = 0; i < kCopies; ++i) {
        for (const Case& c : cases) {
            jobs.emplace_back(&c, decoder.Start(c.bytes, c.width, c.height));
        }
    }
    EXPECT_EQ(decoder.threadCount(), 3u);
    // The last started first: some are still queued and decoded here, others wait for their worker.
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it) {
        const Case& c = *it->first;
        SCOPED_TRACE(c.name);
        SDL_Surface* here = Texture2D::DecodeCopyOf(*c.bytes, c.width, c.height);
        SDL_Surface* there = decoder.Take(*it->second);
        const bool decodes = c.fileLayout != 0;
        ASSERT_EQ(there != nullptr, decodes);
        ASSERT_EQ(here != nullptr, decodes);
        if (decodes) {
            // Both as SDL_image and SDL's own conversion make them.
            SDL_Surface* loaded =
                IMG_Load_RW(SDL_RWFromConstMem(c.bytes->data(), static_cast<int>(c.bytes->size())), 1);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->format->format, c.fileLayout);
            SDL_Surface* reference = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
            ASSERT_NE(reference, nullptr);
            EXPECT_TRUE(Rows(here) == Rows(reference));
            SDL_FreeSurface(reference);
            EXPECT_EQ(there->format->format, static_cast<std::uint32_t>(SDL_PIXELFORMAT_RGBA32));
            EXPECT_EQ(there->w, c.width);
            EXPECT_TRUE(Rows(there) == Rows(here));
        }
        SDL_FreeSurface(here);
        SDL_FreeSurface(there);
    }
    // And what a picture loaded from the file shows.
    const TexturePtr picture = Texture2D::Load("pictures/rgba");
    ASSERT_FALSE(picture->holdsPixels());
    SDL_Surface* decoded = decoder.Take(*decoder.Start(picture->encodedBytes(), 61, 37));
    ASSERT_NE(decoded, nullptr);
    for (int y : {0, 20, 36}) {
        for (int x : {0, 30, 60}) {
            const auto* p = static_cast<const std::uint8_t*>(decoded->pixels) + y * decoded->pitch + x * 4;
            EXPECT_EQ((Color32{p[0], p[1], p[2], p[3]}), picture->GetPixel32(x, 36 - y)) << x << "," << y;
        }
    }
    SDL_FreeSurface(decoded);
}

TEST_F(PictureDecoderTest, JobsNobodyTakesAreFreedAndTheDecoderStopsWithJobsQueued) {
    const PictureDecoder::Bytes bytes = Save("big", Gradient(400, 300, SDL_PIXELFORMAT_RGBA32));
    std::vector<std::shared_ptr<PictureDecoder::Job>> kept;
    {
        PictureDecoder decoder(2);
        for (int i = 0; i < 40; ++i) {
            auto job = decoder.Start(bytes, 400, 300);
            if (i % 2 == 0) {
                decoder.Cancel(*job);  // decoded only if a worker had started it
            } else if (i % 4 == 1) {
                kept.push_back(std::move(job));  // outlives the decoder, untaken
            }
        }
        SDL_Surface* one = decoder.Take(*kept.front());
        EXPECT_NE(one, nullptr);
        SDL_FreeSurface(one);
    }
    // The decoder is gone, its threads joined; what the kept jobs decoded goes with them (the leak check of
    // the sanitizer build sees any surface left behind).
    EXPECT_EQ(kept.front()->bytes(), bytes);
    kept.clear();
}

}  // namespace
