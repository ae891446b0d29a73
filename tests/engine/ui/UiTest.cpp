/*
 * Builds small scenes in the fixture's world, moves time on with Step or StepSeconds, and then
 * checks component fields, drawn pixels and log counts. Positions of objects start at the middle
 * of the 1280 x 720 screen with y pointing up, while pointer events and Pixel count from the
 * bottom left, so an object at (-300, 100) is found at pixel (340, 460). Queued input and changed
 * fields reach the picture only with the next Step, hence the repeated order of change, Step,
 * expect. Tests with a table of cases build or reset their scene for each row, because leftovers
 * would alter the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "PlatformFixture.h"
#include "engine/render/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TapSettle.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/ValueTween.h"

namespace platform_test {
namespace {

using namespace engine;

class UiTest : public PlatformTest {
  protected:
    // The atlas cache is static and so outlives a single test. Emptying it first makes sprite
    // names resolve to the pictures the running test writes, not to ones an earlier test left
    // behind.
    UiTest() { SpriteAtlas::ClearCache(); }
};

// Receives the completion message of a value tween.
struct MessageCounter : Component {
    ENGINE_COMPONENT(MessageCounter)
    int done = 0;
    // Only the exact name counts. Any other message returns false and leaves done alone, so a
    // raised count also shows that the right name was sent.
    bool ReceiveMessage(std::string_view m) override {
        if (m == "ToBigDone") {
            ++done;
            return true;
        }
        return false;
    }
};

// Counts the clicks of a button.
struct ClickCounter : Component {
    ENGINE_COMPONENT(ClickCounter)
    int clicks = 0;
    // Bound to the button's onClick together with this component, which sits on an object of its
    // own outside the pop-up, so hiding the pop-up does not touch the count.
    void Clicked() { ++clicks; }
};

// The cases close in on the settle time from both sides: a press in frame 16 (16/60 = 0.267 s
// after the showing) is ignored even though it is released much later, and one in frame 18 (0.3 s)
// clicks. What decides is when the press began, not when it ended.
TEST_F(UiTest, ASettlingPopUpHearsNoPressFromBeforeItAppearedNorForItsSettleTime) {
    // Frames of 1/60 s, counted from the frame in which the pop-up (shown and settled before) is shown anew.
    struct Case {
        const char* name;
        int pressFrame;  // negative: the press began before it was shown anew
        int releaseFrame;
        bool clicks;
    };
    const Case cases[] = {
        {"a press at once", 0, 2, false},
        {"a quick second tap", 9, 11, false},
        {"a press just before the settle time, released after it", 16, 30, false},
        {"a press held from before it was shown anew", -3, 30, false},
        {"a press once the settle time is over", 18, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* counter = world.CreateObject("counter")->AddComponent<ClickCounter>();
        GameObject* popUp = world.CreateObject("popUp");
        popUp->AddComponent<TapSettle>();
        GameObject* button = Quad("button", {}, 100, 100, kRed, popUp);
        button->AddComponent<BoxCollider>();
        button->AddComponent<UIButton>()->onClick.push_back(Action::Bind<&ClickCounter::Clicked>(counter));
        const Vec2 at{640, 360};
        // The pointer is put over the button first, and 30 frames (0.5 s) let the pop-up settle
        // from its creation. A press at frame -3 therefore starts on a settled button and can only
        // be refused because of the new showing.
        world.input().Queue({InputEvent::Type::PointerMove, at});
        Step(30);
        // Starts early only for a negative press frame: with -3 the loop runs from -3 to 30,
        // otherwise from 0. The release frame is included, so the release is queued and stepped as
        // well.
        for (int frame = std::min(c.pressFrame, 0); frame <= c.releaseFrame; ++frame) {
            // The showing comes before the press within a frame, so a press at frame 0 meets the
            // pop-up that has just appeared. Hiding and showing happen without a Step between
            // them, so no frame runs with the pop-up hidden.
            if (frame == 0) {
                popUp->SetActive(false);
                popUp->SetActive(true);
            }
            if (frame == c.pressFrame) {
                world.input().Queue({InputEvent::Type::PointerDown, at});
            }
            if (frame == c.releaseFrame) {
                world.input().Queue({InputEvent::Type::PointerUp, at});
            }
            Step();
        }
        // Exactly one click is expected, or none; a release must not count twice.
        EXPECT_EQ(counter->clicks, c.clicks ? 1 : 0);
        // The same button answers a tap once the pop-up has settled.
        Step(20);
        // Even the shortest case has run 23 frames since the showing by now (frames 0 to 2, then
        // 20 more), which is past the settle time. The total rises by one in each case: 0 to 1
        // where the first press was ignored, 1 to 2 where it counted.
        Click(at);
        EXPECT_EQ(counter->clicks, c.clicks ? 2 : 1);
        // Restarted while shown, it waits again.
        popUp->GetComponent<TapSettle>()->Restart();
        // The question is put to the button, which has no TapSettle itself; the answer comes from
        // the one on its parent.
        EXPECT_FALSE(TapSettle::Settled(button));
        // The next case places its button on the same spot, so this one has to be gone by then or
        // two buttons would lie under the pointer.
        world.Destroy(popUp);
        world.Destroy(counter->gameObject());
        Step();
    }
}

// A click that hides its button and shows another in its place, as Done shows Next.
struct SwapOnClick : Component {
    ENGINE_COMPONENT(SwapOnClick)
    Ref<GameObject> next;
    // Shared by all the buttons bound to this component, so it tells how many clicks there were
    // but not which button made them.
    int clicks = 0;
    // Counts first, then swaps; with no next set it only counts. When the clicked button is next
    // itself, it is hidden and shown again and so ends up visible.
    void Clicked(GameObject* clicked) {
        ++clicks;
        if (next) {
            clicked->SetActive(false);
            next->SetActive(true);
        }
    }
    void VisitRefs(RefVisitor& v) override { v(next); }
};

// Two taps are made, and the second is judged by its place and its delay. A freshly shown button
// under the finger ignores a press 9 frames later and takes one 19 frames later, while a button
// that was there all along, or one away from the first click, answers after 3 frames.
TEST_F(UiTest, AControlThatAClickPutsUnderTheFingerWaitsTheSettleTime) {
    struct Case {
        const char* name;
        Vec2 second;       // where the second tap lands
        int gapFrames;     // from the first release to the second press
        bool swaps;        // the first click shows another button there
        int secondClicks;  // clicks the second tap makes
    };
    const Case cases[] = {
        {"the new button, soon", {640, 360}, 9, true, 0},
        {"the new button, once settled", {640, 360}, 19, true, 1},
        {"the same button again, soon", {640, 360}, 3, false, 1},
        {"another button away from the click, soon", {840, 360}, 3, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* swap = world.CreateObject("swap")->AddComponent<SwapOnClick>();
        GameObject* first = Quad("first", {}, 100, 100, kRed);
        GameObject* second = Quad("second", {}, 100, 100, kGreen);
        GameObject* aside = Quad("aside", {200, 0, 0}, 100, 100, kBlue);
        // All three buttons report to the same component. Since first and second share the screen
        // centre and aside lies 200 px to the right (pixel 840), the position of the second tap
        // selects the button.
        for (GameObject* b : {first, second, aside}) {
            b->AddComponent<BoxCollider>();
            b->AddComponent<UIButton>()->onClick.push_back(Action::Bind<&SwapOnClick::Clicked>(swap));
        }
        // Hidden before the first frame, so that the first tap can only reach the button lying at
        // the same place.
        second->SetActive(false);
        // Without a swap next stays null, and the first button remains under the finger for a
        // plain repeated tap.
        swap->next = c.swaps ? second : nullptr;
        Click({640, 360});
        // The count of the second tap is taken as the difference to this 1, so the case makes no
        // sense if the first tap failed.
        ASSERT_EQ(swap->clicks, 1);
        // One frame less than the gap, because the Step after the queued press is the last frame
        // of it: a gap of 9 is 8 frames here plus the one that handles the press.
        Step(c.gapFrames - 1);
        world.input().Queue({InputEvent::Type::PointerMove, c.second});
        world.input().Queue({InputEvent::Type::PointerDown, c.second});
        Step();
        world.input().Queue({InputEvent::Type::PointerUp, c.second});
        Step();
        EXPECT_EQ(swap->clicks - 1, c.secondClicks);
        for (GameObject* o : {first, second, aside, swap->gameObject()}) {
            world.Destroy(o);
        }
        // Half a second passes so that no waiting caused by this case's clicks reaches into the
        // next, which taps the same place again.
        Step(30);
    }
}

// With two per line, child i goes to column i % 2 and row i / 2. Item 3 is thus in column 1, row
// 1: 340 + 100 = 440 across and 460 - 80 = 380 up.
TEST_F(UiTest, GridPlacesChildrenInCellsInLayoutOrder) {
    GameObject* gridObject = world.CreateObject("grid");
    gridObject->transform.localPosition = {-300, 100, 0};
    auto* grid = gridObject->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    grid->cellHeight = 80;
    grid->maxPerLine = 2;
    const Color32 colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) {
        Quad("item" + std::to_string(i), {}, 50, 50, colours[i], gridObject);
    }
    GameObject* hidden = Quad("hidden", {}, 50, 50, kRed, gridObject);
    hidden->SetActive(false);
    // Puts the hidden child between item0 and item1. If inactive children took up a cell, item1
    // and those after it would all move on by one.
    hidden->SetSiblingIndex(1);
    Step();
    auto list = grid->GetChildList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]->name, "item1");
    // Cells from the grid origin (screen 340, 460): right by cell width, down by cell height.
    EXPECT_EQ(Pixel(340, 460), kRed);
    EXPECT_EQ(Pixel(440, 460), kGreen);
    EXPECT_EQ(Pixel(340, 380), kBlue);
    EXPECT_EQ(Pixel(440, 380), kWhite);
    // A third column would start here; it stays empty because the line breaks after two.
    EXPECT_EQ(Pixel(540, 460), kBlack);

    grid->arrangement = UIGrid::Arrangement::Vertical;
    // Zero means no limit, so the four children form a single column and the last one lies three
    // cells below the first.
    grid->maxPerLine = 0;
    // The grid has already been laid out; this flag has it arrange its children again in the next
    // frame.
    grid->repositionNow = true;
    Step();
    EXPECT_EQ(Pixel(340, 460 - 3 * 80), kWhite);
}

TEST_F(UiTest, AlphaTweenHalfwayGivesHalfAlpha) {
    GameObject* q = Quad("fade", {}, 40, 40, kWhite);
    auto* tween = q->AddComponent<TweenAlpha>();
    tween->from = 1;
    tween->to = 0;
    tween->duration = 1;
    Step();  // the first frame starts the clock
    // Half of the one-second duration: alpha 0.5 of white over black gives about 128 in each
    // channel.
    world.StepSeconds(0.5);
    EXPECT_NEAR(tween->tweenFactor(), 0.5, 1e-3);
    Color32 p = Pixel(640, 360);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);
    // Now 1.1 s in all, past the duration. The tween stops on its end value and disables itself.
    world.StepSeconds(0.6);
    EXPECT_FALSE(tween->enabled());
    EXPECT_EQ(Pixel(640, 360), kBlack);
}

TEST_F(UiTest, TweensResetPlayForwardAndBackAndStartWhenEnabled) {
    GameObject* o = world.CreateObject("button");
    auto* scale = o->AddComponent<TweenScale>();
    scale->from = {1, 1, 1};
    scale->to = {2, 2, 1};
    scale->duration = 0.5f;
    int finished = 0;
    scale->onFinished.push_back(Action([&] { ++finished; }));
    // Disabled before the first frame, so that it does not start by itself like the two tweens
    // below.
    scale->SetEnabled(false);
    auto* move = o->AddComponent<TweenPosition>();
    move->from = {0, 0, 0};
    move->to = {100, 0, 0};
    move->style = UITweener::Style::PingPong;
    move->duration = 1;
    auto* turn = o->AddComponent<TweenRotation>();
    turn->to = {0, 0, 90};
    turn->method = UITweener::Method::EaseInOut;

    // Disabled tweens stand still; enabled ones play on their own.
    world.StepSeconds(0.25);
    EXPECT_EQ(o->transform.localScale, (Vec3{1, 1, 1}));
    EXPECT_GT(o->transform.localPosition.x, 10);

    // Playing enables the tween again and arriving disables it, so the finished count and the
    // enabled flag together show one complete run.
    scale->ResetToBeginning();
    scale->PlayForward();
    world.StepSeconds(1);
    EXPECT_EQ(o->transform.localScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(scale->enabled());

    // Runs from the end back to the start: after 0.25 of 0.5 s the scale is halfway at 1.5, and
    // the next 0.5 s overshoots the end but stops exactly at from. Arriving backwards calls
    // onFinished too, hence the count of 2.
    scale->PlayReverse();
    world.StepSeconds(0.25);
    EXPECT_NEAR(o->transform.localScale.x, 1.5, 0.05);
    world.StepSeconds(0.5);
    EXPECT_EQ(o->transform.localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(finished, 2);
    EXPECT_NEAR(turn->tweenFactor(), 1, 1e-6);
    EXPECT_FLOAT_EQ(o->transform.localRotationZ, 90);

    // Ping-pong turns back at the end and keeps going.
    EXPECT_TRUE(move->enabled());
    // Two seconds have passed since the start, a way there and a way back for a duration of 1, so
    // the object cannot be resting at the far end.
    EXPECT_LT(o->transform.localPosition.x, 100);
}

// The tween starts from the current scale, so halfway from 1 to 0.9 is 0.95. It is a component
// that exists only while it runs: on arrival it sends its message and is removed from the object.
TEST_F(UiTest, ValueTweenScalesInGameTimeAndSendsItsMessage) {
    GameObject* o = world.CreateObject("pulse");
    auto* counter = o->AddComponent<MessageCounter>();
    TweenOptions ht;
    ht.scale = Vec3{0.9f, 0.9f, 0.9f};
    ht.time = 0.5f;
    ht.easeType = EaseType::Linear;
    ht.onComplete = "ToBigDone";
    ValueTween::ScaleTo(o, ht);
    world.StepSeconds(0.25);
    EXPECT_NEAR(o->transform.localScale.x, 0.95, 0.01);
    // A time scale of zero freezes the tween for a whole second: the value stays put and no
    // message is sent.
    world.SetTimeScale(0);
    world.StepSeconds(1);
    EXPECT_NEAR(o->transform.localScale.x, 0.95, 0.01);
    EXPECT_EQ(counter->done, 0);
    world.SetTimeScale(1);
    // Together with the first 0.25 s this makes 0.52 s, just past the duration of 0.5.
    world.StepSeconds(0.27);
    EXPECT_FLOAT_EQ(o->transform.localScale.x, 0.9f);
    EXPECT_EQ(counter->done, 1);
    EXPECT_EQ(o->GetComponent<ValueTween>(), nullptr);

    // A second tween of the same kind replaces the first; only the last one reports.
    ht.scale = Vec3{2, 2, 2};
    ValueTween::ScaleTo(o, ht);
    // No frame runs between the two calls, so the target of 2 is given up before it shows. Only
    // one message follows, raising the count from 1 to 2.
    ht.scale = Vec3{1, 1, 1};
    ValueTween::ScaleTo(o, ht);
    world.StepSeconds(1);
    EXPECT_FLOAT_EQ(o->transform.localScale.x, 1);
    EXPECT_EQ(counter->done, 2);
    // The message can go to another object.
    auto* other = world.CreateObject("listener")->AddComponent<MessageCounter>();
    ht.time = 0.1f;
    // The target takes the message in place of the tweened object, whose own count must stay at 2.
    ht.onCompleteTarget = other->gameObject();
    ValueTween::ScaleTo(o, ht);
    world.StepSeconds(0.2);
    EXPECT_EQ(other->done, 1);
    EXPECT_EQ(counter->done, 2);

    ht.Clear();
    EXPECT_FALSE(ht.scale.has_value());
    EXPECT_TRUE(ht.onComplete.empty());
}

TEST_F(UiTest, ScrollViewDragsWithMomentumAndSpringsToATarget) {
    GameObject* view = world.CreateObject("scroll");
    auto* panel = view->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::Clip;
    panel->baseClipRegion = {0, 0, 400, 200};
    auto* scroll = view->AddComponent<UIScrollView>();
    Quad("item", {0, 0, 0}, 40, 40, kRed, view);
    Step();

    world.input().Queue({InputEvent::Type::PointerDown, {640, 360}});
    Step();
    // One move per frame gives the drag a speed, which the release turns into momentum. The
    // pointer travels 50 px across and 35 px up in total.
    for (int i = 1; i <= 5; ++i) {
        world.input().Queue({InputEvent::Type::PointerMove, {640.0f + 10 * i, 360.0f + 7 * i}});
        Step();
    }
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_FLOAT_EQ(view->transform.localPosition.x, 50);
    EXPECT_FLOAT_EQ(view->transform.localPosition.y, 0);  // horizontal only
    // The view stays where it was on screen while the contents move.
    EXPECT_FLOAT_EQ(panel->clipOffset.x, -50);
    EXPECT_EQ(Pixel(690, 360), kRed);

    world.input().Queue({InputEvent::Type::PointerUp, {690, 395}});
    Step();
    float released = view->transform.localPosition.x;
    // No input arrives any more, so further movement comes from momentum alone; two seconds later
    // it has to be used up.
    world.StepSeconds(0.2);
    float glided = view->transform.localPosition.x;
    EXPECT_GT(glided, released + 5);
    world.StepSeconds(2);
    EXPECT_NEAR(scroll->momentum().x, 0, 1e-6);

    float strongAt = 0, weakAt = 0;
    for (float strength : {8.0f, 2.0f}) {
        // Position and clip offset are reset together, because the clip region stays in place on
        // screen only while one is the negative of the other.
        view->transform.localPosition = {};
        panel->clipOffset = {};
        SpringPanel* spring = SpringPanel::Begin(view, {-300, 0, 0}, strength);
        int arrivals = 0;
        // The callback refers to a counter that lives for this pass only, so the spring has to
        // arrive before the pass ends; the 8 s below give the weaker spring time for that.
        spring->onFinished = Action([&] { ++arrivals; });
        world.StepSeconds(0.25);
        (strength == 8 ? strongAt : weakAt) = view->transform.localPosition.x;
        EXPECT_FLOAT_EQ(panel->clipOffset.x, -view->transform.localPosition.x);
        world.StepSeconds(8);
        EXPECT_EQ(view->transform.localPosition, (Vec3{-300, 0, 0}));
        EXPECT_EQ(arrivals, 1);
        EXPECT_FALSE(spring->enabled());
    }
    // A stronger spring covers more of the way in the same time.
    EXPECT_LT(strongAt, weakAt);
    EXPECT_LT(weakAt, 0);
}

// A sprite name stands for a picture file in the ui folder. The button writes the name for its
// current state into the sprite beside it, and the change shows after the next Step.
TEST_F(UiTest, SpritesByNameLabelsAndButtonStatePictures) {
    WritePng("ui/button_sound.png", 30, 20, kGreen, kGreen);
    WritePng("ui/button_mute.png", 16, 16, kRed, kRed);
    GameObject* b = world.CreateObject("SoundButton");
    b->transform.localPosition = {200, 0, 0};
    auto* sprite = b->AddComponent<UISprite>();
    sprite->spriteName = "button_sound";
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->width, 30);
    EXPECT_EQ(sprite->height, 20);
    b->AddComponent<BoxCollider>();
    auto* button = b->AddComponent<UIButton>();
    button->SetSprites("button_sound");
    Step();
    EXPECT_EQ(Pixel(840, 360), kGreen);

    button->SetSprites("button_mute");
    Step();
    EXPECT_EQ(sprite->spriteName, "button_mute");
    EXPECT_EQ(Pixel(840, 360), kRed);

    // State pictures: pressed while held, disabled when the click area is off.
    button->normalSprite = "button_sound";
    button->pressedSprite = "button_mute";
    button->hoverSprite.clear();  // falls back to the normal picture
    Step();
    EXPECT_EQ(sprite->spriteName, "button_sound");
    world.input().Queue({InputEvent::Type::PointerDown, {840, 360}});
    Step();
    EXPECT_EQ(button->state(), UIButton::State::Pressed);
    EXPECT_EQ(sprite->spriteName, "button_mute");
    world.input().Queue({InputEvent::Type::PointerUp, {840, 360}});
    Step();
    EXPECT_EQ(sprite->spriteName, "button_sound");

    // An unknown sprite draws nothing and is reported once.
    log.Clear();
    sprite->spriteName = "no_such_sprite";
    // The button's own names are cleared as well, since it would otherwise put a known picture
    // back over the unknown name.
    button->normalSprite.clear();
    button->pressedSprite.clear();
    // Three frames try to draw the missing sprite, so a count of one shows that the report is not
    // repeated each frame.
    Step(3);
    EXPECT_EQ(Pixel(840, 360), kBlack);
    EXPECT_EQ(log.Count("no_such_sprite"), 1);

    auto* label = world.CreateObject("label")->AddComponent<UILabel>();
    label->text = "Stack & Chomp";
    label->fontSize = 40;
    Step();
    EXPECT_GT(label->width, 150);
    EXPECT_GT(label->height, 30);
    int lit = 0;
    // Walks along the middle row of the label and counts bright pixels, which shows that glyphs
    // were drawn and not just that a size was set.
    for (int x = 640 - label->width / 2; x < 640 + label->width / 2; ++x) {
        lit += Pixel(x, 360).r > 200;
    }
    EXPECT_GT(lit, 10);

    // Wrapping keeps the text within the width and adds lines.
    int oneLine = label->height;
    label->wrapWidth = 150;
    Step();
    EXPECT_LE(label->width, 150);
    // At least two lines, with 5 px allowed for lines set closer together than the height of a
    // single one.
    EXPECT_GE(label->height, 2 * oneLine - 5);
}

// Both targets cut their picture out of one sheet, whose left half is red and right half blue.
// Changing only the sprite field must be enough to show the other half in the next frame, as a
// frame animation would do.
TEST_F(UiTest, FrameAnimationTargetsShowTheirSprite) {
    auto sheet = std::make_shared<Texture2D>(4, 2);
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 2; ++y) {
            sheet->SetPixel32(x, y, x < 2 ? kRed : kBlue);
        }
    }
    sheet->Apply();
    auto left = std::make_shared<Sprite>(Sprite{sheet, {0, 0, 2, 2}, "left"});
    auto right = std::make_shared<Sprite>(Sprite{sheet, {2, 0, 2, 2}, "right"});

    auto* image = world.CreateObject("image")->AddComponent<UIImage>();
    image->sprite = right;
    image->MakePixelPerfect();
    EXPECT_EQ(image->width, 2);
    // The sprite's own size is 2 x 2. The widget is enlarged through its width and height, the
    // renderer below through the scale of its object.
    image->width = image->height = 40;
    GameObject* so = world.CreateObject("sprite");
    so->transform.localPosition = {-200, 0, 0};
    so->transform.localScale = {20, 20, 1};
    auto* sr = so->AddComponent<SpriteRenderer>();
    sr->sprite = left;
    Step();
    EXPECT_EQ(Pixel(640, 360), kBlue);
    EXPECT_EQ(Pixel(440, 360), kRed);
    image->sprite = left;
    sr->sprite = right;
    Step();
    EXPECT_EQ(Pixel(640, 360), kRed);
    EXPECT_EQ(Pixel(440, 360), kBlue);
}

TEST_F(UiTest, MissingPictureLeavesTheTextureWidgetEmpty) {
    auto* w = world.CreateObject("meat")->AddComponent<UITexture>();
    w->width = 77;
    // The load yields null and is logged once. A widget without a texture keeps its width of 77,
    // because MakePixelPerfect has no picture size to take over.
    w->SetTexture(Texture2D::Load("meat/none"));
    w->MakePixelPerfect();
    Step();
    EXPECT_EQ(w->mainTexture, nullptr);
    EXPECT_EQ(w->width, 77);
    EXPECT_EQ(log.Count("meat/none"), 1);
    EXPECT_EQ(Pixel(640, 360), kBlack);

    WritePng("meat/02.png", 64, 32, kRed, kRed);
    w->SetTexture(Texture2D::Load("meat/02"));
    w->MakePixelPerfect();
    EXPECT_EQ(w->width, 64);
    EXPECT_EQ(w->height, 32);
}

// Text that would make a picture no texture takes (one long line, hundreds of lines) is wrapped and cut to
// a bounded picture that draws, with one warning per label.
TEST_F(UiTest, LongTextMakesABoundedPicture) {
    std::string manyLines;
    for (int i = 0; i < 900; ++i) {
        manyLines += "line " + std::to_string(i) + "\n";
    }
    const struct {
        const char* name;
        std::string text;
        int fontSize;
        int wrapWidth;
        bool cut;
    } cases[] = {
        // A line wider than the picture is wrapped, even within a word.
        {"long line", std::string(2000, 'W'), 16, 0, false},
        {"long line, wrapped", std::string(2000, 'W'), 16, 540, false},
        {"long words", "Taco " + std::string(3000, 'x') + " Tumble", 24, 0, false},
        {"wrapped past the bottom", std::string(20000, 'W'), 16, 540, true},
        {"900 lines", manyLines, 16, 0, true},
        {"900 lines, wrapped", manyLines, 16, 540, true},
        {"short", "Stack & Chomp", 16, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts start afresh for each case and are not cleared again before the text changes, so
        // the last check covers both renderings.
        log.Clear();
        GameObject* o = world.CreateObject("LogText");
        auto* label = o->AddComponent<UILabel>();
        label->fontSize = c.fontSize;
        label->wrapWidth = c.wrapWidth;
        label->text = c.text;
        label->color = {1, 0, 0, 1};
        Step(2);
        const Texture2D* picture = label->picture();
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->width(), 0);
        // A wrap width, where given, is the tighter limit; otherwise the picture may be as wide as
        // the label's own maximum.
        EXPECT_LE(picture->width(), c.wrapWidth > 0 ? c.wrapWidth : UILabel::kMaxPictureSide);
        EXPECT_GT(picture->height(), 0);
        EXPECT_LE(picture->height(), UILabel::kMaxPictureSide);
        // Four bytes for each pixel, with no padding and no rows left over from the text that was
        // cut.
        EXPECT_EQ(picture->pixels().size(), static_cast<std::size_t>(picture->width()) *
                                                static_cast<std::size_t>(picture->height()) * 4);
        EXPECT_EQ(label->width, picture->width());
        EXPECT_EQ(label->height, picture->height());
        EXPECT_EQ(log.Count("UILabel"), c.cut ? 1 : 0) << picture->width() << "x" << picture->height();
        // The top of the text is what is kept: glyphs are lit in the picture's top rows.
        int lit = 0;
        // Row 0 is the bottom of a picture, so the search starts at the last row and goes down two
        // font sizes, 32 rows at size 16. The test for y >= 0 covers pictures lower than that, and
        // 400 columns are enough to find glyphs.
        for (int y = picture->height() - 1; y >= picture->height() - c.fontSize * 2 && y >= 0; --y) {
            for (int x = 0; x < std::min(picture->width(), 400); ++x) {
                lit += picture->GetPixel32(x, y).a > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 10);
        // Changed text has to be rasterised again, and a text that was cut is cut once more, yet
        // the count must not grow.
        label->text += " more";
        Step();
        EXPECT_EQ(log.Count("UILabel"), c.cut ? 1 : 0) << "one warning per label";
        world.Destroy(o);
        Step();
    }
}

// The picture a widget reports before the frame (to be decoded ahead) is the one its draw will draw: none
// for a widget that draws nothing, so that a hidden picture is not decoded.
TEST_F(UiTest, AWidgetReportsThePictureItsDrawWillDrawAndNoneWhenItDrawsNothing) {
    WritePng("ui/star.png", 4, 4, kRed, kRed);
    const TexturePtr picture = Solid(8, 8, kGreen);
    GameObject* group = world.CreateObject("group");
    auto* tint = group->AddComponent<UIWidget>();
    auto* texture = world.CreateObject("texture", group)->AddComponent<UITexture>();
    texture->mainTexture = picture;
    auto* sprite = world.CreateObject("sprite", group)->AddComponent<UISprite>();
    sprite->spriteName = "star";
    auto* image = world.CreateObject("image", group)->AddComponent<UIImage>();
    image->sprite = Sprite::FromTexture(picture);
    auto* label = world.CreateObject("label", group)->AddComponent<UILabel>();
    label->text = "hello";
    // Pictures are compared by address, so the sprite has to find the very texture object that
    // this lookup returned.
    const Texture2D* star = SpriteAtlas::Get("ui", "star").get();

    struct Case {
        const char* name;
        // Applied to a freshly reset scene just before the checks. The captures are references, so
        // each change acts on the widgets created above.
        std::function<void()> change;
        const Texture2D* texture;
        const Texture2D* sprite;
        const Texture2D* image;
    };
    const Case cases[] = {
        {"shown", [] {}, picture.get(), star, picture.get()},
        {"faded out",
         [&] {
             texture->SetAlpha(0);
             sprite->SetAlpha(0);
             image->SetAlpha(0);
         },
         nullptr, nullptr, nullptr},
        {"under a faded-out widget", [&] { tint->SetAlpha(0); }, nullptr, nullptr, nullptr},
        {"of no size",
         [&] {
             texture->width = 0;
             sprite->height = 0;
             image->width = 0;
         },
         nullptr, nullptr, nullptr},
        {"without a picture",
         [&] {
             texture->mainTexture = nullptr;
             sprite->spriteName = "missing";
             image->sprite = nullptr;
         },
         nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case. Otherwise the group's alpha of 0, for one, would make the
        // later cases report no picture for the wrong reason.
        for (UIWidget* w : {static_cast<UIWidget*>(texture), static_cast<UIWidget*>(sprite),
                            static_cast<UIWidget*>(image), static_cast<UIWidget*>(tint)}) {
            w->SetAlpha(1);
            w->width = w->height = 40;
        }
        texture->mainTexture = picture;
        sprite->spriteName = "star";
        image->sprite = Sprite::FromTexture(picture);
        c.change();
        EXPECT_EQ(texture->pictureToDraw(), c.texture);
        EXPECT_EQ(sprite->pictureToDraw(), c.sprite);
        EXPECT_EQ(image->pictureToDraw(), c.image);
        EXPECT_EQ(label->pictureToDraw(), nullptr) << "a label draws the text it rasterised itself";
        EXPECT_EQ(tint->pictureToDraw(), nullptr);
    }
}

}  // namespace
}  // namespace platform_test
