#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/World.h"

namespace engine {
class GameObject;
}  // namespace engine

// Plays an InputScript into a World: commands run when the run's real (clock) time reaches them, input is
// queued for the next frame, and screenshots are taken of the frame just drawn. Input that falls due while
// input is blocked waits, and everything after it is delayed by as much.
class ScriptRunner : public engine::FrameListener {
  public:
    struct Hooks {
        // Screen point (origin bottom-left) at the centre of an object, if it is on screen.
        std::function<std::optional<engine::Vec2>(engine::GameObject*)> screenCentreOf;
        // Every clickable object and ad now on screen, one "NAME x y w h[ ad]" line each (frame pixels,
        // origin bottom-left).
        std::function<std::string()> layout;
        // Saves the frame just drawn; returns false on failure, with the reason in its second argument.
        std::function<bool(const std::filesystem::path&, std::string&)> saveFrame;
        // Whether a press at the point would reach the object now; a click waits until it would.
        std::function<bool(engine::GameObject*, engine::Vec2)> hears;
        // While this holds (a full-screen ad is up), input waits and the rest of the script waits behind it,
        // except a click on a part of the shown ad itself (partOfShownAd).
        std::function<bool()> inputBlocked;
        std::function<bool(const engine::GameObject*)> partOfShownAd;
    };

    ScriptRunner(engine::World& world, InputScript script, Hooks hooks, std::filesystem::path screenshotDir);
    ~ScriptRunner() override;

    bool finished() const { return next_ >= script_.commands.size() && pendingRelease_.empty(); }
    int failures() const { return failures_; }
    // How many commands have run so far, and the script they come from.
    std::size_t commandsRun() const { return next_; }
    const InputScript& script() const { return script_; }

    void OnPresent() override;

  private:
    void Run(const ScriptCommand& c);
    void Touch(const ScriptCommand& c);
    bool TapsTheShownAd(const ScriptCommand& c) const;
    bool Settling(const std::string& name) const;

    engine::World& world_;
    InputScript script_;
    Hooks hooks_;
    std::filesystem::path screenshotDir_;
    std::size_t next_ = 0;
    std::vector<engine::Vec2> pendingRelease_;
    std::set<int> fingersDown_;
    std::optional<int> pointerFinger_;  // the finger that also moves the pointer, as on a touch screen
    double delay_ = 0;                  // seconds the script has waited for blocked input
    double lastFrameTime_ = 0;
    int failures_ = 0;
    bool shotsStopped_ = false;  // after a screenshot that could not be saved
};
