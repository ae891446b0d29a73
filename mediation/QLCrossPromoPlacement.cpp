/*
 * Passes enable and disable on to the QLUtilities instance, looked up afresh each time and skipped
 * when there is none.
 */
#include "mediation/QLCrossPromoPlacement.h"

#include "mediation/QLUtilities.h"

namespace mediation {

void QLCrossPromoPlacement::OnEnable() {
    if (QLUtilities* mediation = QLUtilities::Instance()) {
        mediation->ShowCrossPromo();
    }
}

void QLCrossPromoPlacement::OnDisable() {
    if (QLUtilities* mediation = QLUtilities::Instance()) {
        mediation->HideCrossPromo();
    }
}

}  // namespace mediation
