#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace panels {

// What a control that cannot act yet answers a tap with, so that a child sees the tap was heard and learns
// to do something else first: a small wiggle and a soft sound.
void AnswerNotYet(engine::GameObject* control);

// Answers a press on one of `controls` with AnswerNotYet while it cannot act: it is shown, and nothing that
// can be tapped lies under the press. Put it on the screen's panel; it hears nothing while the screen
// settles.
class NotYetTaps : public engine::Component {
    ENGINE_COMPONENT(NotYetTaps)
  public:
    std::vector<engine::Ref<engine::GameObject>> controls;

    void VisitRefs(engine::RefVisitor& v) override { v(controls); }

  protected:
    void Update() override;
};

}  // namespace panels
