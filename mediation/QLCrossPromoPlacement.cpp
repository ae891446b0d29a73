#include "mediation/QLCrossPromoPlacement.h"

#include "mediation/QLUtilities.h"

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
