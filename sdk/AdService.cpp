/*
 * Runs the simulated ads from the frame loop. At each frame start it handles taps on the
 * full-screen ad, advances its countdown, runs the timers that are due, delivers queued events and
 * then syncs the overlay. Calls that show, hide or close something also sync at once, so the
 * window does not wait for the next frame. Handlers may call back into the service, so the ad,
 * timers and events are moved out of the members before their closing handlers, actions or
 * callbacks run.
 */
#include "sdk/AdService.h"

#include "engine/Application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "sdk/AdLayout.h"
#include "sdk/IronSource.h"
#include "sdk/VantorAds.h"

namespace sdk {

namespace {

AdService* currentService = nullptr;

// A seed of 0 asks for a random one; any other value makes the draws repeatable.
std::uint64_t SeedFor(const AdServiceSettings& settings) {
    if (settings.seed != 0) {
        return settings.seed;
    }
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

bool PressedInside(const engine::InputState& input, const engine::Rect& rect) {
    if (input.GetMouseButtonDown(0) && rect.Contains(input.mousePosition())) {
        return true;
    }
    return std::any_of(input.touches().begin(), input.touches().end(), [&](const engine::Touch& t) {
        return t.phase == engine::TouchPhase::Began && rect.Contains(t.position);
    });
}

bool PressedAnywhere(const engine::InputState& input) {
    return input.GetMouseButtonDown(0) ||
           std::any_of(input.touches().begin(), input.touches().end(),
                       [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Began; });
}

}  // namespace

// The members read settings_, not the parameter, which has been moved from by then. previous_
// takes the old current service before the body replaces it.
AdService::AdService(engine::World& world, AdServiceSettings settings)
    : world_(world),
      settings_(std::move(settings)),
      random_(SeedFor(settings_)),
      ironSource_(std::make_unique<IronSource>(*this)),
      vantor_(std::make_unique<VantorAds>(*this)),
      overlay_(world, settings_.closeButtonSize, settings_.adMark, settings_.clickThrough),
      previous_(currentService) {
    currentService = this;
    world_.AddFrameListener(this);
}

// Services must go in the reverse order of their creation, or currentService could be set to one
// that is already destroyed.
AdService::~AdService() {
    world_.RemoveFrameListener(this);
    currentService = previous_;
}

AdService& AdService::Current() {
    if (!currentService) {
        // Every SDK call needs the service; going on would dereference nothing.
        std::fputs("sdk::AdService::Current: no ad service exists; create one with the World\n", stderr);
        std::abort();
    }
    return *currentService;
}

bool AdService::HasCurrent() {
    return currentService != nullptr;
}

// An event posted by an ad handler or a timer during OnFrameStart still goes out in that same
// frame start, because delivery comes last.
void AdService::Post(std::function<void()> event) {
    events_.push_back(std::move(event));
}

// Uses unscaled time, so the game's time scale does not affect it. A negative delay counts as
// zero, and the order number separates timers due at the same moment.
void AdService::After(double seconds, std::function<void()> action) {
    timers_.push_back(
        {world_.time().unscaledTime + std::max(seconds, 0.0), nextTimerOrder_++, std::move(action)});
}

bool AdService::ShowFullScreen(std::string network, AdFormat format, FullScreenAdHandlers handlers,
                               bool personalised) {
    // A refused ad's handlers are dropped without being called.
    if (shown_) {
        return false;
    }
    shown_.emplace(Shown{FullScreenAd(std::move(network), format, settings_.countdownSeconds, personalised),
                         std::move(handlers)});
    overlay_.Sync(shownAd(), ShownBanner());
    return true;
}

void AdService::ShowBanner(BannerAd banner) {
    banner_ = std::move(banner);
    overlay_.Sync(shownAd(), ShownBanner());
}

void AdService::HideBanner() {
    banner_.reset();
    overlay_.Sync(shownAd(), ShownBanner());
}

void AdService::SetBannerHidden(bool hidden) {
    bannerHidden_ = hidden;
    // At once, so that a frame read back later in this frame already shows the change.
    overlay_.Sync(shownAd(), ShownBanner());
}

std::optional<BannerAd> AdService::ShownBanner() const {
    return bannerHidden_ ? std::nullopt : banner_;
}

bool AdService::CloseShownAd() {
    if (!shown_) {
        return false;
    }
    // Taken off screen before its handler runs, so that the handler may show the next ad.
    Shown closing = std::move(*shown_);
    shown_.reset();
    closing.ad.Close();
    overlay_.Sync(shownAd(), ShownBanner());
    if (closing.handlers.closed) {
        closing.handlers.closed(closing.ad);
    }
    return true;
}

void AdService::OnFrameStart() {
    if (shown_) {
        HandleAdInput();
    }
    // The ad is checked again because the input step may have closed it.
    if (shown_ && shown_->ad.Advance(world_.time().unscaledDeltaTime)) {
        if (shown_->handlers.countdownOver) {
            shown_->handlers.countdownOver();
        }
        if (settings_.closeWhenFinished) {
            CloseShownAd();
        }
    }
    RunDueTimers();
    DeliverEvents();
    overlay_.Sync(shownAd(), ShownBanner());
}

void AdService::HandleAdInput() {
    engine::InputState& input = world_.input();
    if (PressedInside(input, AdLayout::CloseButton(settings_.closeButtonSize))) {
        // Discarded before the closed handler runs, so the press that closes the ad does not also
        // reach the game.
        input.DiscardFrame();
        CloseShownAd();
        return;
    }
    // Must be read before DiscardFrame removes the presses.
    const bool onPicture = PressedInside(input, AdLayout::AdvertiserPicture());
    if (PressedAnywhere(input) && shown_->handlers.clicked) {
        shown_->handlers.clicked();
    }
    input.DiscardFrame();
    // A rewarded video's picture opens the page only once the reward is earned, so a tap costs no reward.
    if (settings_.clickThrough && onPicture && shown_ &&
        (shown_->ad.format() != AdFormat::RewardedVideo || shown_->ad.countdownOver())) {
        // Copied first, since closing the ad empties shown_. The earlier check of shown_ is needed
        // because the clicked handler may have closed the ad.
        const std::string page = FullScreenAd::AdvertiserPage(shown_->ad.network());
        CloseShownAd();
        engine::Application::OpenURL(page);
    }
}

void AdService::RunDueTimers() {
    // The small margin absorbs rounding: a timer due at 0.1 + 0.2, stored slightly above 0.3,
    // still runs when the clock reads 0.3.
    double now = world_.time().unscaledTime + 1e-9;
    std::vector<Timer> due;
    // Due timers leave the list before any action runs, because an action may call After and grow
    // timers_. A timer added that way waits for a later frame, even with no delay.
    std::erase_if(timers_, [&](Timer& t) {
        if (t.due > now) {
            return false;
        }
        due.push_back(std::move(t));
        return true;
    });
    // After a long frame, timers due at 2.0 and 1.5 run as 1.5, then 2.0; equal times run in the
    // order they were added.
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Timer& t : due) {
        t.action();
    }
}

void AdService::DeliverEvents() {
    // Events raised by the handlers themselves wait for the next frame.
    std::vector<std::function<void()>> delivering;
    delivering.swap(events_);
    for (auto& event : delivering) {
        event();
    }
}

}  // namespace sdk
