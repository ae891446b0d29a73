/*
 * Feeds events to InputState and checks what a frame sees of them. Queued events show only after
 * the next BeginFrame, which also ends the one-frame down and up signals of the frame before. Held
 * buttons and resting fingers last across frames until their release is taken.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"

using engine::InputEvent;
using engine::InputState;
using engine::TouchPhase;
using Type = InputEvent::Type;

TEST(InputState, PointerPressHoldRelease) {
    InputState in;
    in.Queue({Type::PointerDown, {10, 20}});
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition(), (engine::Vec2{10, 20}));
    // With nothing queued, the new frame ends the press signal but keeps the button held.
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    in.Queue({Type::PointerUp, {11, 21}});
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
}

TEST(InputState, TapWithinOneFrameIsSeenAndASecondTapWaitsForTheNextFrame) {
    InputState in;
    in.Queue({Type::PointerDown, {1, 1}});
    in.Queue({Type::PointerUp, {1, 1}});
    in.Queue({Type::PointerDown, {5, 5}});
    in.Queue({Type::PointerUp, {5, 5}});
    // Takes the first press and release only; the second pair stays queued, so its position {5, 5}
    // cannot overwrite {1, 1}.
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), (engine::Vec2{1, 1}));
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), (engine::Vec2{5, 5}));
}

TEST(InputState, TouchPhasesAndKeys) {
    InputState in;
    in.Queue({Type::TouchDown, {1, 2}, 3});
    in.Queue({Type::TouchDown, {9, 9}, 7});
    in.Queue({Type::KeyDown, {}, 0, engine::Key::U});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(1).fingerId, 7);
    EXPECT_TRUE(in.GetKeyDown(engine::Key::U));
    EXPECT_FALSE(in.GetKeyDown(engine::Key::Escape));
    in.Queue({Type::TouchMove, {2, 3}, 3});
    // A lifted finger stays listed for one frame as Ended, so the count drops from two to one only
    // in the frame after.
    in.Queue({Type::TouchUp, {9, 9}, 7});
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_FALSE(in.GetKeyDown(engine::Key::U));
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
}

// A finger lifted in the frame it landed is seen landing in that frame and lifting in the next, as a quick
// click is; a pointer press says whether a finger made it.
TEST(InputState, AQuickTapIsSeenLandingAndPressesSayWhetherAFingerMadeThem) {
    InputState in;
    InputEvent fromFinger{Type::PointerDown, {4, 4}};
    fromFinger.fromTouch = true;
    in.Queue({Type::TouchDown, {4, 4}, 2});
    in.Queue(fromFinger);
    in.Queue({Type::TouchUp, {4, 4}, 2});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.pointerFromTouch());
    in.Queue({Type::PointerUp, {4, 4}});
    // The finger's lift was queued before the previous frame and held back there, so it arrives
    // now together with the pointer's release.
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.Queue({Type::PointerDown, {8, 8}});
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_FALSE(in.pointerFromTouch()) << "a mouse press after a finger's";
}
