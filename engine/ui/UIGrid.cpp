/*
 * Places child objects in rows or columns by writing their local positions. Reposition does the
 * work at once; setting repositionNow defers it to the next Update, which merges several requests
 * into one layout.
 */
#include "engine/ui/UIGrid.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

std::vector<GameObject*> UIGrid::GetChildList() const {
    std::vector<GameObject*> list;
    for (const auto& child : gameObject()->children()) {
        if (child->isDestroyPending() || (hideInactive && !child->activeSelf())) {
            continue;
        }
        list.push_back(child.get());
    }
    if (sorting == Sorting::Alphabetic) {
        // Stable, so children with equal names keep their sibling order.
        std::stable_sort(list.begin(), list.end(),
                         [](const GameObject* a, const GameObject* b) { return a->name < b->name; });
    }
    return list;
}

void UIGrid::Reposition() {
    repositionNow = false;
    int x = 0, y = 0;
    for (GameObject* child : GetChildList()) {
        Vec3& p = child->transform.localPosition;
        if (arrangement == Arrangement::Horizontal) {
            p = {cellWidth * x, -cellHeight * y, p.z};
        } else {
            p = {cellWidth * y, -cellHeight * x, p.z};
        }
        // x counts along a line and y counts lines. With maxPerLine 3, the fourth child gets x =
        // 0, y = 1, which is (0, -200) for horizontal 200-unit cells.
        if (++x >= maxPerLine && maxPerLine > 0) {
            x = 0;
            ++y;
        }
    }
}

void UIGrid::Update() {
    if (repositionNow) {
        Reposition();
    }
}

}  // namespace engine
