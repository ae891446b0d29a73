#include "mediation/QLCrossPromoBannerCanvasScript.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "mediation/QLUtilities.h"

namespace mediation {

void QLCrossPromoBannerCanvasScript::Awake() {
    // Below the QLUtilities object the canvas already survives with its root.
    if (!gameObject()->parent()) {
        world().DontDestroyOnLoad(gameObject());
    }
    if (world().FindObjectsOfType<QLCrossPromoBannerCanvasScript>().size() > 1) {
        world().Destroy(gameObject());
    }
}

void QLCrossPromoBannerCanvasScript::BannerClicked() {
    if (QLUtilities* mediation = QLUtilities::Instance()) {
        mediation->ItemClicked();
    }
}

}  // namespace mediation
