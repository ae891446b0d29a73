/*
 * Turns the program's arguments into a CommandLine value or a single error message, and holds the
 * help text. Parse() goes through the arguments once, stops at the first it cannot take, and last
 * checks the two options that exclude each other. It only records what was asked for: no file is
 * opened here, and acting on help or version is left to the caller.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

// Parse() does not read this text, so a new option has to be added in both places.
std::string CommandLine::Usage() {
    return "Usage: stackchomp [options]\n"
           "  --headless            no window: offscreen rendering and silent audio\n"
           "  --settings FILE       settings file that overrides the shipped one and the user's\n"
           "                        ($XDG_CONFIG_HOME/stackchomp/settings.toml)\n"
           "  --data-dir DIR        persistent data folder (store and video cache)\n"
           "  --fixed-step          deterministic clock: 60 frames per second of game time\n"
           "  --script FILE         timed input, one event per line: '<seconds> <command>' with\n"
           "                        click NAME | buttons | down X Y | move X Y | up X Y |\n"
           "                        fingerdown F X Y | fingermove F X Y | fingerup F X Y |\n"
           "                        key escape | key u | shot NAME | quit\n"
           "                        (X Y in 1280x720 UI pixels, origin bottom left; 'buttons' logs\n"
           "                        every clickable and ad as 'NAME x y w h', ads ending in ' ad')\n"
           "                        While a full-screen ad is up the script waits, except for clicks\n"
           "                        on the ad itself: 'click Close' closes it. In the child-directed\n"
           "                        mode 'click AdvertiserPicture' (a rewarded video's once earned) and\n"
           "                        the banner's 'click Strip' ask for the advertiser's page, which\n"
           "                        opens only past the parental gate.\n"
           "  --autoplay            play the built-in burger road as such a script\n"
           "  --screenshots DIR     where 'shot' writes NAME.png (with --autoplay: every screen)\n"
           "  --quit-after SECONDS  quit after this many seconds of run time\n"
           "  --debug               offer the developer's on-screen log (bottom-right corner)\n"
           "  --version             the version and the commit it was built from\n"
           "  --help                this text\n"
           "The debug log goes to stderr, one line per entry, prefixed with its level.\n"
           "Exit status: 1 a script step failed, 2 the settings or options cannot be used,\n"
           "3 the player's progress could not be saved.\n";
}

// The list must start at the first option, as a program name in front would be refused as unknown.
// When a value option is repeated, the last one counts.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
    CommandLine cl;
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value it returns, so it may be called only once per option. The next
        // argument is taken as it stands, even if it begins with dashes.
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--fixed-step") {
            cl.fixedStep = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--debug") {
            cl.debug = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--settings" || a == "--data-dir" || a == "--script" || a == "--screenshots") {
            const std::string* v = value();
            // An empty argument, as a script passes for an unset variable in quotes, is refused
            // just like a missing one.
            if (!v || v->empty()) {
                return fail(a + " needs a value");
            }
            if (a == "--settings") {
                cl.settingsFile = *v;
            } else if (a == "--data-dir") {
                cl.dataDir = *v;
            } else if (a == "--script") {
                cl.scriptFile = *v;
            } else {
                cl.screenshotDir = *v;
            }
        } else if (a == "--quit-after") {
            const std::string* v = value();
            double seconds = 0;
            if (!v) {
                return fail("--quit-after needs a number of seconds");
            }
            // The number must use up the whole argument: for "5s" the parse succeeds with 5 but
            // stops at the "s", so it is refused. from_chars also accepts "inf" and "nan", hence
            // the test for a finite value; a NaN would slip through the comparison with zero.
            auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), seconds);
            if (ec != std::errc() || ptr != v->data() + v->size() || !std::isfinite(seconds) ||
                seconds <= 0) {
                return fail("--quit-after needs a positive number of seconds, not '" + *v + "'");
            }
            cl.quitAfterSeconds = seconds;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // Tested after the loop so that the order of the two options makes no difference.
    if (cl.autoplay && cl.scriptFile) {
        return fail("--autoplay and --script cannot be combined");
    }
    return cl;
}
