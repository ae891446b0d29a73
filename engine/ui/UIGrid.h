#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {

// Lays its children out in cells: the first at the grid's origin, then rightwards (Horizontal) or
// downwards (Vertical), wrapping after `maxPerLine` (0: never).
class UIGrid : public Component {
    ENGINE_COMPONENT(UIGrid)
  public:
    enum class Arrangement { Horizontal, Vertical };
    enum class Sorting { None, Alphabetic };

    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    float cellWidth = 200;
    float cellHeight = 200;
    int maxPerLine = 0;
    bool hideInactive = true;  // inactive children take no cell
    bool repositionNow = false;

    // The children in layout order.
    std::vector<GameObject*> GetChildList() const;
    void Reposition();

  protected:
    void Start() override { Reposition(); }
    void Update() override;
};

}  // namespace engine
