#pragma once

#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/render/Texture2D.h"
#include "sdk/AdFormat.h"

namespace sdk {

class FullScreenAd;
struct BannerAd;

// What the ad service puts in the game window, made of UI widgets above everything else: the full-screen
// test ad (the advertiser's picture with the network name and "Test ad", countdown, close button, over a
// cover that keeps taps from the game's buttons) and the banner strip, which opens the advertiser's page
// when tapped. Both carry the game's ad mark when it gives one. The objects survive scene loads and are
// built on first use.
class AdOverlay {
  public:
    static constexpr int kPanelDepth = 10000;
    static constexpr int kRenderQueue = 5000;

    AdOverlay(engine::World& world, float closeButtonSize, std::string adMark = {}, bool clickThrough = false)
        : world_(world),
          closeButtonSize_(closeButtonSize),
          adMark_(std::move(adMark)),
          clickThrough_(clickThrough) {}
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Makes the window show `ad` (none: no full-screen ad) and `banner`.
    void Sync(const FullScreenAd* ad, const std::optional<BannerAd>& banner);

    engine::GameObject* root() const { return root_.get(); }

  private:
    void Build();
    // The game's ad mark in the top-left corner of an ad centred on its object, `halfSize` from its centre.
    void Mark(engine::GameObject* ad, engine::Vec2 halfSize, int depth);
    void BannerClicked();

    engine::World& world_;
    float closeButtonSize_;
    std::string adMark_;
    bool clickThrough_;
    std::string bannerNetwork_;
    engine::Ref<engine::GameObject> root_;
    engine::TexturePtr white_;
};

}  // namespace sdk
