/*
 * Writes the texts into whichever labels are assigned, and passes the OK tap to QLUtilities to
 * hide the pop-up; without a QLUtilities instance the tap does nothing.
 */
#include "mediation/QLMessagePanel.h"

#include <string>

#include "mediation/QLUtilities.h"

namespace mediation {

namespace Quillon::UI {

void QLMessagePanel::ShowMessage(std::string_view p_title, std::string_view p_message) {
    if (text_title) {
        text_title->text = std::string(p_title);
    }
    if (text_message) {
        text_message->text = std::string(p_message);
    }
}

void QLMessagePanel::Button_OkayClicked() {
    if (QLUtilities* utilities = QLUtilities::Instance()) {
        utilities->HideMessagePopUp();
    }
}

}  // namespace Quillon::UI

}  // namespace mediation
