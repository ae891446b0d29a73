#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/Routine.h"
#include "mediation/CrossPromoAdType.h"
#include "mediation/CrossPromoGame.h"

namespace mediation {

class QLUtilities;
class QLWaterfall;

// The cross-promotion behind QLUtilities: downloads the promoted game's banner or video (videos into a
// checked cache), places it on the cross-promotion canvas, shows and hides it, and opens the promoted
// game's store page on a tap. The canvases, the game list and the settings are QLUtilities' public fields;
// every change of what is on screen lets the waterfall's display policy share the ad strip.
class QLCrossPromotion {
  public:
    void FetchImages(QLUtilities& ql, QLWaterfall& display, CrossPromoAdType adType, bool isConsistent);
    engine::Routine FetchSingleImage(QLUtilities& ql, QLWaterfall& display, Param p);
    engine::Routine SetBannerOnCanvas(QLUtilities& ql, QLWaterfall& display,
                                      std::shared_ptr<CrossPromoGame> game, CrossPromoAdType adType,
                                      bool isConsistent);
    void SetVideoOnCanvas(QLUtilities& ql, const CrossPromoGame& game, bool isConsistent);
    void ShowCrossPromo(QLUtilities& ql, QLWaterfall& display);
    void HideCrossPromo(QLUtilities& ql, QLWaterfall& display);
    void ItemClicked(QLUtilities& ql);
    bool CrossPromoOnScreen(const QLUtilities& ql) const;

    static std::filesystem::path VideoCachePath(std::string_view videoName);
    static void PruneVideoCache(std::string_view kept);
};

}  // namespace mediation
