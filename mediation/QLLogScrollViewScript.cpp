#include "mediation/QLLogScrollViewScript.h"

void QLLogScrollViewScript::Button_ShowHideLogClicked() {
    engine::Vec3 target = visible ? engine::Vec3{1000, 0, 0} : engine::Vec3{0, 0, 0};
    if (scrollview) {
        scrollview->transform.localPosition = target;
    }
    visible = !visible;
}
