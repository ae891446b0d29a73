#pragma once

#include "engine/Component.h"

namespace mediation {

// On a screen that shows the cross-promotion: shows it while the screen is enabled and hides it after.
class QLCrossPromoPlacement : public engine::Component {
    ENGINE_COMPONENT(QLCrossPromoPlacement)

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace mediation
