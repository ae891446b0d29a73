// The whole game, headless at a fixed step, timed in one run:
//   game_perf [--startups N] [--burgers N] [--window-idle SECONDS]
// Start-up to the first frame (a fresh store each time, as on a first run), the frame time on every screen,
// while eating and while a full-screen ad shows, the cost of one bite and the peak memory; as medians with
// their quartiles and 95th percentile, and as ratios between figures of this same run. With --window-idle,
// also the game in a real window (run it under xvfb-run without a GPU) left on the main menu at the normal
// frame pacing: the CPU it takes per second of wall time, and how many of its frames were shown.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "bench/app/FrameStats.h"
#include "tools/soak/HeadlessGame.h"
#include "tools/soak/ProcessMemory.h"
#include "tools/soak/SceneCensus.h"

using namespace core;

namespace {

using Clock = std::chrono::steady_clock;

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

struct StartUp {
    FrameStats ms;
    double firstMs = 0;
    std::int64_t residentKbAfterFirst = 0;
};

StartUp MeasureStartUp(int runs) {
    StartUp s;
    for (int i = 0; i < runs; ++i) {
        const std::filesystem::path dir = FreshFolder();
        {
            GameSession::Options options = HeadlessGame::Prepare(dir);
            const auto start = Clock::now();
            GameSession session(options);
            session.Step();
            const double ms = Ms(Clock::now() - start);
            s.ms.Add(ms);
            if (i == 0) {
                s.firstMs = ms;
                s.residentKbAfterFirst = ProcessMemory::ResidentKb();
            }
        }
        std::filesystem::remove_all(dir);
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

struct Road {
    std::map<std::string, FrameStats> byPhase;
    FrameStats all;
    FrameStats biteFrames;
    int scriptFailures = 0;
    std::uint64_t genericBlits = 0;
};

Road MeasureRoad(int burgers) {
    Road r;
    const std::filesystem::path dir = FreshFolder();
    {
        const GameSession::Options options = HeadlessGame::Prepare(dir);
        GameSession session(options);
        AutoplayRoad road;
        road.shrunkScreens = options.settings.childDirected;  // the bites land on the burger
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
        while (!world.quitRequested()) {
            const auto start = Clock::now();
            session.Step();
            const double ms = Ms(Clock::now() - start);
            const SceneCensus census = SceneCensus::Of(world);
            const std::string phase = PhaseOf(world, census, session.ads());
            r.all.Add(ms);
            if (phase == "eating" && world.input().GetMouseButtonDown(0)) {
                r.biteFrames.Add(ms);
            } else {
                r.byPhase[phase].Add(ms);
            }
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
    }
    std::filesystem::remove_all(dir);
    return w;
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

}  // namespace

int main(int argc, char** argv) {
    int startups = 9, burgers = 3;
    double idleSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--startups" && i + 1 < argc) {
            startups = std::atoi(argv[++i]);
        } else if (arg == "--burgers" && i + 1 < argc) {
            burgers = std::atoi(argv[++i]);
        } else if (arg == "--window-idle" && i + 1 < argc) {
            idleSeconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: game_perf [--startups N] [--burgers N] [--window-idle SECONDS]\n");
            return 2;
        }
    }
    if (startups < 1 || burgers < 1) {
        std::fprintf(stderr, "game_perf: --startups and --burgers must be at least 1\n");
        return 2;
    }

    const StartUp start = MeasureStartUp(startups);
    const Road road = MeasureRoad(burgers);

    std::printf("All times in ms: median [25th .. 75th percentile] p95 (samples).\n");
    std::printf("start-up to first frame    first in process %.1f; all %s\n", start.firstMs,
                start.ms.Summary(1).c_str());
    std::printf("frame, whole road          %s\n", road.all.Summary().c_str());
    for (const auto& [phase, stats] : road.byPhase) {
        std::printf("frame, %-19s %s\n", phase.c_str(), stats.Summary().c_str());
    }
    const FrameStats* eating = road.byPhase.contains("eating") ? &road.byPhase.at("eating") : nullptr;
    const double eatingMs = eating ? eating->median() : 0;
    std::printf("frame with a bite          %s\n", road.biteFrames.Summary().c_str());
    std::printf("one bite (bite frame - eating frame, medians)  %.3f\n", road.biteFrames.median() - eatingMs);
    std::printf("draws through SDL's generic per-pixel blit  %llu\n",
                static_cast<unsigned long long>(road.genericBlits));
    std::printf("peak resident memory       %lld kB (after the first start-up %lld kB)\n",
                static_cast<long long>(ProcessMemory::PeakResidentKb()),
                static_cast<long long>(start.residentKbAfterFirst));

    const double shapesMs =
        road.byPhase.contains("MeatSelection") ? road.byPhase.at("MeatSelection").median() : 0;
    std::printf("ratios (medians of this run)\n");
    for (const auto& [phase, stats] : road.byPhase) {
        std::printf("  %-19s / shapes screen  %.2f\n", phase.c_str(), Ratio(stats.median(), shapesMs));
    }
    std::printf("  bite frame / eating frame          %.2f\n", Ratio(road.biteFrames.median(), eatingMs));
    std::printf("  start-up / frame of the whole road %.0f\n", Ratio(start.ms.median(), road.all.median()));
    if (idleSeconds > 0) {
        const WindowIdle idle = MeasureWindowIdle(idleSeconds);
        if (!idle.hadWindow) {
            std::fprintf(stderr, "game_perf: no window could be opened for --window-idle\n");
            return 1;
        }
        std::printf(
            "window idle on the main menu  CPU %.1f %% of one core; %llu frames drawn, %llu of them changed, "
            "%llu shown\n",
            idle.cpuPerSecond * 100, static_cast<unsigned long long>(idle.drawn),
            static_cast<unsigned long long>(idle.repainted), static_cast<unsigned long long>(idle.shown));
    }
    if (road.genericBlits > 0) {
        std::fprintf(stderr, "game_perf: %llu draws of the road reached SDL's generic per-pixel blit\n",
                     static_cast<unsigned long long>(road.genericBlits));
        return 1;
    }
    if (road.scriptFailures > 0) {
        std::fprintf(stderr, "game_perf: %d road commands failed; the figures do not cover the whole road\n",
                     road.scriptFailures);
        return 1;
    }
    return 0;
}
