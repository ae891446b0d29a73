#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Assert.h"
#include "engine/World.h"
#include "sdk/AdOverlay.h"
#include "sdk/AdServiceSettings.h"
#include "sdk/FullScreenAd.h"
#include "sdk/SdkStandIn.h"
#include "sdk/SeededRandom.h"

namespace sdk {

// What a full-screen ad tells the network that showed it. Each runs at a frame start, never inside Show.
struct FullScreenAdHandlers {
    std::function<void()> countdownOver;
    std::function<void()> clicked;
    std::function<void(const FullScreenAd&)> closed;
};

// A banner strip on screen.
struct BannerAd {
    std::string network;
    BannerEdge edge = BannerEdge::Bottom;
    bool personalised = true;
};

// The simulated ad service behind the SDK stand-ins. It decides fills and failures with a seeded generator,
// runs their latencies in real time, keeps the one full-screen ad and the banner that are on screen, and
// delivers every SDK event on the main thread from the frame loop: events raised during a frame reach their
// subscribers at the start of the next one.
//
// Create it after the World and destroy it before: it registers itself as a frame listener. The newest
// service is the current one, which the SDK stand-ins' static accessors use.
class AdService : public engine::FrameListener {
  public:
    AdService(engine::World& world, AdServiceSettings settings = {});
    ~AdService() override;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    static AdService& Current();
    static bool HasCurrent();

    // The SDK stand-in of network T, under T::kNetworkName, made when first asked for.
    template <class T>
    requires std::is_base_of_v<SdkStandIn, T> T& StandIn() {
        auto it = standIns_.find(T::kNetworkName);
        if (it == standIns_.end()) {
            it = standIns_.emplace(std::string(T::kNetworkName), std::make_unique<T>(*this)).first;
        }
        T* standIn = dynamic_cast<T*>(it->second.get());
        SC_ASSERT(standIn, "two SDK stand-ins share one network name");
        return *standIn;
    }
    const AdServiceSettings& settings() const { return settings_; }

    // --- for the SDK stand-ins ---
    // Queues an SDK event for delivery at the next frame start.
    void Post(std::function<void()> event);
    // Runs `action` at the first frame start at least `seconds` of real time from now.
    void After(double seconds, std::function<void()> action);
    bool DrawFill() { return random_.Chance(settings_.fillRate); }
    bool DrawShowFailure() { return random_.Chance(settings_.failureRate); }
    double fillLatency() const { return settings_.fillLatencySeconds > 0 ? settings_.fillLatencySeconds : 0; }
    double refetchDelay() const { return settings_.refetchSeconds > 0 ? settings_.refetchSeconds : 0; }

    // Puts a full-screen ad of `network` on screen; false when one is already showing.
    bool ShowFullScreen(std::string network, AdFormat format, FullScreenAdHandlers handlers,
                        bool personalised = true);
    void ShowBanner(BannerAd banner);
    void HideBanner();
    // Keeps the banner (loaded or still to come) off the screen, or lets it back on.
    void SetBannerHidden(bool hidden);
    bool bannerHidden() const { return bannerHidden_; }

    // --- what is on screen ---
    const FullScreenAd* shownAd() const { return shown_ ? &shown_->ad : nullptr; }
    const std::optional<BannerAd>& banner() const { return banner_; }
    // The widgets that show the ad and the banner in the game window.
    const AdOverlay& overlay() const { return overlay_; }
    // The same as a tap on the close button; false when no ad is showing.
    bool CloseShownAd();

    void OnFrameStart() override;

  private:
    struct Shown {
        FullScreenAd ad;
        FullScreenAdHandlers handlers;
    };
    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> action;
    };

    // The banner as the window shows it: none while it is hidden.
    std::optional<BannerAd> ShownBanner() const;
    // A full-screen ad covers the game: it takes this frame's taps and keys for itself.
    void HandleAdInput();
    void RunDueTimers();
    void DeliverEvents();

    engine::World& world_;
    AdServiceSettings settings_;
    SeededRandom random_;
    std::map<std::string, std::unique_ptr<SdkStandIn>, std::less<>> standIns_;
    std::vector<std::function<void()>> events_;
    std::vector<Timer> timers_;
    std::uint64_t nextTimerOrder_ = 0;
    std::optional<Shown> shown_;
    std::optional<BannerAd> banner_;
    bool bannerHidden_ = false;
    AdOverlay overlay_;
    AdService* previous_;
};

}  // namespace sdk
