#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UITexture.h"

namespace panels {

// Turns a scrolling grid of items into a paged list with two arrow buttons. It sits on the object that
// carries the UIGrid, inside a UIScrollView (whose object carries the clipping UIPanel). NextPage and
// PreviousPage move the list by whole pages with a spring; every frame the arrows are shown or hidden
// according to where the first and last items are.
//
// Scene: set elementsPerPage, the two arrows and their thresholds (previousArrowPosition,
// nextArrowPosition, compared with the items' positions along `movement`); bind the arrows to NextPage and
// PreviousPage.
class MyScrollView : public engine::Component {
    ENGINE_COMPONENT(MyScrollView)
  public:
    enum class Movement { Horizontal = 0, Vertical = 1, Unrestricted = 2, Custom = 3 };

    float springStrength = 8;
    engine::Ref<engine::UIScrollView> scrollView;  // configured, or the nearest one found at start
    int elementsPerPage = 0;
    int currentScrolledElements = 0;        // how many items the list is scrolled past
    engine::Vec3 startingScrollPosition{};  // the scroll view's local position when not scrolled
    engine::Ref<engine::UIGrid> grid;
    engine::Ref<engine::UITexture> previousArrow;
    engine::Ref<engine::UITexture> nextArrow;
    Movement movement = Movement::Horizontal;
    engine::Vec3 firstItemPosition{};
    engine::Vec3 lastItemPosition{};
    engine::Vec3 previousArrowPosition{};
    engine::Vec3 nextArrowPosition{};
    engine::Ref<engine::Camera> SceneCamera;

    void NextPage();
    void PreviousPage();
    // Recomputes the first and last item positions and the arrows' visibility.
    void resetArrows();

    void VisitRefs(engine::RefVisitor& v) override;

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    void MoveBy(engine::Vec3 target);
    // Once a list dragged by hand has come to rest past its first item or its last page, springs it
    // back to that end.
    void SpringBackAfterDrag();
    bool CanScroll() const;
    engine::Vec3 SeenPosition(const engine::GameObject* item) const;

    bool warnedEmptyGrid_ = false;
    bool movedByHand_ = false;
};

}  // namespace panels
