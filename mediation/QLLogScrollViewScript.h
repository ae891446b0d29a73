#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace mediation {

// Moves the on-screen log view in and out of sight. The view is moved, never deactivated, so QL::Log
// keeps finding it; its widgets are disabled while it is out of sight, so it draws nothing then. Every
// enable toggles once; as `visible` starts true, the view starts hidden.
class QLLogScrollViewScript : public engine::Component {
    ENGINE_COMPONENT(QLLogScrollViewScript)

  public:
    engine::Ref<engine::GameObject> scrollview;
    bool visible = true;

    void Button_ShowHideLogClicked();

    void VisitRefs(engine::RefVisitor& v) override { v(scrollview); }

  protected:
    void OnEnable() override { Button_ShowHideLogClicked(); }
};

}  // namespace mediation
