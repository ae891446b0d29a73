/*
 * Pages a grid by springing its scroll view to the starting position less a whole number of cells.
 * The arrow buttons and the correction after a drag share currentScrolledElements, and both hand
 * the resulting distance to MoveBy. Each LateUpdate first corrects a drag that came to rest beyond
 * an end, then sets the arrows from where the end items are.
 */
#include "panels/MyScrollView.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/UIPanel.h"
#include "panels/GameServices.h"

namespace panels {

namespace {

void ShowArrow(const engine::Ref<engine::UITexture>& arrow, bool shown) {
    if (arrow) {
        arrow->gameObject()->SetActive(shown);
    }
}

}  // namespace

void MyScrollView::VisitRefs(engine::RefVisitor& v) {
    v(scrollView);
    v(grid);
    v(previousArrow);
    v(nextArrow);
    v(SceneCamera);
}

// With a scroll view already set, the search is skipped, and the grid and starting position also
// stay as they were set.
void MyScrollView::Start() {
    SceneCamera = world().FindObjectOfType<engine::Camera>();
    if (scrollView) {
        return;
    }
    // Starts at this object and climbs through its parents, so the nearest scroll view wins.
    for (engine::GameObject* o = gameObject(); o && !scrollView; o = o->parent()) {
        scrollView = o->GetComponent<engine::UIScrollView>();
    }
    if (!scrollView) {
        engine::Log::Warning(std::string(TypeName()) + " requires " +
                             std::string(engine::UIScrollView::kTypeName) + " object in order to work");
        SetEnabled(false);
        return;
    }
    grid = GetComponent<engine::UIGrid>();
    currentScrolledElements = 0;
    startingScrollPosition = scrollView->transform().localPosition;
}

void MyScrollView::LateUpdate() {
    SpringBackAfterDrag();
    resetArrows();
}

void MyScrollView::SpringBackAfterDrag() {
    if (!CanScroll()) {
        return;
    }
    if (scrollView->isDragging()) {
        movedByHand_ = true;
        return;
    }
    const engine::Vec2 glide = scrollView->momentum();
    // Waits until the glide has died out, since the list is still moving after the finger lifts.
    // The flag lets one drag cause at most one correction and keeps springs started by the arrow
    // buttons out of it.
    if (!movedByHand_ || glide.x != 0 || glide.y != 0) {
        return;
    }
    movedByHand_ = false;
    const float cell = grid ? grid->cellWidth : 0;
    // Counted in items, not pages: 10 children at 4 per page give 6. A list shorter than a page
    // gives 0, so both ends coincide.
    const int lastPage = std::max(0, static_cast<int>(gameObject()->childCount()) - elementsPerPage);
    const float x = scrollView->transform().localPosition.x;
    // Scrolling onward lowers x. With the start at 0, cells of 200 and lastPage 6, the far limit
    // is -1200: resting at -1300 springs back to -1200, resting at 50 springs back to 0, and
    // anything between stays put without changing the count.
    if (x > startingScrollPosition.x) {
        currentScrolledElements = 0;
    } else if (x < startingScrollPosition.x - cell * static_cast<float>(lastPage)) {
        currentScrolledElements = lastPage;
    } else {
        return;
    }
    MoveBy({cell * static_cast<float>(currentScrolledElements), 0, 0});
}

engine::Vec3 MyScrollView::SeenPosition(const engine::GameObject* item) const {
    const engine::Vec3 world = item->transform.position();
    return SceneCamera ? SceneCamera->transform().TransformPoint(world) : world;
}

void MyScrollView::resetArrows() {
    std::vector<engine::GameObject*> items;
    if (grid) {
        items = grid->GetChildList();
    }
    if (items.empty()) {
        // Nothing to judge the arrows by; they stay as they are.
        if (!warnedEmptyGrid_) {
            // Logged once, because this runs every frame.
            engine::Log::Warning("MyScrollView on '" + gameObject()->name + "': the grid has no items");
            warnedEmptyGrid_ = true;
        }
        return;
    }
    firstItemPosition = SeenPosition(items.front());
    lastItemPosition = SeenPosition(items.back());
    switch (movement) {
        case Movement::Horizontal:
            // The previous arrow shows once the first item has passed its threshold: with the
            // threshold at -300, an item at -500 shows it and one at -200 hides it. Vertical lists
            // turn the comparisons round, as y grows upwards.
            ShowArrow(previousArrow, firstItemPosition.x < previousArrowPosition.x);
            ShowArrow(nextArrow, lastItemPosition.x > nextArrowPosition.x);
            break;
        case Movement::Vertical:
            ShowArrow(previousArrow, firstItemPosition.y > previousArrowPosition.y);
            ShowArrow(nextArrow, lastItemPosition.y < nextArrowPosition.y);
            break;
        case Movement::Unrestricted:
        case Movement::Custom:
            break;
    }
}

bool MyScrollView::CanScroll() const {
    return scrollView && scrollView->panel();
}

void MyScrollView::NextPage() {
    panels::PlayButtonClickSound();
    if (!CanScroll()) {
        return;
    }
    const int itemCount = static_cast<int>(gameObject()->childCount());
    currentScrolledElements += elementsPerPage;
    // Stops at the last full page: 10 items at 4 per page go 0, 4, then 6 instead of 8.
    if (currentScrolledElements > itemCount - elementsPerPage) {
        currentScrolledElements = itemCount - elementsPerPage;
    }
    MoveBy({(grid ? grid->cellWidth : 0) * static_cast<float>(currentScrolledElements), 0, 0});
}

void MyScrollView::PreviousPage() {
    panels::PlayButtonClickSound();
    if (!CanScroll()) {
        return;
    }
    currentScrolledElements -= elementsPerPage;
    // Going back from 6 at 4 per page gives 2, then 0 instead of -2, so the stops can differ from
    // those on the way forward.
    if (currentScrolledElements <= 0) {
        currentScrolledElements = 0;
    }
    MoveBy({(grid ? grid->cellWidth : 0) * static_cast<float>(currentScrolledElements), 0, 0});
}

// The argument is the total distance from the start, not a step from the present place, so
// repeating a call with the same value does not add up.
void MyScrollView::MoveBy(engine::Vec3 target) {
    if (!CanScroll()) {
        return;
    }
    engine::SpringPanel::Begin(scrollView->gameObject(), startingScrollPosition - target, springStrength);
}

}  // namespace panels
