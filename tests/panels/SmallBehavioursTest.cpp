/*
 * Checks small components one at a time by adding them to objects in a bare world, stepping frames
 * and reading the result from transforms, sprites, materials or logs. Settings are made between
 * AddComponent and the first step, since components start with the next frame. Sixty steps make
 * one second at normal time scale, and a time scale of 0 tells game time from real time. The dough
 * tests first call the trigger handler by hand, then let a display's trigger system do it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Collider.h"
#include "engine/render/Display.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIImage.h"
#include "panels/DoughController.h"
#include "panels/MyDestroyObject.h"
#include "panels/Rotate.h"
#include "panels/ScaleUpDown.h"
#include "panels/SetRenderQueue.h"
#include "panels/SpriteAnimation.h"

using namespace panels;

using engine::GameObject;
using engine::Ref;
using engine::World;

TEST(RepeatIndex, WrapsIntoRangeAndIsZeroWithoutFrames) {
    struct Case {
        int val, max, expected;
    };
    // The C++ remainder keeps the sign of the dividend: -9 % 4 is -1, which is no valid index, so
    // it has to be lifted to 3. A count of 0 would divide by zero, and both it and a negative
    // count give 0.
    for (Case c : {Case{-1, 4, 3}, Case{4, 4, 0}, Case{9, 4, 1}, Case{5, 0, 0}, Case{0, 4, 0}, Case{-9, 4, 3},
                   Case{3, 4, 3}, Case{2, -3, 0}}) {
        EXPECT_EQ(SpriteAnimation::RepeatIndex(c.val, c.max), c.expected) << c.val << " in " << c.max;
    }
}

namespace {

class SpriteAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        object = world.CreateObject("anim");
        image = object->AddComponent<engine::UIImage>();
        for (int i = 0; i < 4; ++i) {
            // Each frame gets its own texture and sprite, so comparing sprite pointers identifies
            // the frame even though the pictures look alike.
            frames.push_back(engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(1, 1)));
        }
        animation = object->AddComponent<SpriteAnimation>();
        animation->frames = frames;
    }

    // The frame index the image shows, or -1 when it shows none of the frames.
    int Shown() const {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // The first match wins. That is unambiguous because no sprite occurs twice in the
            // list.
            if (image->sprite == frames[i]) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Steps frames and records every change of the shown frame with the real time it happened.
    struct Change {
        int frame;
        double time;
    };
    std::vector<Change> Run(int steps) {
        std::vector<Change> changes;
        // Starts from what is visible now. On a new object that is -1, so the appearance of frame
        // 0 counts as the first change, while a second Run does not report the frame already
        // shown.
        int last = Shown();
        for (int i = 0; i < steps; ++i) {
            world.Step();
            if (Shown() != last) {
                last = Shown();
                // Real time is recorded, as it keeps running when the time scale is 0.
                changes.push_back({last, world.time().unscaledTime});
            }
        }
        return changes;
    }

    World world;
    GameObject* object = nullptr;
    engine::UIImage* image = nullptr;
    SpriteAnimation* animation = nullptr;
    std::vector<engine::SpritePtr> frames;
};

}  // namespace

TEST_F(SpriteAnimationTest, LoopingForwardShowsEachFrameInTurnAtLeastOneFramePeriodApart) {
    std::vector<Change> changes = Run(60);
    ASSERT_GE(changes.size(), 6u);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Change 0 shows frame 0, change 3 shows frame 3 and change 4 is back at frame 0, so a
        // skipped or repeated frame breaks the sequence.
        EXPECT_EQ(changes[i].frame, static_cast<int>(i % 4)) << "change " << i;
        if (i > 0) {
            // A change waits for the first world step after its period has passed, so gaps may be
            // longer than 0.05 s but not shorter. The 1e-6 absorbs rounding.
            EXPECT_GE(changes[i].time - changes[i - 1].time, 0.05 - 1e-6) << "change " << i;
        }
    }
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(SpriteAnimationTest, BackwardsWithoutLoopStopsAtFirstFrameAndPlayRewinds) {
    // A negative rate plays the list from the end, so the beginning that ResetToBeginning returns
    // to is frame 3.
    animation->framerate = -10;
    animation->loop = false;
    world.Step();
    animation->ResetToBeginning();
    EXPECT_EQ(Shown(), 3);
    std::vector<Change> changes = Run(60);
    // From frame 3 there are three changes left: 2, 1 and 0. A wrap back to 3 would add a fourth
    // within the 60 steps.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].frame, 2);
    EXPECT_EQ(changes[1].frame, 1);
    EXPECT_EQ(changes[2].frame, 0);
    EXPECT_FALSE(animation->isPlaying());

    // Play on a finished animation takes effect at once: frame 3 is back before the world is
    // stepped again.
    animation->Play();
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(Shown(), 3);
}

TEST_F(SpriteAnimationTest, ZeroFrameRateHoldsTheFrameAndKeepsPlaying) {
    // A few steps let the animation put a frame on the image first, so there is something to hold.
    Run(4);
    const int held = Shown();
    animation->framesPerSecond(0);
    // A rate of 0 has no frame period to divide by. It acts as a pause of the picture, and the
    // component stays enabled.
    EXPECT_TRUE(Run(30).empty());
    EXPECT_EQ(Shown(), held);
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(SpriteAnimationTest, GameTimeAnimationStandsStillWhileTimeIsFrozen) {
    animation->ignoreTimeScale = false;
    world.Step();
    world.SetTimeScale(0);
    // Thirty steps are half a second of real time, several frame periods long, so an animation
    // running on real time would change here.
    EXPECT_TRUE(Run(30).empty());
    world.SetTimeScale(1);
    EXPECT_FALSE(Run(30).empty());
}

TEST_F(SpriteAnimationTest, WithoutFramesOrWithoutImageItDisablesItself) {
    // The list is emptied before the first step, so the component finds no frames when it starts.
    // The second object has frames but nothing to draw them on.
    animation->frames.clear();
    world.Step();
    EXPECT_FALSE(animation->isPlaying());

    GameObject* bare = world.CreateObject("bare");
    auto* lonely = bare->AddComponent<SpriteAnimation>();
    lonely->frames = frames;
    world.Step();
    EXPECT_FALSE(lonely->isPlaying());
}

TEST(Rotate, TurnsAboutZBySpeedTimesGameTime) {
    World world;
    GameObject* spinner = world.CreateObject("spinner");
    spinner->AddComponent<Rotate>()->speed = 90;
    world.StepFrames(60);
    // Sixty steps are one second, so a speed of 90 turns the object by 90 degrees. The frozen half
    // second after that adds nothing.
    EXPECT_NEAR(spinner->transform.localRotationZ, 90, 1e-3);
    world.SetTimeScale(0);
    world.StepFrames(30);
    EXPECT_NEAR(spinner->transform.localRotationZ, 90, 1e-3);
}

TEST(MyDestroyObject, RemovesItsObjectAfterTheDelayInGameTime) {
    World world;
    // The Ref becomes false once its object is destroyed, which lets the test ask about an object
    // that may be gone.
    Ref<GameObject> confetti = world.CreateObject("confetti");
    confetti->AddComponent<MyDestroyObject>()->destroyTime = 2;
    world.StepSeconds(1.9);
    ASSERT_TRUE(confetti);
    world.SetTimeScale(0);
    // Game time stands at 1.9 s during this second. The later 0.2 s brings it to 2.1 s, past the
    // delay of 2 s.
    world.StepSeconds(1);
    ASSERT_TRUE(confetti);
    world.SetTimeScale(1);
    confetti->SetActive(false);  // hidden with its panel: it still goes
    world.StepSeconds(0.2);
    EXPECT_FALSE(confetti);

    Ref<GameObject> smoke = world.CreateObject("smoke");
    smoke->AddComponent<MyDestroyObject>()->destroyTime = 5;
    world.Step();
    // Called after a single step, long before the 5 s are over, so the removal comes from the call
    // and not from the delay.
    smoke->GetComponent<MyDestroyObject>()->DestroyMyObject();
    world.Step();
    EXPECT_FALSE(smoke);
}

TEST(SetRenderQueue, GivesTheRendererAPrivateMaterialWithTheQueue) {
    World world;
    auto shared = std::make_shared<engine::Material>("Shared");
    GameObject* effect = world.CreateObject("effect");
    auto* renderer = effect->AddComponent<engine::MeshRenderer>();
    renderer->SetMaterial(shared);
    auto* queue = effect->AddComponent<SetRenderQueue>();
    queue->renderQueue = 3100;
    world.Step();
    ASSERT_TRUE(queue->mMat);
    EXPECT_EQ(renderer->sharedMaterial, queue->mMat);
    // The queue is set on a copy. Writing it to the shared material would move all the other
    // objects drawn with that material to the same queue.
    EXPECT_NE(renderer->sharedMaterial, shared);
    EXPECT_EQ(queue->mMat->renderQueue, 3100);
    EXPECT_EQ(shared->renderQueue, engine::Material::kGeometryQueue);

    engine::LogCapture log;
    GameObject* bare = world.CreateObject("bare");
    auto* idle = bare->AddComponent<SetRenderQueue>();
    GameObject* unpainted = world.CreateObject("unpainted");
    unpainted->AddComponent<engine::MeshRenderer>();
    auto* noMaterial = unpainted->AddComponent<SetRenderQueue>();
    // Two frames with two incomplete objects still give one message, so the missing material is
    // not reported again in each frame.
    world.StepFrames(2);
    EXPECT_FALSE(idle->mMat);
    EXPECT_FALSE(noMaterial->mMat);
    EXPECT_EQ(log.Count("has no material"), 1);
}

TEST_F(SpriteAnimationTest, PrefersTheSpriteRendererOverTheImage) {
    GameObject* both = world.CreateObject("both");
    auto* renderer = both->AddComponent<engine::SpriteRenderer>();
    auto* bothImage = both->AddComponent<engine::UIImage>();
    auto* onBoth = both->AddComponent<SpriteAnimation>();
    onBoth->frames = frames;
    world.Step();
    // With both targets on one object, the sprite goes to the renderer and the image is left
    // empty.
    EXPECT_EQ(renderer->sprite, frames[0]);
    EXPECT_FALSE(bothImage->sprite);
    EXPECT_TRUE(onBoth->isPlaying());
}

TEST(ScaleUpDown, PulsesBetweenTheTwoScalesEveryHalfSecondOfGameTime) {
    World world;
    GameObject* button = world.CreateObject("button");
    button->AddComponent<ScaleUpDown>();
    world.Step();  // the first tween starts with the next frame
    struct Sample {
        double seconds;
        float scale;
    };
    // The seconds add up: 0.25 is halfway down at 0.95, 0.5 reaches 0.9, 1.0 is back at 1.0, and
    // 1.5 and 2.0 repeat the cycle. The tolerance of 0.02 covers samples that fall slightly beside
    // a turning point.
    for (Sample s :
         {Sample{0.25, 0.95f}, Sample{0.25, 0.9f}, Sample{0.5, 1.0f}, Sample{0.5, 0.9f}, Sample{0.5, 1.0f}}) {
        world.StepSeconds(s.seconds);
        EXPECT_NEAR(button->transform.localScale.x, s.scale, 0.02) << "at " << world.time().time;
        EXPECT_NEAR(button->transform.localScale.z, s.scale, 0.02);
    }
    world.SetTimeScale(0);
    const float frozen = button->transform.localScale.x;
    world.StepSeconds(0.3);
    EXPECT_EQ(button->transform.localScale.x, frozen);
}

TEST(ScaleUpDown, RestartsTowardsTheBigScaleWhenEnabledAgain) {
    World world;
    GameObject* button = world.CreateObject("button");
    auto* pulse = button->AddComponent<ScaleUpDown>();
    pulse->bigScale = {2, 2, 2};
    world.Step();
    // At 0.75 s the first half has reached 2 and the way back is half done, so enabling again has
    // to reverse the direction.
    world.StepSeconds(0.75);
    ASSERT_LT(button->transform.localScale.x, 2.0f);  // on its way back
    pulse->SetEnabled(false);
    pulse->SetEnabled(true);
    float largest = 0;
    // Forty frames are about 0.67 s, longer than one half of the pulse. Keeping the maximum finds
    // the peak without knowing which frame it falls on.
    for (int frame = 0; frame < 40; ++frame) {
        world.Step();
        largest = std::max(largest, button->transform.localScale.x);
    }
    EXPECT_NEAR(largest, 2.0f, 1e-4) << "the first half after enabling goes to the big scale";
}

namespace {

// Counts the "ToolApplyDone" messages sent to its object. The comparison adds 1 or 0, and the
// return value tells the sender whether the message was handled.
class ToolReceiver : public engine::Component {
    ENGINE_COMPONENT(ToolReceiver)
  public:
    int done = 0;
    bool ReceiveMessage(std::string_view m) override {
        done += m == "ToolApplyDone";
        return m == "ToolApplyDone";
    }
};

}  // namespace

TEST(DoughController, GrowsTheMatchingToolUntilFullSizeThenSwitchesItOffAndReports) {
    World world;
    GameObject* dough = world.CreateObject("dough");
    auto* controller = dough->AddComponent<DoughController>();
    // The controller compares names: this object is not the tool itself but carries the same name
    // as the spoon created below.
    controller->colName = world.CreateObject("spoon");
    GameObject* listener = world.CreateObject("listener");
    auto* receiver = listener->AddComponent<ToolReceiver>();
    controller->objToNotify = listener;

    GameObject* spoon = world.CreateObject("spoon");
    auto* spoonArea = spoon->AddComponent<engine::BoxCollider>();
    GameObject* fork = world.CreateObject("fork");
    auto* forkArea = fork->AddComponent<engine::BoxCollider>();

    controller->OnTriggerEnter(forkArea);
    controller->OnTriggerEnter(spoonArea);
    // Slightly more than a second, enough for the growth of 0.1 to finish, so the exact end value
    // can be checked.
    world.StepSeconds(1.05);
    EXPECT_NEAR(spoon->transform.localScale.x, 1.1f, 1e-4);
    EXPECT_NEAR(spoon->transform.localScale.y, 1.1f, 1e-4);
    // Growth sets z to 0 although it began at 1, so just x and y carry the tool's size.
    EXPECT_EQ(spoon->transform.localScale.z, 0);
    EXPECT_EQ(fork->transform.localScale, (engine::Vec3{1, 1, 1})) << "other tools are ignored";
    EXPECT_EQ(receiver->done, 0);

    // At 1.5 the tool is fully grown. The next entry switches off its collider and sends the
    // message instead of growing it to 1.6.
    spoon->transform.localScale = {1.5f, 1.5f, 0};
    controller->OnTriggerEnter(spoonArea);
    EXPECT_FALSE(spoonArea->enabled());
    EXPECT_EQ(receiver->done, 1);
    world.StepSeconds(1.05);
    EXPECT_EQ(spoon->transform.localScale, (engine::Vec3{1.5f, 1.5f, 0}));
}

TEST(DoughController, TheTriggerSystemReportsEachEntryOfATool) {
    World world;
    engine::Display display(world);  // runs the trigger system every frame
    GameObject* dough = world.CreateObject("dough");
    auto* area = dough->AddComponent<engine::BoxCollider>();
    area->size = {100, 100, 0};
    area->isTrigger = true;
    auto* controller = dough->AddComponent<DoughController>();
    controller->colName = world.CreateObject("spoonName");
    // Renamed after creation: the name at the time of the entry counts, not the one the object was
    // created with.
    controller->colName->name = "spoon";
    auto* receiver = world.CreateObject("listener")->AddComponent<ToolReceiver>();
    controller->objToNotify = receiver->gameObject();
    GameObject* spoon = world.CreateObject("spoon");
    auto* spoonBox = spoon->AddComponent<engine::BoxCollider>();
    spoonBox->size = {10, 10, 0};

    // In and out of the dough, a second apart: 1.0 grows to 1.5 in five entries, the sixth reports.
    std::vector<float> widths;
    for (int entry = 0; entry < 6; ++entry) {
        spoon->transform.localPosition = {0, 0, 0};
        world.StepSeconds(1.05);
        // At x = 500 the spoon is far outside the dough, which reaches to x = 50. The two frames
        // let the trigger system notice the exit, so that the return counts as a new entry.
        spoon->transform.localPosition = {500, 0, 0};
        world.StepFrames(2);
        // Adding 0.1 repeatedly leaves small float errors. Rounding to one decimal makes the
        // widths comparable with the literals.
        widths.push_back(std::round(spoon->transform.localScale.x * 10) / 10);
    }
    EXPECT_EQ(widths, (std::vector<float>{1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.5f}));
    EXPECT_EQ(receiver->done, 1);
    EXPECT_FALSE(spoonBox->enabled());
}
