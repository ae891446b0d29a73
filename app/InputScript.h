#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

// Timed input for people and tests: one command per line, "<seconds> <command> [args]".
// Commands: click NAME (once the screen or pop-up it is on has settled), buttons, down X Y, move X Y, up X Y,
// fingerdown F X Y, fingermove F X Y, fingerup F X Y (finger F of a touch screen), key escape|u, shot NAME,
// quit. Blank lines and lines starting with '#' are ignored.
struct ScriptCommand {
    enum class Kind { Click, Buttons, Down, Move, Up, FingerDown, FingerMove, FingerUp, Key, Shot, Quit };
    double at = 0;
    Kind kind = Kind::Quit;
    std::string argument;  // object name, key name or screenshot name
    engine::Vec2 position;
    int line = 0;
    int finger = 0;  // of the finger commands
};

struct InputScript {
    std::vector<ScriptCommand> commands;  // sorted by time, stable for equal times

    // Parses the whole text; on a bad line returns nothing and describes it in `error`.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error);
};
