#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PlatformFixture.h"
#include "engine/MediaWorker.h"
#include "engine/render/DownloadedPicture.h"
#include "engine/render/Texture2D.h"

namespace platform_test {
namespace {

using namespace engine;
using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// One PNG chunk with its checksum.
Bytes Chunk(const char* type, const Bytes& data) {
    Bytes chunk;
    Put32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const std::uint32_t crc =
        crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4), data.data(), static_cast<uInt>(data.size()));
    Put32(chunk, crc);
    return chunk;
}

// A zTXt chunk's data: a keyword and a megabyte of zeros, deflated to about a kilobyte.
Bytes CompressedText() {
    const Bytes zeros(1 << 20, 0);
    uLongf size = compressBound(zeros.size());
    Bytes packed(size);
    compress2(packed.data(), &size, zeros.data(), zeros.size(), 9);
    packed.resize(size);
    Bytes data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    data.insert(data.end(), packed.begin(), packed.end());
    return data;
}

// `png` with `count` zTXt chunks before its image data.
Bytes WithTextChunks(const Bytes& png, int count) {
    constexpr std::size_t kHeaderEnd = 8 + 12 + 13;
    Bytes out(png.begin(), png.begin() + kHeaderEnd);
    const Bytes text = Chunk("zTXt", CompressedText());
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), text.begin(), text.end());
    }
    out.insert(out.end(), png.begin() + kHeaderEnd, png.end());
    return out;
}

// A progressive JPEG whose last scan is repeated `extra` times: libjpeg goes over the whole picture for
// every one of them.
Bytes WithRepeatedLastScan(const Bytes& jpeg, int extra) {
    std::size_t last = 0;
    for (std::size_t at = 0; at + 1 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xda) {
            last = at;
        }
    }
    const std::size_t end = jpeg.size() - 2;  // before the end marker
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    for (int i = 0; i < extra; ++i) {
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(last),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    }
    out.insert(out.end(), jpeg.end() - 2, jpeg.end());
    return out;
}

class DownloadedPictureTest : public PlatformTest {
  protected:
    // A progressive JPEG of about ten scans, made with ImageMagick; empty when it is missing.
    Bytes ProgressiveJpeg(int width, int height) {
        const std::filesystem::path file = assets / "progressive.jpg";
        const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " gradient:red-blue -interlace JPEG -quality 90 '" + file.string() +
                                    "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            return {};
        }
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    static TexturePtr Decode(const Bytes& bytes, int maxWidth = 4096, int maxHeight = 4096) {
        auto picture = DownloadedPicture::Start(bytes, "banner", maxWidth, maxHeight);
        while (!picture->isDone()) {
            std::this_thread::yield();
        }
        return picture->Take();
    }
};

// Pictures from the network are decoded on the media worker, scaled down to the size they are drawn at, and
// refused (one log line) when they are built to keep a decoder busy: many JPEG scans, thousands of PNG
// metadata chunks.
TEST_F(DownloadedPictureTest, HostilePicturesAreRefusedAndLargeOnesScaledDown) {
    const Bytes jpeg = ProgressiveJpeg(256, 256);
    if (jpeg.empty()) {
        GTEST_SKIP() << "ImageMagick not available";
    }
    Texture2D plain(64, 64);
    for (int i = 0; i < 64; ++i) {
        plain.SetPixel32(i, i, Color32{200, 10, 10, 255});
    }
    const Bytes png = plain.EncodeToPNG();
    Texture2D wide(2048, 512);
    const Bytes widePng = wide.EncodeToPNG();
    // Bytes after the end chunk, which is as far as a PNG is read, that look like a chunk of 4 GB.
    Bytes trailed = WithTextChunks(png, 3);
    trailed.insert(trailed.end(), {0xff, 0xff, 0xff, 0xf0, 't', 'E', 'X', 't', 1, 2, 3, 4, 5, 6, 7, 8});
    const struct {
        const char* name;
        Bytes bytes;
        int maxWidth, maxHeight;
        int width, height;  // 0: refused
    } cases[] = {
        {"progressive JPEG", jpeg, 600, 150, 256, 150},
        {"scan bomb", WithRepeatedLastScan(jpeg, 2000), 600, 150, 0, 0},
        {"a few text chunks", WithTextChunks(png, 3), 600, 150, 64, 64},
        {"1088 text chunks", WithTextChunks(png, 1088), 600, 150, 0, 0},
        {"text chunks and bytes after the end", trailed, 600, 150, 64, 64},
        {"banner larger than drawn", widePng, 600, 150, 600, 150},
        {"not a picture", Bytes{'G', 'I', 'F', '8', '9', 'a'}, 600, 150, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const TexturePtr texture = Decode(c.bytes, c.maxWidth, c.maxHeight);
        if (c.width == 0) {
            EXPECT_EQ(texture, nullptr);
            EXPECT_EQ(log.Count("could not be decoded"), 1);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.width);
        EXPECT_EQ(texture->height(), c.height);
        EXPECT_EQ(texture->pixels().size(), static_cast<std::size_t>(c.width * c.height * 4));
    }
    // Chunks that are dropped change no pixel.
    EXPECT_EQ(Decode(WithTextChunks(png, 3))->pixels(), plain.pixels());
}

// A job that runs past its budget counts as refused at the deadline, while it still runs; its late result
// is dropped.
TEST(MediaWorkerTest, AJobOverItsTimeBudgetIsRefusedWhileItRuns) {
    MediaWorker worker;
    std::atomic<bool> release{false};
    auto job = worker.Start([&](const MediaBudget& budget) {
        while (!release && !budget.expired()) {
            std::this_thread::yield();
        }
        while (!release) {
            std::this_thread::yield();
        }
        return std::string();
    });
    while (!job->isDone()) {
        std::this_thread::yield();
    }
    EXPECT_NE(job->problem().find("budget"), std::string::npos);
    release = true;
    auto next = worker.Start([](const MediaBudget&) { return std::string("refused"); });
    while (!next->isDone()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(next->problem(), "refused");
    EXPECT_NE(job->problem().find("budget"), std::string::npos) << "the late result was dropped";
}

}  // namespace
}  // namespace platform_test
