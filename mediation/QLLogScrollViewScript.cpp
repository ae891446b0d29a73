#include "mediation/QLLogScrollViewScript.h"

#include "engine/ui/UIWidget.h"

namespace mediation {

void QLLogScrollViewScript::Button_ShowHideLogClicked() {
    engine::Vec3 target = visible ? engine::Vec3{1000, 0, 0} : engine::Vec3{0, 0, 0};
    if (scrollview) {
        scrollview->transform.localPosition = target;
        // Out of sight its widgets neither draw nor rasterise the growing log text.
        for (engine::UIWidget* widget : scrollview->GetComponentsInChildren<engine::UIWidget>(true)) {
            widget->SetEnabled(!visible);
        }
    }
    visible = !visible;
}

}  // namespace mediation
