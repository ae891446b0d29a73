#include "app/GameSession.h"

#include "app/GameFiles.h"
#include "app/Scene.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/Application.h"
#include "engine/ui/UIEventSystem.h"

GameSession::GameSession(const Options& options)
    : store_(engine::Application::persistentDataPath() / "prefs.sqlite") {
    // A session is a fresh run of the application: the singletons of an earlier session in this process
    // were shut down with it.
    Singleton<GameManager>::applicationIsQuitting = false;
    Singleton<SoundManager>::applicationIsQuitting = false;
    engine::PlayerPrefs::Use(&store_);
    std::unique_ptr<engine::Clock> clock;
    if (options.fixedStep) {
        clock = std::make_unique<engine::FixedStepClock>(1.0 / 60.0);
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
    ads_ = std::make_unique<sdk::AdService>(*world_, ads);
    engine::HttpOptions http;
    http.caFile = s.caFile;
    http_ = std::make_unique<engine::HttpService>(*world_, http);

    world_->LoadScene([&](engine::World& w) { BuildGameScene(w, s); });
}

GameSession::~GameSession() {
    Quit();
    // In reverse order of creation: the runner and services listen to the World's frames.
    runner_.reset();
    http_.reset();
    ads_.reset();
    display_.reset();
    world_.reset();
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
    hooks.clickableNames = [world] {
        std::vector<std::string> names;
        for (const auto& c : engine::UIEventSystem::ClickableObjects(*world)) {
            names.push_back(c.object->name);
        }
        return names;
    };
    sdk::AdService* ads = ads_.get();
    hooks.inputBlocked = [ads] { return ads->shownAd() != nullptr; };
    engine::Display* display = display_.get();
    hooks.saveFrame = [display](const std::filesystem::path& file) { return display->SaveFramePng(file); };
    return hooks;
}

void GameSession::Play(InputScript script, const std::filesystem::path& screenshotDir,
                       ScriptRunner::Hooks hooks) {
    ScriptRunner::Hooks defaults = DefaultHooks();
    if (!hooks.screenCentreOf) {
        hooks.screenCentreOf = defaults.screenCentreOf;
    }
    if (!hooks.clickableNames) {
        hooks.clickableNames = defaults.clickableNames;
    }
    if (!hooks.saveFrame) {
        hooks.saveFrame = defaults.saveFrame;
    }
    if (!hooks.inputBlocked) {
        hooks.inputBlocked = defaults.inputBlocked;
    }
    std::error_code ec;
    std::filesystem::create_directories(screenshotDir, ec);
    runner_ = std::make_unique<ScriptRunner>(*world_, std::move(script), std::move(hooks), screenshotDir);
}

void GameSession::Quit() {
    if (quit_) {
        return;
    }
    quit_ = true;
    world_->Quit();
    store_.Flush();
}
