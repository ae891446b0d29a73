#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/UILabel.h"

namespace mediation {

namespace Quillon::UI {

// The message pop-up of the mediation library: a title and a message with an OK button. QLUtilities
// shows and hides the pop-up's object.
class QLMessagePanel : public engine::Component {
    ENGINE_COMPONENT(QLMessagePanel)

  public:
    engine::Ref<engine::UILabel> text_title;
    engine::Ref<engine::UILabel> text_message;

    void ShowMessage(std::string_view p_title, std::string_view p_message);
    // Bound to the OK button.
    void Button_OkayClicked();

    void VisitRefs(engine::RefVisitor& v) override {
        v(text_title);
        v(text_message);
    }
};

}  // namespace Quillon::UI

}  // namespace mediation
