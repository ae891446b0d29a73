/*
 * Plays short clips made on the spot with the ffmpeg tool and checks what VideoPlayer decodes,
 * shows and logs. The player puts its texture into the UITexture set as its target, so success is
 * read from that widget and from screen pixels, and failure from an empty widget and a single log
 * line. Further tests give it missing, broken and oversized files, both through Probe, which
 * returns a reason as text, and through Play. A test whose first clips cannot be made is skipped
 * and does not fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "PlatformFixture.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/TestVideo.h"

namespace platform_test {
namespace {

using namespace engine;

class VideoTest : public PlatformTest {
  protected:
    // A one-second clip of one colour at 10 frames per second, made with the ffmpeg tool.
    std::string MakeClip(const std::string& colour = "red") {
        std::string file = (assets / (colour + ".mp4")).string();
        // One second at 10 frames per second makes ten frames, numbered 0 to 9; the frame checks
        // below rest on this.
        std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i color=c=" + colour +
                          ":s=64x48:d=1:r=10 -pix_fmt yuv420p -c:v mpeg4 '" + file + "'";
        // A missing tool and a failed encode both give a non-zero status. The empty path tells the
        // caller to skip the test.
        if (std::system(cmd.c_str()) != 0) {
            return {};
        }
        return file;
    }
};

TEST_F(VideoTest, DecodesIntoATextureShownByAWidget) {
    std::string clip = MakeClip();
    if (clip.empty()) {
        GTEST_SKIP() << "ffmpeg tool not available";
    }
    GameObject* o = world.CreateObject("promo");
    auto* widget = o->AddComponent<UITexture>();
    widget->width = 64;
    widget->height = 48;
    auto* player = o->AddComponent<VideoPlayer>();
    player->url = "file://" + clip;
    player->target = widget;
    int ends = 0;
    player->loopPointReached = Action([&] { ++ends; });
    // Play opens the file and sets up the texture at once: the checks that follow run before any
    // frame is stepped.
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    ASSERT_NE(widget->mainTexture, nullptr);
    EXPECT_EQ(widget->mainTexture->width(), 64);
    Step();
    // Lossy coding and the conversion from YUV shift the colour a little, so red is tested by
    // limits and not by equality.
    Color32 p = Pixel(640, 360);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 60);
    world.StepSeconds(0.5);
    // Half a second at 10 frames per second reaches frame 5.
    EXPECT_GE(player->frame(), 5u);
    // This passes the end of the one-second clip, so playback stops by itself and the end action
    // runs once.
    world.StepSeconds(1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_GE(player->frame(), 9u);

    player->isLooping = true;
    player->Stop();
    player->Play();
    // The clip wraps around at least twice in 2.5 seconds. The end count staying at 1 shows that a
    // looping clip does not run the end action.
    world.StepSeconds(2.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends, 1);

    // A new address while playing switches to the new file.
    player->url = MakeClip("blue");
    // There is no Stop before this call, so the player itself has to notice that the address
    // differs from the file it is playing.
    player->Play();
    Step();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(Pixel(640, 360).b, 200);
    EXPECT_LT(Pixel(640, 360).r, 60);
}

TEST_F(VideoTest, BadFilesLeaveTheWidgetEmptyWithOneLogLine) {
    WriteFile("broken.mp4", "not a video at all, just text");
    // Three ways to fail: no such file, a file that holds no video, and no address at all.
    for (std::string url :
         {(assets / "missing.mp4").string(), (assets / "broken.mp4").string(), std::string()}) {
        log.Clear();
        GameObject* o = world.CreateObject("promo");
        auto* widget = o->AddComponent<UITexture>();
        auto* player = o->AddComponent<VideoPlayer>();
        player->url = url;
        player->target = widget;
        player->Play();
        // The repeated attempt fails as well, and the count of 1 below shows that it adds no
        // second line.
        player->Play();
        Step();
        EXPECT_FALSE(player->isPlaying()) << url;
        EXPECT_EQ(widget->mainTexture, nullptr) << url;
        EXPECT_EQ(log.Count("VideoPlayer"), 1) << url;
    }
}

// Only a file the player can show passes: one video stream, at most 4096 x 4096, a first frame that decodes.
TEST_F(VideoTest, ProbeTakesOnlyOnePlayableStreamOfBoundedSize) {
    // Both files exist and are named like videos, so the refusal has to come from their contents.
    WriteFile("page.mp4", "<!DOCTYPE html><html><body>Not found</body></html>");
    WriteFile("empty.mp4", "");
    const struct {
        const char* file;
        std::string source;
        std::string codec;
        std::string options;
        std::string problem;  // part of the reason; empty: playable
    } cases[] = {
        {"small.mp4", "testsrc=size=64x48:rate=10", "mpeg4", "", ""},
        {"widest.mkv", "testsrc=size=4096x16:rate=10", "mjpeg", "", ""},
        {"absurd.mp4", "testsrc=size=16400x16:rate=10", "mjpeg", "", "16400x16"},
        {"tall.mkv", "testsrc=size=16x4112:rate=10", "mjpeg", "", "16x4112"},
        {"two.mp4", "testsrc=size=64x48:rate=10 [out0]; testsrc=size=32x32:rate=10 [out1]", "mpeg4",
         "-map 0:0 -map 0:1", "2 video streams"},
        {"page.mp4", "", "", "", "open"},
        {"empty.mp4", "", "", "", "open"},
        {"missing.mp4", "", "", "", "open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = assets / c.file;
        // Cases without a source use a file written above, or none at all, and need no encoder.
        if (!c.source.empty() && !test_support::MakeTestVideo(file, c.source, 3, c.codec, c.options)) {
            GTEST_SKIP() << "ffmpeg tool not available";
        }
        const std::string problem = VideoPlayer::Probe(file.string());
        // A playable file must give no reason at all. For the others a fragment is enough, so the
        // wording around it may change.
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    // FFmpeg's own complaints reach the debug log, escaped like every line, not stderr directly.
    EXPECT_TRUE(log.Contains("FFmpeg: ", LogLevel::Warning));
}

// A valid MJPEG of absurd size plays nothing and logs one line, however often it is tried.
TEST_F(VideoTest, AbsurdDimensionsPlayNothing) {
    const std::filesystem::path file = assets / "absurd.mp4";
    if (!test_support::MakeTestVideo(file, "testsrc=size=16400x16:rate=10", 5, "mjpeg")) {
        GTEST_SKIP() << "ffmpeg tool not available";
    }
    GameObject* o = world.CreateObject("promo");
    auto* widget = o->AddComponent<UITexture>();
    auto* player = o->AddComponent<VideoPlayer>();
    player->url = file.string();
    player->target = widget;
    player->Play();
    Step(3);
    player->Play();
    Step(3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(widget->mainTexture, nullptr);
    // The refused size is not kept: the player reports 0 and not the 16400 found in the header.
    EXPECT_EQ(player->width(), 0);
    EXPECT_EQ(log.Count("VideoPlayer"), 1);
}

// A stream whose header is small but whose later frames are absurdly large (two MJPEG clips joined) plays
// its small frames, then ends with one line instead of copying into a texture that refused the size.
TEST_F(VideoTest, AFrameThatOutgrowsTheBoundEndsPlayback) {
    const std::filesystem::path small = assets / "small.avi", large = assets / "large.avi";
    const std::filesystem::path list = assets / "parts.txt", joined = assets / "grow.avi";
    WriteFile("parts.txt", "file '" + small.string() + "'\nfile '" + large.string() + "'\n");
    // Copying the streams leaves the large frames as they are inside a file whose header announces
    // 64 x 48. The option -safe 0 lets the list name absolute paths.
    const std::string join = "ffmpeg -loglevel error -y -f concat -safe 0 -i '" + list.string() +
                             "' -c copy '" + joined.string() + "'";
    // The order matters: the join reads both parts, and the chain stops at the first step that
    // fails.
    if (!test_support::MakeTestVideo(small, "testsrc=size=64x48:rate=10", 3, "mjpeg") ||
        !test_support::MakeTestVideo(large, "testsrc=size=16400x16:rate=10", 2, "mjpeg") ||
        std::system(join.c_str()) != 0) {
        GTEST_SKIP() << "ffmpeg tool not available";
    }
    // Probe accepts this file, so the growth can only be caught while it plays.
    EXPECT_EQ(VideoPlayer::Probe(joined.string()), "") << "its header and first frame are sound";
    GameObject* o = world.CreateObject("promo");
    auto* widget = o->AddComponent<UITexture>();
    auto* player = o->AddComponent<VideoPlayer>();
    player->url = joined.string();
    player->target = widget;
    player->Play();
    ASSERT_TRUE(player->isPlaying());
    world.StepSeconds(1);
    EXPECT_FALSE(player->isPlaying());
    // The size of the last good frames stays in place, and the texture keeps the matching 64 * 48
    // * 4 = 12288 bytes.
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(player->height(), 48);
    EXPECT_EQ(player->texture()->pixels().size(), 64u * 48u * 4u);
    EXPECT_EQ(log.Count("playback ends"), 1);
}

}  // namespace
}  // namespace platform_test
