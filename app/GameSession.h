#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/BuildSettings.h"
#include "app/InputScript.h"
#include "app/ScriptRunner.h"
#include "engine/FramePacer.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "engine/net/HttpService.h"
#include "engine/render/Display.h"
#include "sdk/AdService.h"

// One run of the game: the store, the World with its display, ad service and HTTP service, and the scene.
// The app's main() and the end-to-end tests drive the same session.
class GameSession {
  public:
    struct Options {
        BuildSettings settings;
        bool window = false;
        bool fixedStep = true;
        double frameSeconds = 1.0 / 60.0;  // game time of one fixed step
        bool adsCloseThemselves = false;   // unattended runs: a test ad closes when its countdown ends
        // On real time, each frame waits out its slot; a browser's animation frames pace themselves.
        bool paceFrames = true;
    };

    // The store lives in the persistent data folder, which must be set before.
    explicit GameSession(const Options& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Plays `script` from now on; `hooks` may be left empty for the defaults (clicks and shots on this
    // display).
    void Play(InputScript script, const std::filesystem::path& screenshotDir, ScriptRunner::Hooks hooks = {});
    ScriptRunner* runner() { return runner_.get(); }

    // One frame; a session on real time then waits for the frame's slot to end.
    void Step();
    // Runs the quit handlers and writes the store; false when the player's progress is not on disk (the
    // store says why). A second call returns what the first found.
    bool Quit();
    // Why Quit found the progress not on disk.
    std::string unsavedReason() const;

    engine::World& world() { return *world_; }
    engine::Display& display() { return *display_; }
    engine::PrefsStore& store() { return store_; }
    sdk::AdService& ads() { return *ads_; }

    // The hooks that click and photograph on this session's display.
    ScriptRunner::Hooks DefaultHooks();

  private:
    engine::PrefsStore store_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Display> display_;
    std::unique_ptr<sdk::AdService> ads_;
    std::unique_ptr<engine::HttpService> http_;
    std::unique_ptr<ScriptRunner> runner_;
    bool paced_ = false;                       // real time, each frame waiting out its slot
    std::optional<engine::FramePacer> pacer_;  // from the first frame on, on real time
    bool quit_ = false;
    bool saved_ = false;
};
