/*
 * Checks when coroutines of a component resume, and when they are dropped, by stepping a World
 * frame by frame. The routines of Runner append a word to steps as they pass each wait, some with
 * the frame number, and the tests compare that list after a known number of frames. Marker writes
 * into the same list from the frame listener hooks, which places a resumption between rendering
 * and presenting.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using engine::GameObject;
using engine::Routine;
using engine::World;

namespace {

class Runner : public engine::Component {
    ENGINE_COMPONENT(Runner)
  public:
    std::vector<std::string> steps;

    Routine GameSeconds(double s) {
        // Runs before the first wait, so it shows that StartCoroutine carries a routine up to its
        // first suspension without waiting for a frame.
        steps.push_back("begin");
        co_await engine::WaitForSeconds{s};
        steps.push_back("game:" + std::to_string(world().time().frameCount));
    }
    Routine RealSeconds(double s) {
        co_await engine::WaitForSecondsRealtime{s};
        steps.push_back("real:" + std::to_string(world().time().frameCount));
    }
    Routine EndOfFrame() {
        co_await engine::WaitForEndOfFrame{};
        steps.push_back("eof");
    }
    Routine Child() {
        steps.push_back("child-begin");
        co_await engine::NextFrame{};
        steps.push_back("child-end");
    }
    Routine Parent() {
        co_await Child();
        steps.push_back("parent-after-child");
    }
    Routine Until(bool* flag) {
        // The wait is a named local, so it and its condition live in the coroutine frame until the
        // routine ends.
        engine::WaitUntil raised{[flag] { return *flag; }};
        co_await raised;
        steps.push_back("until");
    }
    // A condition too big for std::function's inline storage, owning what it captures.
    Routine UntilShared(std::shared_ptr<bool> flag) {
        std::string padding(64, 'x');
        engine::WaitUntil raised{[flag, padding] { return *flag && !padding.empty(); }};
        co_await raised;
        steps.push_back("until-shared:" + std::to_string(flag.use_count()));
    }
    Routine SelfDeactivate() {
        co_await engine::NextFrame{};
        gameObject()->SetActive(false);
        // Deactivating the object does not cut the routine off on the spot: it runs on to its next
        // co_await and is not resumed after that.
        steps.push_back("after-deactivate");
        co_await engine::NextFrame{};
        steps.push_back("never");
    }
};

// Marks render and present in the journal of a Runner.
class Marker : public engine::FrameListener {
  public:
    explicit Marker(Runner* r) : r_(r) {}
    void OnRender() override { r_->steps.push_back("render"); }
    void OnPresent() override { r_->steps.push_back("present"); }

  private:
    Runner* r_;
};

}  // namespace

TEST(Routines, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeWaitsDoNot) {
    World world;  // fixed 1/60 s frames
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    // At 1/60 s a frame, 0.105 s is 6.3 frames, so the wait ends on the seventh: six frames give
    // 0.100 s, seven give 0.117 s.
    r->StartCoroutine(r->GameSeconds(0.105));
    r->StartCoroutine(r->RealSeconds(0.105));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
    world.SetTimeScale(0);
    world.StepFrames(30);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "real:7"}));
    world.SetTimeScale(1);
    // The 30 frames at scale zero added no game time. Six more are still too few, and the seventh
    // is frame 30 + 7 = 37.
    world.StepFrames(6);
    EXPECT_EQ(r->steps.size(), 2u);
    world.Step();
    EXPECT_EQ(r->steps.back(), "game:37");
}

TEST(Routines, EndOfFrameResumesAfterRenderBeforePresent) {
    World world;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    Marker marker(r);
    world.AddFrameListener(&marker);
    r->StartCoroutine(r->EndOfFrame());
    world.Step();
    EXPECT_EQ(r->steps, (std::vector<std::string>{"render", "eof", "present"}));
    // The marker is declared after the world and so destroyed before it; it has to be unhooked
    // while it still exists.
    world.RemoveFrameListener(&marker);
}

TEST(Routines, NestedRoutineAndWaitUntil) {
    World world;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    bool flag = false;
    r->StartCoroutine(r->Parent());
    r->StartCoroutine(r->Until(&flag));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"child-begin"}));
    world.Step();
    // The parent continues in the same frame in which its child finishes, with no extra frame
    // between them.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"child-begin", "child-end", "parent-after-child"}));
    world.StepFrames(3);
    EXPECT_EQ(r->steps.size(), 3u);
    flag = true;
    world.Step();
    EXPECT_EQ(r->steps.back(), "until");
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST(Routines, WaitUntilKeepsAndReleasesWhatItsConditionOwns) {
    World world;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    auto flag = std::make_shared<bool>(false);
    r->StartCoroutine(r->UntilShared(flag));
    world.StepFrames(2);
    EXPECT_TRUE(r->steps.empty());
    *flag = true;
    world.Step();
    // Once the wait is over only this test, the routine's parameter and its named wait hold the flag: the
    // World's copy of the condition is gone.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"until-shared:3"}));
    // By the end of this further step the finished routine must have released its parameter and
    // its named wait, leaving the test as sole owner.
    world.Step();
    EXPECT_EQ(flag.use_count(), 1);
}

TEST(Routines, StopWhenTheirObjectIsDeactivatedOrDestroyed) {
    World world;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    r->StartCoroutine(r->SelfDeactivate());
    world.StepFrames(3);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"after-deactivate"}));
    EXPECT_EQ(world.runningRoutineCount(), 0u);

    engine::LogCapture log;
    // Starting on an inactive object yields an id that tests false and logs an error.
    EXPECT_FALSE(r->StartCoroutine(r->GameSeconds(1)));
    EXPECT_TRUE(log.Contains("inactive", engine::LogLevel::Error));

    auto* other = world.CreateObject("o")->AddComponent<Runner>();
    other->StartCoroutine(other->GameSeconds(0.01));
    world.Destroy(other->gameObject());
    world.StepFrames(3);
    EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST(Routines, StopCoroutineById) {
    World world;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    auto id = r->StartCoroutine(r->GameSeconds(0.05));
    r->StopCoroutine(id);
    // 0.05 s is three frames, so ten would have added a "game" entry had the routine not been
    // stopped.
    world.StepFrames(10);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
}
