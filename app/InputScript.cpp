/*
 * Reads a timed script line by line into commands, then sorts them by time. The first bad line
 * ends the parse with no partial result, and its number and text go into the error. Each line is
 * split by its own stream: the time first, then the verb, then whatever arguments that verb takes.
 * Except for click and shot, which take the rest of the line as a name, words left over after the
 * arguments are ignored.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// A finite number only: from_chars also takes "nan" and "inf".
bool ParseNumber(const std::string& token, double& out) {
    const char* begin = token.data();
    const char* end = begin + token.size();
    // from_chars ignores the locale, so the decimal mark is a point everywhere. Requiring ptr to
    // reach the end refuses a half-read token such as "1.5s", and a leading plus sign is refused
    // too.
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNumber = 0;
    // Captures by reference, so it reports the line being read at the moment of the call. A null
    // `error` is allowed here.
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = "line " + std::to_string(lineNumber) + ": " + why + ": \"" + raw + "\"";
        }
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        std::istringstream line(raw);
        std::string timeToken, verb;
        // The extraction fails on a blank line, and testing it first keeps front() from being
        // called on an empty string.
        if (!(line >> timeToken) || timeToken.front() == '#') {
            continue;
        }
        ScriptCommand c;
        c.line = lineNumber;
        if (!ParseNumber(timeToken, c.at) || c.at < 0) {
            return fail("expected a time in seconds");
        }
        if (!(line >> verb)) {
            return fail("expected a command");
        }
        auto readPoint = [&]() {
            std::string xs, ys;
            double x, y;
            // Converting a double beyond float's range is undefined, so 1e39 is refused here
            // before the casts below.
            constexpr double kMaxCoordinate = std::numeric_limits<float>::max();
            if (!(line >> xs >> ys) || !ParseNumber(xs, x) || !ParseNumber(ys, y) ||
                std::abs(x) > kMaxCoordinate || std::abs(y) > kMaxCoordinate) {
                return false;
            }
            c.position = {static_cast<float>(x), static_cast<float>(y)};
            return true;
        };
        if (verb == "click" || verb == "shot") {
            c.kind = verb == "click" ? ScriptCommand::Kind::Click : ScriptCommand::Kind::Shot;
            // Takes the rest of the line, so names may hold spaces: "2 click Play Button" gives
            // "Play Button". Trailing spaces stay part of the name. With nothing after the verb
            // the argument stays empty and is refused below.
            std::getline(line >> std::ws, c.argument);
            if (c.argument.empty()) {
                return fail("expected a name");
            }
            if (c.kind == ScriptCommand::Kind::Shot && c.argument.find_first_of("/\\") != std::string::npos) {
                return fail("a screenshot name cannot contain a path separator");
            }
        } else if (verb == "buttons") {
            c.kind = ScriptCommand::Kind::Buttons;
        } else if (verb == "down" || verb == "move" || verb == "up") {
            c.kind = verb == "down" ? ScriptCommand::Kind::Down
                                    : (verb == "move" ? ScriptCommand::Kind::Move : ScriptCommand::Kind::Up);
            if (!readPoint()) {
                return fail("expected X and Y");
            }
        } else if (verb == "fingerdown" || verb == "fingermove" || verb == "fingerup") {
            c.kind = verb == "fingerdown"   ? ScriptCommand::Kind::FingerDown
                     : verb == "fingermove" ? ScriptCommand::Kind::FingerMove
                                            : ScriptCommand::Kind::FingerUp;
            std::string fs;
            double f;
            constexpr double kMaxFinger = 1000;
            // The tests run left to right, so f is read only once it has been parsed. 3 and 3.0
            // both pass as finger 3, while 2.5, -1 and 1001 fail.
            if (!(line >> fs) || !ParseNumber(fs, f) || f < 0 || f > kMaxFinger || f != std::floor(f)) {
                return fail("expected a finger number from 0 to 1000");
            }
            c.finger = static_cast<int>(f);
            if (!readPoint()) {
                return fail("expected F X Y");
            }
        } else if (verb == "key") {
            c.kind = ScriptCommand::Kind::Key;
            // A missing key name leaves the argument empty, which the same test refuses.
            line >> c.argument;
            if (c.argument != "escape" && c.argument != "u") {
                return fail("expected key escape or u");
            }
        } else if (verb == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command '" + verb + "'");
        }
        script.commands.push_back(std::move(c));
    }
    // Lines may be written in any order. Commands at 1.0, 0.5 and 1.0 come out as the second, the
    // first and the third, so a down and an up given the same time keep their written order.
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return script;
}
