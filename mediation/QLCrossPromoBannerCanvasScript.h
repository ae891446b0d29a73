#pragma once

#include "engine/Component.h"

namespace mediation {

// On the cross-promotion banner canvas: keeps a single canvas across scene changes and passes the tap on the
// banner to the mediation library.
class QLCrossPromoBannerCanvasScript : public engine::Component {
    ENGINE_COMPONENT(QLCrossPromoBannerCanvasScript)

  public:
    // Bound to the banner's tap: opens the promoted game's store page.
    void BannerClicked();

  protected:
    void Awake() override;
};

}  // namespace mediation
