// The whole autoplay road drawn as the game draws it, only what changed each frame, must give every frame
// the very bytes of a frame drawn whole.
#include <gtest/gtest.h>

#include <string>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "engine/render/FrameRenderer.h"
#include "tests/support/TempFolder.h"
#include "tools/soak/HeadlessGame.h"

namespace {

// Draws each frame whole right after the display has drawn it, before the end-of-frame routines change the
// scene, and compares the two.
class WholeRedraw : public engine::FrameListener {
  public:
    explicit WholeRedraw(GameSession& session) : session_(session) {
        session_.world().AddFrameListener(this);
    }
    ~WholeRedraw() override { session_.world().RemoveFrameListener(this); }

    void OnRender() override {
        engine::Display& display = session_.display();
        whole_.Draw(session_.world(), display.clearColor);
        display.ReadFrame(frame_, drawn_, 0, 0);
        whole_.ReadFrame(frame_, reference_, 0, 0);
        if (drawn_.pixels() != reference_.pixels()) {
            ADD_FAILURE() << "frame " << frames << " differs from the frame drawn whole";
            ++mismatches;
        }
        ++frames;
    }

    int frames = 0, mismatches = 0;

  private:
    GameSession& session_;
    engine::FrameRenderer whole_{engine::FrameRenderer::Repaint::Whole};
    const engine::Rect frame_{0, 0, static_cast<float>(whole_.width()), static_cast<float>(whole_.height())};
    engine::Texture2D drawn_{whole_.width(), whole_.height()}, reference_{whole_.width(), whole_.height()};
};

TEST(RepaintRoad, EveryFrameOfTheRoadEqualsTheSameFrameDrawnWhole) {
    test_support::TempFolder data;
    GameSession session(HeadlessGame::Prepare(data.path()));
    AutoplayRoad road;
    road.adSeconds = session.ads().settings().countdownSeconds;
    road.screenshots = false;
    std::string error;
    auto script = InputScript::Parse(road.Script(), &error);
    ASSERT_TRUE(script) << error;
    session.Play(std::move(*script), data.path() / "shots");
    WholeRedraw check(session);
    while (!session.world().quitRequested() && check.mismatches < 3) {
        session.Step();
    }
    EXPECT_EQ(session.runner()->failures(), 0);
    EXPECT_GT(check.frames, 1000);
    const engine::Display& display = session.display();
    // Many frames of the road stand still, so that the road covers leaving a frame as it is too.
    EXPECT_LT(display.framesRepainted(), display.framesDrawn() * 3 / 4);
}

}  // namespace
