/*
 * Checks how a horizontally or vertically scrolled grid is paged, springs back after a drag and
 * shows its two arrows. BuildList makes the scene through PanelScene::Build, so the pager has
 * already had one step and the click log is empty when a test begins. Tests then call the pager
 * directly or queue pointer events, and RestingPosition gives the spring time to settle before the
 * list's position is read. The scroll object and the pager belong to the world; the fixture only
 * points at them.
 */
#include <gtest/gtest.h>

#include "PanelScene.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UITexture.h"
#include "panels/MyScrollView.h"

using namespace panels;

using engine::GameObject;

namespace {

// A clipping scroll view whose grid of 100-unit cells carries the paging component and two arrows.
class PagedList : public PanelScene {
  protected:
    // Without a scroll view both the clipping panel and the view are left out, while the grid,
    // pager and arrows are still made. That is the set-up for the test in which the pager disables
    // itself. Calling it again points `scroll` and `pager` at the newly built objects.
    void BuildList(int items, int perPage, bool withScrollView = true) {
        Build([&](engine::World& w, GameObject*) {
            w.CreateObject("SceneCamera")->AddComponent<engine::Camera>();
            scroll = w.CreateObject("scroll");
            scroll->transform.localPosition = {-200, 50, 0};
            if (withScrollView) {
                scroll->AddComponent<engine::UIPanel>()->clipping = engine::UIPanel::Clipping::Clip;
                scroll->AddComponent<engine::UIScrollView>();
            }
            GameObject* gridObject = w.CreateObject("grid", scroll);
            // The cell width is the unit of every expected position: a page of 4 items moves the
            // list by 4 * 100 = 400 units.
            gridObject->AddComponent<engine::UIGrid>()->cellWidth = 100;
            for (int i = 0; i < items; ++i) {
                w.CreateObject("item" + std::to_string(i), gridObject);
            }
            pager = gridObject->AddComponent<MyScrollView>();
            pager->elementsPerPage = perPage;
            pager->previousArrow = w.CreateObject("previous")->AddComponent<engine::UITexture>();
            pager->nextArrow = w.CreateObject("next")->AddComponent<engine::UITexture>();
        });
    }

    // Lets the spring finish and returns where the list came to rest.
    engine::Vec3 RestingPosition() {
        world->StepSeconds(3);
        return scroll->transform.localPosition;
    }

    bool PreviousShown() const { return pager->previousArrow->gameObject()->activeSelf(); }
    bool NextShown() const { return pager->nextArrow->gameObject()->activeSelf(); }

    GameObject* scroll = nullptr;
    MyScrollView* pager = nullptr;
};

}  // namespace

// With 10 items and 4 to a page the last full page starts at item 10 - 4 = 6, so the second press
// goes from 4 to 6 instead of 8 and the third stays there. The list then rests at -200 - 6 * 100 =
// -800. Going back gives 6 - 4 = 2, then 0 instead of -2. All five presses click, even the one
// that moves nothing.
TEST_F(PagedList, PagesStopAtTheLastFullPageAndAtTheStart) {
    BuildList(10, 4);
    EXPECT_EQ(pager->currentScrolledElements, 0);
    EXPECT_EQ(pager->startingScrollPosition, (engine::Vec3{-200, 50, 0}));
    for (int expected : {4, 6, 6}) {
        pager->NextPage();
        EXPECT_EQ(pager->currentScrolledElements, expected);
    }
    EXPECT_EQ(RestingPosition(), (engine::Vec3{-800, 50, 0}));
    for (int expected : {2, 0}) {
        pager->PreviousPage();
        EXPECT_EQ(pager->currentScrolledElements, expected);
    }
    EXPECT_EQ(RestingPosition(), (engine::Vec3{-200, 50, 0}));
    EXPECT_EQ(ClickSounds(), 5);
}

// The upper bound is items minus page size without a floor at zero: 3 - 4 = -1, so the list moves
// one cell to the right, from -200 to -100.
TEST_F(PagedList, FewerItemsThanAPageScrollOneCellBackwards) {
    BuildList(3, 4);
    pager->NextPage();
    EXPECT_EQ(pager->currentScrolledElements, -1);
    EXPECT_EQ(RestingPosition(), (engine::Vec3{-100, 50, 0}));
}

TEST_F(PagedList, HorizontalArrowsFollowTheFirstAndLastItemsStrictly) {
    BuildList(10, 4);
    // Items sit at x = -200 + 100 i in the world; the thresholds are where the first and last one are now.
    pager->previousArrowPosition = {-200, 0, 0};
    pager->nextArrowPosition = {700, 0, 0};
    world->Step();
    EXPECT_FALSE(PreviousShown()) << "the first item is exactly at the threshold";
    EXPECT_FALSE(NextShown()) << "the last item is exactly at the threshold";
    // One unit to the left puts the first item at -201 and the last at 699, both below their
    // thresholds: that shows the previous arrow and hides the next one. Adding 2 afterwards puts
    // them at -199 and 701 and swaps the arrows.
    scroll->transform.localPosition.x -= 1;
    world->Step();
    EXPECT_TRUE(PreviousShown());
    EXPECT_FALSE(NextShown());
    scroll->transform.localPosition.x += 2;
    world->Step();
    EXPECT_FALSE(PreviousShown());
    EXPECT_TRUE(NextShown());
}

TEST_F(PagedList, VerticalArrowsCompareYAndOtherMovementsLeaveThemAlone) {
    BuildList(4, 2);
    pager->movement = MyScrollView::Movement::Vertical;
    pager->previousArrowPosition = {0, 40, 0};
    pager->nextArrowPosition = {0, 60, 0};
    world->Step();
    EXPECT_TRUE(PreviousShown()) << "first item at y 50 lies above 40";
    EXPECT_TRUE(NextShown()) << "last item at y 50 lies below 60";

    pager->movement = MyScrollView::Movement::Unrestricted;
    // The first item is still at 50, above 40, so the vertical rule would show this arrow again on
    // the next step. Staying hidden proves that the unrestricted mode does not touch it.
    pager->previousArrow->gameObject()->SetActive(false);
    world->Step();
    EXPECT_FALSE(PreviousShown());
    EXPECT_TRUE(NextShown());
}

TEST_F(PagedList, WithoutAScrollViewItWarnsDisablesItselfAndPagesOnlyClick) {
    // The capture has to exist before the list is built, because the warning is logged during the
    // build.
    engine::LogCapture log;
    BuildList(10, 4, false);
    EXPECT_EQ(log.Count("MyScrollView requires UIScrollView object in order to work"), 1);
    EXPECT_FALSE(pager->enabled());
    pager->NextPage();
    EXPECT_EQ(pager->currentScrolledElements, 0);
    EXPECT_EQ(ClickSounds(), 1);
    EXPECT_EQ(RestingPosition(), (engine::Vec3{-200, 50, 0}));
}

// Build runs one step and the test three more frames, yet the message about the empty grid may
// appear just once.
TEST_F(PagedList, AnEmptyGridLeavesTheArrowsAsTheyAre) {
    engine::LogCapture log;
    BuildList(0, 4);
    world->StepFrames(3);
    EXPECT_TRUE(PreviousShown());
    EXPECT_TRUE(NextShown());
    EXPECT_EQ(log.Count("the grid has no items"), 1);
}

TEST_F(PagedList, AListDraggedPastEitherEndSpringsBackAndOneInsideStays) {
    struct Case {
        float drag;  // pointer movement along x, in screen pixels
        float restingX;
        int scrolledElements;
    };
    // 10 items, 4 to a page: the list rests between x = -200 (first item) and -800 (last page).
    const Case cases[] = {{300, -200, 0}, {-1000, -800, 6}, {-150, -350, 0}};
    // From -200, a drag of 300 ends at 100 and springs back to the start, and one of -1000 ends at
    // -1200 and springs to the last page at -800. A drag of -150 ends at -350, inside the range,
    // so the list stays between two cells and the count stays 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        BuildList(10, 4);
        auto* view = scroll->GetComponent<engine::UIScrollView>();
        view->dragEffect = engine::UIScrollView::DragEffect::None;  // no glide: it stops where let go
        scroll->GetComponent<engine::UIPanel>()->baseClipRegion = {0, 0, 400, 100};
        engine::Vec2 at{440, 410};  // the scroll view's centre on screen
        world->input().Queue({engine::InputEvent::Type::PointerDown, at});
        world->Step();
        // The drag is spread over ten steps, for example 30 pixels each for 300, so that the view
        // sees a moving pointer and not a single jump.
        for (int step = 0; step < 10; ++step) {
            at.x += c.drag / 10;
            world->input().Queue({engine::InputEvent::Type::PointerMove, at});
            world->Step();
        }
        world->input().Queue({engine::InputEvent::Type::PointerUp, at});
        world->Step();
        EXPECT_NEAR(RestingPosition().x, c.restingX, 0.5f);
        EXPECT_EQ(pager->currentScrolledElements, c.scrolledElements);
    }
}
