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
// many of its frames were shown. --window-only leaves out the headless parts.
// The run fails (status 1) when what it measured does not cover what it claims: a screen of the road not
// reached, a bite missing or not shown, a draw through SDL's generic per-pixel blit, a child process that
// failed. Asked for a window without an X server, it measures the rest and exits with status 77.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "bench/app/ColdStart.h"
#include "bench/app/FrameStats.h"
#include "bench/app/PageCache.h"
#include "engine/Resources.h"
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
        } else if (arg == "--window-only") {
            a.windowOnly = true;
        } else {
            std::fprintf(stderr,
                         "usage: game_perf [--startups N] [--burgers N] [--game PATH] [--window] "
                         "[--window-idle SECONDS] [--window-only]\n");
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
