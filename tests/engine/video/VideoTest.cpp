#include <gtest/gtest.h>

#include <cstdlib>

#include "PlatformFixture.h"
#include "engine/Clock.h"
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

    // A player and, on a child object as in the game, the widget it shows on.
    VideoPlayer* Player(const std::string& url, int width = 100, int height = 100) {
        GameObject* o = world.CreateObject("promo");
        widget = world.CreateObject("screen", o)->AddComponent<UITexture>();
        widget->width = width;
        widget->height = height;
        auto* player = o->AddComponent<VideoPlayer>();
        player->url = url;
        player->target = widget;
        return player;
    }

    // Steps frames for `seconds` of game time, letting the player's thread finish each frame's work, so
    // that every due frame is seen.
    void PlayFor(VideoPlayer& player, double seconds) {
        const double step = 1.0 / 60;
        for (double t = 0; t < seconds - 1e-9; t += step) {
            Step();
            ASSERT_TRUE(player.CatchUp());
        }
    }

    UITexture* widget = nullptr;
};

TEST_F(VideoTest, DecodesIntoATextureShownByAWidget) {
    std::string clip = MakeClip();
    if (clip.empty()) {
        GTEST_SKIP() << "ffmpeg tool not available";
    }
    auto* player = Player("file://" + clip, 64, 48);
    int ends = 0;
    player->loopPointReached = Action([&] { ++ends; });
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(player->CatchUp());
    ASSERT_NE(widget->mainTexture, nullptr);
    EXPECT_EQ(widget->mainTexture->width(), 64);
    Step();
    Color32 p = Pixel(640, 360);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 60);
    PlayFor(*player, 0.5);
    EXPECT_GE(player->frame(), 5u);
    PlayFor(*player, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_GE(player->frame(), 9u);

    player->isLooping = true;
    player->Stop();
    player->Play();
    PlayFor(*player, 2.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends, 1);

    // A new address while playing switches to the new file.
    player->url = MakeClip("blue");
    player->Play();
    ASSERT_TRUE(player->CatchUp());
    Step();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(Pixel(640, 360).b, 200);
    EXPECT_LT(Pixel(640, 360).r, 60);
}

TEST_F(VideoTest, BadFilesLeaveTheWidgetEmptyWithOneLogLine) {
    WriteFile("broken.mp4", "not a video at all, just text");
    for (std::string url :
         {(assets / "missing.mp4").string(), (assets / "broken.mp4").string(), std::string()}) {
        log.Clear();
        auto* player = Player(url);
        player->Play();
        player->CatchUp();
        player->Play();
        player->CatchUp();
        Step();
        EXPECT_FALSE(player->isPlaying()) << url;
        EXPECT_EQ(widget->mainTexture, nullptr) << url;
        EXPECT_EQ(log.Count("VideoPlayer"), 1) << url;
    }
}

// Only a file the player can show passes: MP4 or QuickTime read as such and reading nothing else, one video
// stream, at most 4096 x 4096, a first frame that decodes. A file FFmpeg would read as a playlist or a
// concatenation script is refused, whatever it names.
TEST_F(VideoTest, ProbeTakesOnlyOnePlayableMp4StreamOfBoundedSize) {
    // A playlist's parts are MPEG-TS clips like this one.
    const std::string clip = (assets / "clip.ts").string();
    WriteFile("page.mp4", "<!DOCTYPE html><html><body>Not found</body></html>");
    WriteFile("empty.mp4", "");
    WriteFile("looped.mp4",
              "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nlooped.mp4\n#EXTINF:1,\nlooped.mp4\n");
    WriteFile("local.mp4",
              "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + clip + "\n#EXT-X-ENDLIST\n");
    WriteFile("joined.mp4", "ffconcat version 1.0\nfile 'small.mp4'\n");
    const struct {
        const char* file;
        std::string source;
        std::string codec;
        std::string options;
        std::string problem;  // part of the reason; empty: playable
    } cases[] = {
        {"small.mp4", "testsrc=size=64x48:rate=10", "mpeg4", "", ""},
        {"widest.mov", "testsrc=size=4096x16:rate=10", "mjpeg", "", ""},
        {"absurd.mp4", "testsrc=size=16400x16:rate=10", "mjpeg", "", "16400x16"},
        {"tall.mp4", "testsrc=size=16x4112:rate=10", "mjpeg", "", "16x4112"},
        {"two.mp4", "testsrc=size=64x48:rate=10 [out0]; testsrc=size=32x32:rate=10 [out1]", "mpeg4",
         "-map 0:0 -map 0:1", "2 video streams"},
        {"matroska.mkv", "testsrc=size=64x48:rate=10", "mpeg4", "", "open"},
        {"clip.ts", "testsrc=size=64x48:rate=10", "mpeg2video", "", "open"},
        {"mpeg2.mp4", "testsrc=size=64x48:rate=10", "mpeg2video", "", "no decoder for mpeg2video"},
        {"h264.mp4", "testsrc=size=64x48:rate=10", "libx264", "-pix_fmt yuv420p", ""},
        {"sound.mp4", "testsrc=size=64x48:rate=10", "libx264",
         "-f lavfi -i sine=d=1 -pix_fmt yuv420p -c:a aac", ""},
        {"page.mp4", "", "", "", "open"},
        {"empty.mp4", "", "", "", "open"},
        {"missing.mp4", "", "", "", "open"},
        {"looped.mp4", "", "", "", "open"},
        {"local.mp4", "", "", "", "open"},
        {"joined.mp4", "", "", "", "open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = assets / c.file;
        if (!c.source.empty() && !test_support::MakeTestVideo(file, c.source, 3, c.codec, c.options)) {
            GTEST_SKIP() << "ffmpeg tool not available";
        }
        const std::string problem = VideoPlayer::Probe(file.string());
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    // FFmpeg's own complaints reach the debug log, escaped like every line, not stderr directly.
    EXPECT_TRUE(log.Contains("FFmpeg: ", LogLevel::Warning));

    // The same on the media worker, whose FFmpeg lines the main thread logs.
    log.Clear();
    auto job = VideoPlayer::ProbeInBackground((assets / "looped.mp4").string());
    while (!job->isDone()) {
        std::this_thread::yield();
    }
    EXPECT_NE(VideoPlayer::FinishProbe(*job).find("open"), std::string::npos);
    EXPECT_TRUE(log.Contains("FFmpeg: ", LogLevel::Warning));
}

// A valid MJPEG of absurd size plays nothing and logs one line, however often it is tried.
TEST_F(VideoTest, AbsurdDimensionsPlayNothing) {
    const std::filesystem::path file = assets / "absurd.mp4";
    if (!test_support::MakeTestVideo(file, "testsrc=size=16400x16:rate=10", 5, "mjpeg")) {
        GTEST_SKIP() << "ffmpeg tool not available";
    }
    auto* player = Player(file.string());
    player->Play();
    player->CatchUp();
    Step(3);
    player->Play();
    player->CatchUp();
    Step(3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(widget->mainTexture, nullptr);
    EXPECT_EQ(player->width(), 0);
    EXPECT_EQ(log.Count("VideoPlayer"), 1);
}

// A stream whose header is small but whose later frames are absurdly large (two MJPEG clips joined) plays
// its small frames, then ends with one line instead of copying into a texture that refused the size.
TEST_F(VideoTest, AFrameThatOutgrowsTheBoundEndsPlayback) {
    const std::filesystem::path small = assets / "small.mov", large = assets / "large.mov";
    const std::filesystem::path list = assets / "parts.txt", joined = assets / "grow.mov";
    WriteFile("parts.txt", "file '" + small.string() + "'\nfile '" + large.string() + "'\n");
    const std::string join = "ffmpeg -loglevel error -y -f concat -safe 0 -i '" + list.string() +
                             "' -c copy '" + joined.string() + "'";
    if (!test_support::MakeTestVideo(small, "testsrc=size=64x48:rate=10", 3, "mjpeg") ||
        !test_support::MakeTestVideo(large, "testsrc=size=16400x16:rate=10", 2, "mjpeg") ||
        std::system(join.c_str()) != 0) {
        GTEST_SKIP() << "ffmpeg tool not available";
    }
    EXPECT_EQ(VideoPlayer::Probe(joined.string()), "") << "its header and first frame are sound";
    auto* player = Player(joined.string(), 64, 48);
    player->Play();
    ASSERT_TRUE(player->CatchUp());
    ASSERT_TRUE(player->isPlaying());
    PlayFor(*player, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->width(), 64);
    EXPECT_EQ(player->height(), 48);
    EXPECT_EQ(player->texture()->pixels().size(), 64u * 48u * 4u);
    EXPECT_EQ(log.Count("playback ends"), 1);
}

// A large fast video (4096 x 4096 at 60 frames a second) while the game draws only a few frames a second:
// each game frame converts and uploads one picture, the newest due, at the widget's size, and a hidden
// widget's video is not decoded at all.
TEST_F(VideoTest, OnlyTheNewestDueFrameIsConvertedAtTheWidgetsSize) {
    const std::filesystem::path file = assets / "large.mp4";
    if (!test_support::MakeTestVideo(file, "testsrc=size=4096x4096:rate=60", 30, "mpeg4", "-q:v 20")) {
        GTEST_SKIP() << "ffmpeg tool not available";
    }
    auto* player = Player(file.string(), 384, 216);
    player->Play();
    ASSERT_TRUE(player->CatchUp());
    ASSERT_TRUE(player->isPrepared());
    EXPECT_EQ(player->width(), 384);
    EXPECT_EQ(player->height(), 216);
    EXPECT_EQ(player->frame(), 1u);

    static_cast<FixedStepClock&>(world.clock()).SetStep(0.1);  // six video frames fall due per game frame
    const int gameFrames = 4;
    for (int i = 0; i < gameFrames; ++i) {
        Step();
        ASSERT_TRUE(player->CatchUp());
    }
    EXPECT_NEAR(player->time(), 0.1 * gameFrames, 1e-6);
    EXPECT_EQ(player->frame(), 1u + gameFrames) << "one conversion per game frame, not one per due frame";

    widget->gameObject()->SetActive(false);
    const double shownAt = player->time();
    for (int i = 0; i < gameFrames; ++i) {
        Step();
        ASSERT_TRUE(player->CatchUp());
    }
    EXPECT_EQ(player->time(), shownAt) << "a hidden video was decoded";
    EXPECT_EQ(player->frame(), 1u + gameFrames);
    widget->gameObject()->SetActive(true);
    Step();
    ASSERT_TRUE(player->CatchUp());
    EXPECT_GT(player->time(), shownAt) << "shown again, it goes on";
}

}  // namespace
}  // namespace platform_test
