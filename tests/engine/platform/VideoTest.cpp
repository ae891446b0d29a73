/*
 * Plays generated clips through a video player into a widget's texture and checks the picture, the
 * frame count and the end callback while the world's clock is stepped by hand. The clips come from
 * an external tool, so the playback test is skipped where making one fails. The other test feeds
 * addresses that cannot be played and expects an idle player, an empty widget and a single log
 * line.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "PlatformFixture.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"

namespace platform_test {
namespace {

using namespace engine;

class VideoTest : public PlatformTest {
  protected:
    // A one-second clip of one colour at 10 frames per second, made with the ffmpeg tool.
    std::string MakeClip(const std::string& colour = "red") {
        std::string file = (assets / (colour + ".mp4")).string();
        std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i color=c=" + colour +
                          ":s=64x48:d=1:r=10 -pix_fmt yuv420p -c:v mpeg4 '" + file + "'";
        // An empty name tells the caller that no clip was made.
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
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    ASSERT_NE(widget->mainTexture, nullptr);
    EXPECT_EQ(widget->mainTexture->width(), 64);
    Step();
    Color32 p = Pixel(640, 360);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 60);
    // Half a second at 10 frames per second reaches frame 5.
    world.StepSeconds(0.5);
    EXPECT_GE(player->frame(), 5u);
    // 1.5 s have now run, past the clip's single second, so it has ended once and stopped by
    // itself.
    world.StepSeconds(1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_GE(player->frame(), 9u);

    player->isLooping = true;
    player->Stop();
    player->Play();
    // 2.5 s take the looping clip past its end twice, yet the count stays at 1: starting over does
    // not call loopPointReached.
    world.StepSeconds(2.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends, 1);

    // A new address while playing switches to the new file.
    player->url = MakeClip("blue");
    player->Play();
    Step();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(Pixel(640, 360).b, 200);
    EXPECT_LT(Pixel(640, 360).r, 60);
}

TEST_F(VideoTest, BadFilesLeaveTheWidgetEmptyWithOneLogLine) {
    WriteFile("broken.mp4", "not a video at all, just text");
    for (std::string url :
         {(assets / "missing.mp4").string(), (assets / "broken.mp4").string(), std::string()}) {
        // Clearing here makes the count below belong to this address alone.
        log.Clear();
        GameObject* o = world.CreateObject("promo");
        auto* widget = o->AddComponent<UITexture>();
        auto* player = o->AddComponent<VideoPlayer>();
        player->url = url;
        player->target = widget;
        player->Play();
        // Trying the same bad address again must not log a second line.
        player->Play();
        Step();
        EXPECT_FALSE(player->isPlaying()) << url;
        EXPECT_EQ(widget->mainTexture, nullptr) << url;
        EXPECT_EQ(log.Count("VideoPlayer"), 1) << url;
    }
}

}  // namespace
}  // namespace platform_test
