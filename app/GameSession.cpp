#include "app/GameSession.h"

#include "app/GameFiles.h"
#include "app/Scene.h"
#include "app/ScreenLayout.h"
#include "core/Singleton.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ui/UIEventSystem.h"
#include "mediation/QLUtilities.h"
#include "panels/ParentalGate.h"

using namespace core;
using namespace panels;

namespace {

// The game's own screen buttons are drawn about this big.
constexpr float kGameButtonSize = 120;

// Without a private data folder the store runs from memory.
std::filesystem::path StoreFile() {
    const std::filesystem::path data = engine::Application::persistentDataPath();
    return data.empty() ? std::filesystem::path() : data / "prefs.sqlite";
}

}  // namespace

GameSession::GameSession(const Options& options)
    : store_(StoreFile()), paced_(!options.fixedStep && options.paceFrames) {
    // A session is a fresh run of the application: the singletons of an earlier session in this process
    // were shut down with it.
    core::ClearQuitFlags();
    engine::PlayerPrefs::Use(&store_);
    store_.SetRoomMaker(&mediation::QLUtilities::DropVideoCache);
    std::unique_ptr<engine::Clock> clock;
    if (options.fixedStep) {
        clock = std::make_unique<engine::FixedStepClock>(options.frameSeconds);
    } else {
        clock = std::make_unique<engine::RealClock>();
    }
    world_ = std::make_unique<engine::World>(std::move(clock));
    engine::DisplayOptions display;
    display.window = options.window;
    display.title = kGameTitle;
    display.fullscreenKey = engine::Key::F11;
    display_ = std::make_unique<engine::Display>(*world_, display);

    sdk::AdServiceSettings ads;
    const BuildSettings& s = options.settings;
    ads.fillRate = s.adFillRate;
    ads.fillLatencySeconds = s.adFillLatencySeconds;
    ads.failureRate = s.adFailureRate;
    ads.countdownSeconds = s.adCountdownSeconds;
    ads.seed = s.adSeed;
    ads.closeWhenFinished = options.adsCloseThemselves;
    if (s.childDirected) {
        ads.closeButtonSize =
            kGameButtonSize;        // a child must find the way out of an ad as easily as a button
        ads.adMark = "ads/ad_tag";  // every ad a child sees says so, the networks' as well as ours
        ads.clickThrough = true;    // as a real network's ads, so the parental gate is proven against them
    }
    ads_ = std::make_unique<sdk::AdService>(*world_, ads);
    engine::HttpOptions http;
    http.caFile = s.caFile;
    http_ = std::make_unique<engine::HttpService>(*world_, http);

    world_->LoadScene([&](engine::World& w) { BuildGameScene(w, s); });
    if (s.childDirected) {
        // Every address that would leave the game waits for a grown-up first.
        engine::Ref<ParentalGate> gate = world_->FindObjectOfType<ParentalGate>();
        engine::Application::SetLinkGuard([gate](const std::string& url, std::function<void()> open) {
            if (gate) {
                gate->Ask("open " + url, std::move(open));
            } else {
                engine::Log::Error("No parental gate: " + url + " stays shut");
            }
        });
    }
}

GameSession::~GameSession() {
    // Quit handlers run while the World and the services are still alive; after an earlier Quit()
    // this does nothing.
    Quit();
    engine::Application::SetLinkGuard({});
    // In reverse order of creation: the runner and services listen to the World's frames.
    runner_.reset();
    http_.reset();
    ads_.reset();
    display_.reset();
    world_.reset();
    // The store is a member and dies only after this body, so the process-wide pointer to it has
    // to go first.
    engine::PlayerPrefs::Use(nullptr);
}

ScriptRunner::Hooks GameSession::DefaultHooks() {
    ScriptRunner::Hooks hooks;
    engine::World* world = world_.get();
    hooks.screenCentreOf = [world](engine::GameObject* o) -> std::optional<engine::Vec2> {
        for (const auto& c : engine::UIEventSystem::ClickableObjects(*world)) {
            if (c.object == o) {
                return c.screenPosition;
            }
        }
        return std::nullopt;
    };
    hooks.layout = [world] { return FormatLayout(ScreenLayout(*world)); };
    sdk::AdService* ads = ads_.get();
    hooks.inputBlocked = [ads] { return ads->shownAd() != nullptr; };
    hooks.partOfShownAd = [ads](const engine::GameObject* o) {
        engine::GameObject* overlay = ads->overlay().root();
        engine::GameObject* ad = overlay ? overlay->FindChild("FullScreenAd") : nullptr;
        return ads->shownAd() != nullptr && ad && (o == ad || o->IsChildOf(ad));
    };
    engine::Display* display = display_.get();
    hooks.saveFrame = [display](const std::filesystem::path& file, std::string& error) {
        return display->SaveFramePng(file, &error);
    };
    hooks.hears = [display, world](engine::GameObject* o, engine::Vec2 at) {
        return display->events().Hears(*world, o, at);
    };
    return hooks;
}

void GameSession::Play(InputScript script, const std::filesystem::path& screenshotDir,
                       ScriptRunner::Hooks hooks) {
    ScriptRunner::Hooks defaults = DefaultHooks();
    if (!hooks.screenCentreOf) {
        hooks.screenCentreOf = defaults.screenCentreOf;
    }
    if (!hooks.layout) {
        hooks.layout = defaults.layout;
    }
    if (!hooks.saveFrame) {
        hooks.saveFrame = defaults.saveFrame;
    }
    if (!hooks.inputBlocked) {
        hooks.inputBlocked = defaults.inputBlocked;
    }
    if (!hooks.hears) {
        hooks.hears = defaults.hears;
    }
    if (!hooks.partOfShownAd) {
        hooks.partOfShownAd = defaults.partOfShownAd;
    }
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir, ec);
    runner_ = std::make_unique<ScriptRunner>(*world_, std::move(script), std::move(hooks), screenshotDir);
}

void GameSession::Step() {
    if (paced_ && !pacer_) {
        engine::FramePacer::Timer timer = engine::FramePacer::SteadyTimer();
        if (display_->canWaitForInput()) {
            engine::Display* display = display_.get();
            timer.waitForInputUntil = [display](engine::FramePacer::TimePoint until) {
                return display->WaitForInputUntil(until);
            };
        }
        // The first slot starts with the first frame.
        pacer_.emplace(engine::FramePacer::kSixtyHertz, std::move(timer));
    }
    const std::uint64_t repainted = display_->framesRepainted();
    world_->Step();
    if (pacer_) {
        // A frame that changed nothing lets the loop sleep longer; input then ends the sleep.
        const bool changed = display_->framesRepainted() != repainted;
        pacer_->SetFrame(
            engine::FramePacer::FrameAfter(world_->targetFrameRate(), changed, world_->keepsFullFrameRate()));
        pacer_->EndFrame(!changed);
    }
}

bool GameSession::Quit() {
    if (quit_) {
        return saved_;
    }
    quit_ = true;
    world_->Quit();
    saved_ = store_.Flush() && !store_.path().empty();
    return saved_;
}

std::string GameSession::unsavedReason() const {
    return store_.path().empty() ? "there is no private data folder for it (see the log)"
                                 : store_.unsavedReason();
}
