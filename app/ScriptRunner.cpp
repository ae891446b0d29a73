/*
 * Steps through the script from OnPresent, which first releases the last click and then hands due
 * commands to Run, strictly in order. When the next command has to wait, delay_ grows and shifts
 * all that follow, so they keep their spacing. Click targets are found by name and turned into
 * points through the hooks, while finger commands go through Touch, which tracks the fingers that
 * are down. Clicks without a target and unsaved screenshots are counted in failures_, and the
 * script goes on.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include "engine/Log.h"

#include "engine/ui/TapSettle.h"

using engine::InputEvent;
using engine::Log;

ScriptRunner::ScriptRunner(engine::World& world, InputScript script, Hooks hooks,
                           std::filesystem::path screenshotDir)
    : world_(world),
      script_(std::move(script)),
      hooks_(std::move(hooks)),
      screenshotDir_(std::move(screenshotDir)),
      lastFrameTime_(world_.time().unscaledTime) {
    world_.AddFrameListener(this);
}

ScriptRunner::~ScriptRunner() {
    // The World must outlive the runner, which still uses it here through a reference.
    world_.RemoveFrameListener(this);
}

void ScriptRunner::OnPresent() {
    // A click pressed last frame is released now, so that the press and the release land in separate frames.
    double now = world_.time().unscaledTime;
    for (engine::Vec2 p : pendingRelease_) {
        world_.input().Queue({InputEvent::Type::PointerUp, p});
    }
    pendingRelease_.clear();
    double frame = now - lastFrameTime_;
    lastFrameTime_ = now;
    bool blocked = hooks_.inputBlocked && hooks_.inputBlocked();
    // delay_ is a sum of frame lengths, so the tolerance keeps rounding from pushing a command
    // that is due now into the next frame.
    while (next_ < script_.commands.size() && script_.commands[next_].at + delay_ <= now + 1e-9) {
        const ScriptCommand& c = script_.commands[next_];
        // Shots, layout listings and quits go ahead while input is blocked, but not past an input
        // command that is already waiting.
        bool isInput = c.kind != ScriptCommand::Kind::Shot && c.kind != ScriptCommand::Kind::Buttons &&
                       c.kind != ScriptCommand::Kind::Quit;
        // A click waits, as a person would, until the screen or pop-up of its target has settled.
        if ((blocked && isInput && !TapsTheShownAd(c)) ||
            (c.kind == ScriptCommand::Kind::Click && Settling(c.argument))) {
            // A click set for 5.0 s that waits through five frames of 0.1 s leaves delay_ at 0.5,
            // so a command set for 6.0 s runs at 6.5.
            delay_ += frame;
            break;
        }
        Run(script_.commands[next_++]);
        if (!pendingRelease_.empty()) {
            break;  // the rest waits until the click has been released
        }
    }
}

void ScriptRunner::Touch(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    const bool down = c.kind == Kind::FingerDown, up = c.kind == Kind::FingerUp;
    if (!down && !fingersDown_.count(c.finger)) {
        return;  // a finger that is not on the screen
    }
    InputEvent finger{down ? InputEvent::Type::TouchDown
                      : up ? InputEvent::Type::TouchUp
                           : InputEvent::Type::TouchMove,
                      c.position, c.finger};
    world_.input().Queue(finger);
    // The first finger on the screen also drives the pointer, and says so, as a touch screen's does.
    if (down && fingersDown_.empty()) {
        pointerFinger_ = c.finger;
    }
    // If fingers 1 and 2 are down and 1 lifts, 2 does not take over the pointer; the next finger
    // to drive it is one that lands after 2 has lifted too.
    if (pointerFinger_ == c.finger) {
        InputEvent pointer{down ? InputEvent::Type::PointerDown
                           : up ? InputEvent::Type::PointerUp
                                : InputEvent::Type::PointerMove,
                           c.position};
        pointer.fromTouch = true;
        world_.input().Queue(pointer);
    }
    // Updated only after the events are queued: the first-finger test needs the state before the
    // landing, and the pointer's release needs pointerFinger_ still set.
    if (down) {
        fingersDown_.insert(c.finger);
    } else if (up) {
        fingersDown_.erase(c.finger);
        if (pointerFinger_ == c.finger) {
            pointerFinger_.reset();
        }
    }
}

bool ScriptRunner::TapsTheShownAd(const ScriptCommand& c) const {
    if (c.kind != ScriptCommand::Kind::Click || !hooks_.partOfShownAd) {
        return false;
    }
    const engine::GameObject* target = world_.Find(c.argument);
    return target && hooks_.partOfShownAd(target);
}

// A target that is missing or off screen counts as settled, so that Run gets the click and records
// the failure instead of the script waiting for it. The hears hook decides where there is one,
// TapSettle otherwise.
bool ScriptRunner::Settling(const std::string& name) const {
    engine::GameObject* target = world_.Find(name);
    std::optional<engine::Vec2> point =
        target && hooks_.screenCentreOf ? hooks_.screenCentreOf(target) : std::nullopt;
    if (!point) {
        return false;  // the click reports it
    }
    return hooks_.hears ? !hooks_.hears(target, *point) : !engine::TapSettle::Settled(target);
}

void ScriptRunner::Run(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    auto where = "script line " + std::to_string(c.line) + ": ";
    switch (c.kind) {
        case Kind::Click: {
            engine::GameObject* target = world_.Find(c.argument);
            std::optional<engine::Vec2> point =
                target && hooks_.screenCentreOf ? hooks_.screenCentreOf(target) : std::nullopt;
            if (!point) {
                Log::Error(where + "no active object named '" + c.argument + "' on screen to click");
                ++failures_;
                return;
            }
            Log::Info(where + "click " + c.argument);
            world_.input().Queue({InputEvent::Type::PointerMove, *point});
            world_.input().Queue({InputEvent::Type::PointerDown, *point});
            pendingRelease_.push_back(*point);
            return;
        }
        case Kind::Buttons: {
            Log::Info(where + "buttons");
            std::string layout = hooks_.layout ? hooks_.layout() : std::string();
            // Logs each line on its own. Both "a\nb" and "a\nb\n" give two entries, since a final
            // newline leaves start at the end of the text.
            for (std::size_t start = 0; start < layout.size();) {
                std::size_t end = layout.find('\n', start);
                end = end == std::string::npos ? layout.size() : end;
                Log::Info(layout.substr(start, end - start));
                start = end + 1;
            }
            return;
        }
        case Kind::Down:
            world_.input().Queue({InputEvent::Type::PointerDown, c.position});
            return;
        case Kind::Move:
            world_.input().Queue({InputEvent::Type::PointerMove, c.position});
            return;
        case Kind::Up:
            world_.input().Queue({InputEvent::Type::PointerUp, c.position});
            return;
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp:
            Touch(c);
            return;
        case Kind::Key:
            world_.input().Queue(
                {InputEvent::Type::KeyDown, {}, 0, c.argument == "u" ? engine::Key::U : engine::Key::Escape});
            return;
        case Kind::Shot: {
            auto file = screenshotDir_ / (c.argument + ".png");
            std::string why = "no way to save the frame";
            // Later shots still count as failures, but silently: if the second of five cannot be
            // saved, failures_ grows by 4 with one error logged.
            if (shotsStopped_) {
                ++failures_;
            } else if (!hooks_.saveFrame || !hooks_.saveFrame(file, why)) {
                // Once: on a full disk or past a file-size limit every later shot would fail the same way.
                Log::Error(where + "could not save screenshot " + file.string() + ": " + why +
                           "; the script takes no further screenshots");
                shotsStopped_ = true;
                ++failures_;
            } else {
                Log::Info(where + "screenshot " + file.string());
            }
            return;
        }
        case Kind::Quit:
            // Commands behind this one that are already due still run in the same OnPresent.
            world_.RequestQuit();
            return;
    }
}
