// The whole game timed in one run:
//   game_perf [--startups N] [--burgers N] [--game PATH] [--window] [--window-idle SECONDS] [--window-only]
// Start-up to the first frame, once as the first session of this process and --startups times as a fresh
// process of the game (PATH, by default the one built beside this benchmark), each on a fresh data folder
// with the game's files dropped from the page cache first. Then the burger road headless at a fixed step: the
// frame time on every screen, while eating and while a full-screen ad shows, the cost of one bite and the
// peak memory; as medians with their quartiles and 95th percentile, and as ratios between figures of this
// same run. With --window the same road in a real window, each frame's present included (run it under
// xvfb-run without a GPU), and the fresh-process start-up in a window too. With --window-idle, the game left
// on the main menu in a window at the normal frame pacing: the CPU it takes per second of wall time, and how
// many of its frames were shown. With --idle, what a child leaves running: every screen of one burger's road
// left alone until its hint hand shows and then for SECONDS, then the eating canvas bitten at five taps a
// second, then the eaten burger left alone with the hand pointing home; headless, and with --window in a
// window too; paced in real time at the rate the game asks for, each as CPU per second of wall time.
// --idle-script prints that road for the game itself or another build of it, and exits: played by
// `stackchomp --script FILE --screenshots DIR` (each spell starts when its shot is written) on a data folder
// an autoplay run left (consent answered, the star shape unlocked) and with `[ads] fill_rate = 0` in its
// settings, since a script cannot close an ad. --window-only leaves out the
// headless parts.
// The run fails (status 1) when what it measured does not cover what it claims: a screen of the road not
// reached, a bite missing or not shown, a draw through SDL's generic per-pixel blit, a child process that
// failed; with --idle also an idle screen without its hint hand, or a frame that stretched a picture whole
// again (the eating canvas after a bite) while only a box of it changed, a spell left alone in which most
// frames changed no pixel, or a changed part that reached the window through SDL's per-pixel conversion
// instead of straight into its surface. Asked for a window without an X
// server, it measures the rest and exits with status 77.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/AdStrip.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "bench/app/ColdStart.h"
#include "bench/app/FrameStats.h"
#include "bench/app/PageCache.h"
#include "engine/Clock.h"
#include "engine/FramePacer.h"
#include "engine/Resources.h"
#include "panels/IdleHint.h"
#include "tools/soak/HeadlessGame.h"
#include "tools/soak/ProcessMemory.h"
#include "tools/soak/SceneCensus.h"

using namespace core;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSkipped = 77;
constexpr int kBitesPerBurger = 10;  // the road's bites across each burger
// Every screen and overlay the road passes; a run without one of them measured less than it reports.
const char* const kRoadPhases[] = {"consent pop-up", "MainMenu", "MeatSelection", "Frying",        "Making",
                                   "Toppings",       "eating",   "interstitial",  "rewarded video"};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::filesystem::path FreshFolder() {
    char pattern[] = "/tmp/stackchomp-perf-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("game_perf: mkdtemp");
        std::exit(2);
    }
    return pattern;
}

struct FirstStartUp {
    double ms = 0;
    std::int64_t residentKb = 0;
};

// The first session of this process, on a fresh store and with the asset files out of the page cache:
// nothing of an earlier session is cached.
FirstStartUp MeasureFirstStartUp() {
    FirstStartUp s;
    const std::filesystem::path dir = FreshFolder();
    {
        GameSession::Options options = HeadlessGame::Prepare(dir);
        PageCache::Drop(engine::Resources::root());
        const auto start = Clock::now();
        GameSession session(options);
        session.Step();
        s.ms = Ms(Clock::now() - start);
        s.residentKb = ProcessMemory::ResidentKb();
    }
    std::filesystem::remove_all(dir);
    return s;
}

struct ColdStarts {
    FrameStats wallMs, cpuMs, peakResidentKb;
};

std::optional<ColdStarts> MeasureColdStarts(const ColdStart& cold, int runs) {
    ColdStarts s;
    for (int i = 0; i < runs; ++i) {
        std::string error;
        const auto run = cold.Measure(&error);
        if (!run) {
            std::fprintf(stderr, "game_perf: cold start: %s\n", error.c_str());
            return std::nullopt;
        }
        s.wallMs.Add(run->wallMs);
        s.cpuMs.Add(run->cpuMs);
        s.peakResidentKb.Add(static_cast<double>(run->peakResidentKb));
    }
    return s;
}

// What the frame just drawn showed.
std::string PhaseOf(const engine::World& world, const SceneCensus& census, const sdk::AdService& ads) {
    if (ads.shownAd()) {
        return ads.shownAd()->format() == sdk::AdFormat::RewardedVideo ? "rewarded video" : "interstitial";
    }
    if (world.Find("ConsentPopUpLandscape") || world.Find("ConsentPopUpPortrait")) {
        return "consent pop-up";
    }
    if (!census.screen) {
        return "no screen";
    }
    if (census.eating) {
        return "eating";
    }
    return std::string(GameStateName(*census.screen));
}

// Whether the frame just drawn took a bite: a press that ate into the canvas (a press on a button is the
// button's and eats nothing).
bool IsBite(engine::World& world, const SceneCensus& census, std::size_t bittenBefore) {
    return world.input().GetMouseButtonDown(0) && census.bittenSamples > bittenBefore;
}

struct Frames {
    FrameStats ms;
    FrameStats shownMs;  // those of the frames presented in the window

    void Add(double frameMs, bool presented) {
        ms.Add(frameMs);
        if (presented) {
            shownMs.Add(frameMs);
        }
    }
};

struct Road {
    bool window = false;
    bool hadWindow = false;
    std::map<std::string, Frames> byPhase;
    Frames all;
    Frames bites;  // eating frames with a press that ate into the burger (a bite)
    int scriptFailures = 0;
    std::uint64_t genericBlits = 0;

    double Median(const std::string& phase) const {
        return byPhase.contains(phase) ? byPhase.at(phase).ms.median() : 0;
    }
    // What keeps this road's figures from being what they claim; empty when they are.
    std::vector<std::string> Faults(int burgers) const;
};

std::vector<std::string> Road::Faults(int burgers) const {
    std::vector<std::string> faults;
    const std::string where = window ? "the window road" : "the headless road";
    if (window && !hadWindow) {
        return {where + " opened no window"};
    }
    if (scriptFailures > 0) {
        faults.push_back(where + ": " + std::to_string(scriptFailures) + " commands failed");
    }
    if (genericBlits > 0) {
        faults.push_back(where + ": " + std::to_string(genericBlits) +
                         " draws reached SDL's generic per-pixel blit");
    }
    for (const char* phase : kRoadPhases) {
        if (!byPhase.contains(phase)) {
            faults.push_back(where + " never showed " + phase);
        } else if (window && byPhase.at(phase).shownMs.count() == 0) {
            faults.push_back(where + " presented no frame of " + phase);
        }
    }
    if (bites.ms.count() != static_cast<std::size_t>(kBitesPerBurger * burgers)) {
        faults.push_back(where + ": " + std::to_string(bites.ms.count()) +
                         " bites ate into the burger, not " + std::to_string(kBitesPerBurger * burgers));
    }
    if (window && bites.shownMs.count() != bites.ms.count()) {
        faults.push_back(where + ": " + std::to_string(bites.ms.count() - bites.shownMs.count()) +
                         " bites were not presented");
    }
    return faults;
}

// The road at a fixed step, so that both roads play the same frames; in a window every frame that differs
// from the one shown before is presented without waiting for its slot.
Road MeasureRoad(int burgers, bool window) {
    Road r;
    r.window = window;
    const std::filesystem::path dir = FreshFolder();
    {
        GameSession::Options options = HeadlessGame::Prepare(dir);
        options.window = window;
        GameSession session(options);
        r.hadWindow = session.display().hasWindow();
        AutoplayRoad road;
        road.shrunkScreens = options.settings.childDirected;  // the bites land on the burger
        road.rewardPrompt = options.settings.childDirected;
        road.adSeconds = session.ads().settings().countdownSeconds;
        road.screenshots = false;
        std::string error;
        auto script = InputScript::Parse(road.Script(burgers), &error);
        if (!script) {
            std::fprintf(stderr, "game_perf: the road does not parse: %s\n", error.c_str());
            std::exit(2);
        }
        session.Play(std::move(*script), dir / "shots");
        engine::World& world = session.world();
        std::size_t bitten = 0;
        std::size_t frames = 0;
        while (!world.quitRequested()) {
            const std::uint64_t presented = session.display().framesPresented();
            const auto start = Clock::now();
            session.Step();
            const double ms = Ms(Clock::now() - start);
            const bool shown = session.display().framesPresented() > presented;
            const SceneCensus census = SceneCensus::Of(world);
            const std::string phase = PhaseOf(world, census, session.ads());
            r.all.Add(ms, shown);
            if (++frames == 1) {
                continue;  // it builds and uploads all the first screen shows: start-up, measured apart
            }
            if (phase == "eating" && IsBite(world, census, bitten)) {
                r.bites.Add(ms, shown);
            } else {
                r.byPhase[phase].Add(ms, shown);
            }
            bitten = census.eating ? census.bittenSamples : 0;
        }
        r.scriptFailures = session.runner()->failures();
        r.genericBlits = session.display().genericBlits();
    }
    std::filesystem::remove_all(dir);
    return r;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct WindowIdle {
    double cpuPerSecond = 0;
    std::uint64_t drawn = 0, repainted = 0, shown = 0;
    bool hadWindow = false;
    bool onMenu = false;  // the main menu, and nothing over it, when the time was up
};

// The main menu in a window for `seconds`, paced at 60 frames a second as the game is; consent answered
// first.
WindowIdle MeasureWindowIdle(double seconds) {
    WindowIdle w;
    const std::filesystem::path dir = FreshFolder();
    GameSession::Options options = HeadlessGame::Prepare(dir);
    {
        GameSession first(options);
        first.store().SetInt("USERCONSENT", 1);
        first.store().Flush();
    }
    options.window = true;
    options.fixedStep = false;
    {
        GameSession session(options);
        w.hadWindow = session.display().hasWindow();
        engine::World& world = session.world();
        session.Step();  // the first frame builds and uploads what the menu shows
        const double cpu0 = CpuSeconds();
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::duration<double>(seconds) && !world.quitRequested()) {
            session.Step();  // paced by the session, on real time
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        w.cpuPerSecond = wall > 0 ? (CpuSeconds() - cpu0) / wall : 0;
        w.drawn = session.display().framesDrawn();
        w.repainted = session.display().framesRepainted();
        w.shown = session.display().framesPresented();
        w.onMenu = PhaseOf(world, SceneCensus::Of(world), session.ads()) == "MainMenu";
    }
    std::filesystem::remove_all(dir);
    return w;
}

// One stretch of the idle road: the screen, how long it was left alone and what that cost.
struct IdleSpell {
    std::string what;
    bool handShown = false;  // a hint hand showed all the while (not asked of the biting spell)
    double cpuPerSecond = 0, wallSeconds = 0;
    std::uint64_t drawn = 0, repainted = 0, shown = 0, wholeStretches = 0, genericBlits = 0,
                  partsConverted = 0;
};

// The screens of the road left alone, by the names of the road's screenshots.
const char* const kIdleScreens[] = {"menu",     "shapes",   "frying", "cooked", "making", "layers",
                                    "finished", "toppings", "chosen", "eating", "bitten"};
constexpr const char* kBitingSpell = "biting";
constexpr double kTapsPerSecond = 5;

// Where a point of a full-frame screen lands in the frame of the child-directed layout.
std::pair<int, int> OnShrunkFrame(int x, int y) {
    auto place = [](int at, float half, float centre) {
        return static_cast<int>(
            std::lround(half + centre + (static_cast<float>(at) - half) * ad_strip::kGameScale));
    };
    return {place(x, engine::Screen::kWidth / 2.0f, ad_strip::kGameCentre.x),
            place(y, engine::Screen::kHeight / 2.0f, ad_strip::kGameCentre.y)};
}

// The road of one burger with a spell of `handWait` + `seconds` left alone after the shot of each screen of
// kIdleScreens, and
// before the road's own bites a spell of taps on the tablecloth (eating canvas, not burger) at five a second.
// The shots stay as the markers of the spells.
std::string IdleRoadScript(const AutoplayRoad& road, double handWait, double seconds, bool shrunk) {
    std::string out;
    double shift = 0;
    bool bitingDone = false;
    const std::string text = road.Script(1);
    std::size_t from = 0;
    char line[200];
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        const std::string row = text.substr(from, end - from);
        from = end == std::string::npos ? text.size() : end + 1;
        double t = 0;
        char command[160] = {};
        if (std::sscanf(row.c_str(), "%lf %159[^\n]", &t, command) != 2) {
            continue;
        }
        const std::string c = command;
        if (!bitingDone && c.rfind("down ", 0) == 0) {
            bitingDone = true;
            const double start = t + shift;
            std::snprintf(line, sizeof line, "%.2f shot 90-%s\n", start, kBitingSpell);
            out += line;
            const int taps = static_cast<int>(std::ceil((seconds + 0.4) * kTapsPerSecond));
            for (int k = 0; k < taps; ++k) {
                // Across the tablecloth below the plate, clear of the drink and the side.
                const int x = 470 + (k * 53) % 380, y = 50 + (k * 29) % 40;
                const auto [fx, fy] = shrunk ? OnShrunkFrame(x, y) : std::pair<int, int>{x, y};
                const double at = start + 0.1 + k / kTapsPerSecond;
                std::snprintf(line, sizeof line, "%.2f down %d %d\n%.2f up %d %d\n", at, fx, fy, at + 0.1, fx,
                              fy);
                out += line;
            }
            shift += 0.2 + taps / kTapsPerSecond + 0.5;
        }
        std::snprintf(line, sizeof line, "%.2f %s\n", t + shift, command);
        out += line;
        const std::size_t dash = c.find('-');
        if (c.rfind("shot ", 0) == 0 && dash != std::string::npos &&
            std::find(std::begin(kIdleScreens), std::end(kIdleScreens), c.substr(dash + 1)) !=
                std::end(kIdleScreens)) {
            shift += handWait + seconds;
        }
    }
    return out;
}

bool HandShown(const engine::World& world) {
    for (const panels::IdleHint* hint : world.FindObjectsOfType<panels::IdleHint>()) {
        if (hint->pointedAt()) {
            return true;
        }
    }
    return false;
}

// The idle road (see IdleRoadScript) in one session: each spell measured from the hint hand's wait on (the
// biting spell from its second tap on) for `seconds`, paced in real time at the frame rate the game asks
// for, with the game's clock stepping as long; the rest at a fixed step as fast as it goes.
std::vector<IdleSpell> MeasureIdleRoad(double seconds, bool window) {
    std::vector<IdleSpell> spells;
    const std::filesystem::path dir = FreshFolder();
    {
        GameSession::Options options = HeadlessGame::Prepare(dir);
        options.window = window;
        GameSession session(options);
        if (window && !session.display().hasWindow()) {
            return {};
        }
        AutoplayRoad road;
        road.shrunkScreens = options.settings.childDirected;
        road.adSeconds = session.ads().settings().countdownSeconds;
        const double handWait = panels::IdleHint::kIdleSeconds + 0.5;
        std::string error;
        auto script = InputScript::Parse(IdleRoadScript(road, handWait, seconds, road.shrunkScreens), &error);
        if (!script) {
            std::fprintf(stderr, "game_perf: the idle road does not parse: %s\n", error.c_str());
            std::exit(2);
        }
        session.Play(std::move(*script), dir / "shots");
        engine::World& world = session.world();
        auto* clock = dynamic_cast<engine::FixedStepClock*>(&world.clock());
        const std::vector<ScriptCommand>& commands = session.runner()->script().commands;
        std::size_t seen = 0;
        while (!world.quitRequested()) {
            session.Step();
            // A spell starts at the shot that marks it, once that has run.
            std::string marker;
            for (; seen < session.runner()->commandsRun(); ++seen) {
                if (commands[seen].kind == ScriptCommand::Kind::Shot) {
                    marker = commands[seen].argument.substr(commands[seen].argument.find('-') + 1);
                }
            }
            const bool idle =
                std::find(std::begin(kIdleScreens), std::end(kIdleScreens), marker) != std::end(kIdleScreens);
            if (!idle && marker != kBitingSpell) {
                continue;
            }
            IdleSpell spell;
            spell.what = marker;
            const double settle = idle ? handWait : 0.3;
            for (double t0 = world.time().unscaledTime; world.time().unscaledTime - t0 < settle;) {
                session.Step();
            }
            spell.handShown = idle;
            const engine::Display& display = session.display();
            const std::uint64_t drawn = display.framesDrawn(), repainted = display.framesRepainted(),
                                shown = display.framesPresented(), stretches = display.wholeStretches(),
                                blits = display.genericBlits(), converted = display.partsConverted();
            // Paced as GameSession paces a real-time loop; the script's taps need no waking.
            engine::FramePacer pacer(engine::FramePacer::FrameAt(world.targetFrameRate()));
            engine::FramePacer::Duration frame = engine::FramePacer::FrameAt(world.targetFrameRate());
            const double cpu0 = CpuSeconds(), game0 = world.time().unscaledTime;
            const auto start = Clock::now();
            while (world.time().unscaledTime - game0 < seconds - 1e-9 && !world.quitRequested()) {
                clock->SetStep(std::chrono::duration<double>(frame).count());
                pacer.SetFrame(frame);
                const std::uint64_t before = display.framesRepainted();
                session.Step();
                pacer.EndFrame();
                frame = engine::FramePacer::FrameAfter(
                    world.targetFrameRate(), display.framesRepainted() != before, world.keepsFullFrameRate());
                spell.handShown = spell.handShown && HandShown(world);
            }
            clock->SetStep(options.frameSeconds);
            spell.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            spell.cpuPerSecond = spell.wallSeconds > 0 ? (CpuSeconds() - cpu0) / spell.wallSeconds : 0;
            spell.drawn = display.framesDrawn() - drawn;
            spell.repainted = display.framesRepainted() - repainted;
            spell.shown = display.framesPresented() - shown;
            spell.wholeStretches = display.wholeStretches() - stretches;
            spell.genericBlits = display.genericBlits() - blits;
            spell.partsConverted = display.partsConverted() - converted;
            spells.push_back(spell);
        }
    }
    std::filesystem::remove_all(dir);
    return spells;
}

// What keeps the idle road's figures from being what they claim.
std::vector<std::string> IdleFaults(const std::vector<IdleSpell>& spells, bool window) {
    const std::string where = window ? "the idle road in a window" : "the idle road headless";
    std::vector<std::string> faults;
    if (spells.empty()) {
        return {where + " opened no window"};
    }
    auto has = [&](const std::string& what) {
        return std::any_of(spells.begin(), spells.end(), [&](const IdleSpell& s) { return s.what == what; });
    };
    for (const char* screen : kIdleScreens) {
        if (!has(screen)) {
            faults.push_back(where + " never left " + screen + " alone");
        }
    }
    if (!has(kBitingSpell)) {
        faults.push_back(where + " never bit at " + std::to_string(static_cast<int>(kTapsPerSecond)) +
                         " taps a second");
    }
    for (const IdleSpell& s : spells) {
        if (s.what != kBitingSpell && !s.handShown) {
            faults.push_back(where + ": " + s.what + " was left alone without its hint hand showing");
        }
        if (s.genericBlits > 0) {
            faults.push_back(where + ": " + s.what + ": " + std::to_string(s.genericBlits) +
                             " draws reached SDL's generic per-pixel blit");
        }
        if (s.wholeStretches > 0) {
            faults.push_back(where + ": " + s.what + ": " + std::to_string(s.wholeStretches) +
                             " pictures were stretched whole again while only a box of them changed");
        }
        if (s.what == kBitingSpell && s.repainted == 0) {
            faults.push_back(where + ": the bites drew nothing");
        }
        // Left alone, only the hand and the slow pulses move, and the loop is paced to wake for them; between
        // taps, after the frame that follows a bite, it wakes at the still rate.
        const double stillFrames = engine::FramePacer::kStillFrameRate * s.wallSeconds * 1.1;
        if (s.what != kBitingSpell
                ? s.drawn > 2 * s.repainted
                : static_cast<double>(s.drawn) > 2.0 * static_cast<double>(s.repainted) + stillFrames) {
            faults.push_back(where + ": " + s.what + ": " + std::to_string(s.drawn - s.repainted) + " of " +
                             std::to_string(s.drawn) + " frames changed no pixel");
        }
        if (s.partsConverted > 0) {
            faults.push_back(
                where + ": " + s.what + ": " + std::to_string(s.partsConverted) +
                " changed parts went through SDL's per-pixel conversion, not straight into the window");
        }
    }
    return faults;
}

void PrintIdleRoad(const std::vector<IdleSpell>& spells, const char* where) {
    std::printf("idle road %s: CPU of one core per second of wall time\n", where);
    for (const IdleSpell& s : spells) {
        std::printf("  %-9s %s %6.2f %% (%.1f s; %llu frames drawn, %llu changed, %llu shown)\n",
                    s.what.c_str(), s.what == kBitingSpell ? "5 taps/s  " : "hand shown",
                    s.cpuPerSecond * 100, s.wallSeconds, static_cast<unsigned long long>(s.drawn),
                    static_cast<unsigned long long>(s.repainted), static_cast<unsigned long long>(s.shown));
    }
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

void PrintColdStarts(const char* label, const ColdStarts& s) {
    std::printf("%s\n  wall %s\n  CPU  %s\n  peak resident kB %s\n", label, s.wallMs.Summary(1).c_str(),
                s.cpuMs.Summary(1).c_str(), s.peakResidentKb.Summary(0).c_str());
}

void PrintRoad(const Road& road) {
    std::printf("frame, whole road          %s\n", road.all.ms.Summary().c_str());
    for (const auto& [phase, frames] : road.byPhase) {
        std::printf("frame, %-19s %s\n", phase.c_str(), frames.ms.Summary().c_str());
    }
    std::printf("frame with a bite          %s\n", road.bites.ms.Summary().c_str());
    std::printf("one bite (bite frame - eating frame, medians)  %.3f\n",
                road.bites.ms.median() - road.Median("eating"));
}

void PrintPresented(const Road& road) {
    std::printf("frames presented only:\n");
    for (const auto& [phase, frames] : road.byPhase) {
        std::printf("frame, %-19s %s of %zu\n", phase.c_str(), frames.shownMs.Summary().c_str(),
                    frames.ms.count());
    }
    std::printf("frame with a bite          %s of %zu\n", road.bites.shownMs.Summary().c_str(),
                road.bites.ms.count());
    const double eatingShownMs =
        road.byPhase.contains("eating") ? road.byPhase.at("eating").shownMs.median() : 0;
    std::printf("one bite (bite frame - eating frame, presented, medians)  %.3f\n",
                road.bites.shownMs.median() - eatingShownMs);
}

void PrintRatios(const Road& road) {
    const double shapesMs = road.Median("MeatSelection");
    for (const auto& [phase, frames] : road.byPhase) {
        std::printf("  %-19s / shapes screen  %.2f\n", phase.c_str(), Ratio(frames.ms.median(), shapesMs));
    }
    std::printf("  bite frame / eating frame          %.2f\n",
                Ratio(road.bites.ms.median(), road.Median("eating")));
}

struct Args {
    int startups = 9, burgers = 3;
    std::filesystem::path game = SC_GAME_BINARY;
    bool window = false;
    bool windowOnly = false;
    double idleSeconds = 0;
    double idleRoadSeconds = 0;
    double idleScriptSeconds = 0;
};

std::optional<Args> Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--startups" && hasValue) {
            a.startups = std::atoi(argv[++i]);
        } else if (arg == "--burgers" && hasValue) {
            a.burgers = std::atoi(argv[++i]);
        } else if (arg == "--game" && hasValue) {
            a.game = argv[++i];
        } else if (arg == "--window") {
            a.window = true;
        } else if (arg == "--window-idle" && hasValue) {
            a.idleSeconds = std::atof(argv[++i]);
        } else if (arg == "--idle-script" && hasValue) {
            a.idleScriptSeconds = std::atof(argv[++i]);
        } else if (arg == "--idle" && hasValue) {
            a.idleRoadSeconds = std::atof(argv[++i]);
        } else if (arg == "--window-only") {
            a.windowOnly = true;
        } else {
            std::fprintf(
                stderr,
                "usage: game_perf [--startups N] [--burgers N] [--game PATH] [--window] "
                "[--window-idle SECONDS] [--idle SECONDS] [--idle-script SECONDS] [--window-only]\n");
            return std::nullopt;
        }
    }
    // The first interstitial shows on the second burger.
    if (a.startups < 1 || a.burgers < 2) {
        std::fprintf(stderr, "game_perf: --startups must be at least 1 and --burgers at least 2\n");
        return std::nullopt;
    }
    return a;
}

bool HasXServer() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Args> args = Parse(argc, argv);
    if (!args) {
        return 2;
    }
    if (args->idleScriptSeconds > 0) {
        // As the shipped game plays it: the child-directed layout and the simulated ads' countdown.
        const std::filesystem::path dir = FreshFolder();
        const GameSession::Options options = HeadlessGame::Prepare(dir);
        AutoplayRoad road;
        road.askConsent = false;
        road.shapeLocked = false;
        road.shrunkScreens = options.settings.childDirected;
        road.adSeconds = options.settings.adCountdownSeconds;
        std::fputs(IdleRoadScript(road, panels::IdleHint::kIdleSeconds + 0.5, args->idleScriptSeconds,
                                  road.shrunkScreens)
                       .c_str(),
                   stdout);
        std::filesystem::remove_all(dir);
        return 0;
    }
    std::vector<std::string> faults;
    auto failed = [&](std::vector<std::string> more) {
        faults.insert(faults.end(), more.begin(), more.end());
    };

    std::optional<Road> headless;
    if (!args->windowOnly) {
        const FirstStartUp first = MeasureFirstStartUp();
        const auto cold = MeasureColdStarts({args->game, true}, args->startups);
        if (!cold) {
            return 1;
        }
        headless = MeasureRoad(args->burgers, false);
        failed(headless->Faults(args->burgers));

        std::printf("All times in ms: median [25th .. 75th percentile] p95 (samples).\n");
        std::printf("start-up to first frame, first session in this process  %.1f (resident %lld kB)\n",
                    first.ms, static_cast<long long>(first.residentKb));
        PrintColdStarts("start-up, fresh headless process to first frame and exit", *cold);
        PrintRoad(*headless);
        std::printf("draws through SDL's generic per-pixel blit  %llu\n",
                    static_cast<unsigned long long>(headless->genericBlits));
        std::printf("peak resident memory       %lld kB\n",
                    static_cast<long long>(ProcessMemory::PeakResidentKb()));
        std::printf("ratios (medians of this run)\n");
        PrintRatios(*headless);
        std::printf("  fresh process CPU / frame of the whole road  %.0f\n",
                    Ratio(cold->cpuMs.median(), headless->all.ms.median()));
    }
    if (args->idleRoadSeconds > 0 && !args->windowOnly) {
        const std::vector<IdleSpell> spells = MeasureIdleRoad(args->idleRoadSeconds, false);
        failed(IdleFaults(spells, false));
        PrintIdleRoad(spells, "headless");
    }

    const bool wantsWindow = args->window || args->idleSeconds > 0;
    const bool skipWindow = wantsWindow && !HasXServer();
    if (skipWindow) {
        std::printf(
            "window: skipped, no X server (DISPLAY is not set); run under xvfb-run -a -s \"-screen 0 "
            "1280x720x24\"\n");
    }
    if (args->window && !skipWindow) {
        const auto cold = MeasureColdStarts({args->game, false}, args->startups);
        if (!cold) {
            return 1;
        }
        const Road window = MeasureRoad(args->burgers, true);
        failed(window.Faults(args->burgers));
        std::printf("In a window, each frame's present included:\n");
        PrintColdStarts("start-up, fresh process in a window to first frame and exit", *cold);
        PrintRoad(window);
        PrintPresented(window);
        std::printf("ratios (medians of this run)\n");
        PrintRatios(window);
        if (headless) {
            for (const auto& [phase, frames] : window.byPhase) {
                std::printf("  %-19s window / headless  %.2f\n", phase.c_str(),
                            Ratio(frames.ms.median(), headless->Median(phase)));
            }
            std::printf("  bite frame          window / headless  %.2f\n",
                        Ratio(window.bites.ms.median(), headless->bites.ms.median()));
        }
    }
    if (args->idleRoadSeconds > 0 && args->window && !skipWindow) {
        const std::vector<IdleSpell> spells = MeasureIdleRoad(args->idleRoadSeconds, true);
        failed(IdleFaults(spells, true));
        PrintIdleRoad(spells, "in a window");
    }
    if (args->idleSeconds > 0 && !skipWindow) {
        const WindowIdle idle = MeasureWindowIdle(args->idleSeconds);
        if (!idle.hadWindow) {
            failed({"no window could be opened for --window-idle"});
        } else {
            std::printf(
                "window idle on the main menu  CPU %.1f %% of one core; %llu frames drawn, %llu of them "
                "changed, %llu shown\n",
                idle.cpuPerSecond * 100, static_cast<unsigned long long>(idle.drawn),
                static_cast<unsigned long long>(idle.repainted), static_cast<unsigned long long>(idle.shown));
            if (idle.shown == 0) {
                failed({"the idle window presented no frame"});
            }
            if (!idle.onMenu) {
                failed({"the idle window was not on the main menu"});
            }
        }
    }
    for (const std::string& fault : faults) {
        std::fprintf(stderr, "game_perf: %s\n", fault.c_str());
    }
    if (!faults.empty()) {
        return 1;
    }
    return skipWindow ? kSkipped : 0;
}
