// The game with a large cross-promotion video: 4096 x 4096 at 60 frames a second (two seconds, looped),
// served by the local mediation server as a consistent promotion, the child-directed mode on as shipped.
// Once the video plays, the game runs `seconds` of wall time at its normal pacing; the program reports the
// frames the game drew, the video frames shown and the longest main-thread CPU time of a frame.
//   promo_video_perf [--seconds S] [--window] [--shot FILE]
// --window opens a real window (run it under xvfb-run without a GPU); --shot writes the last frame as a PNG.
// Exits non-zero when the video never played or no frame was drawn.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/video/VideoPlayer.h"
#include "mediation/QLUtilities.h"
#include "tools/mediation-server/MediationServer.h"
#include "tools/soak/HeadlessGame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the CPU clock of the calling thread, so time spent asleep and work done by other threads
// do not count. Only the difference between two readings taken on the same thread is useful;
// tv_sec 2 with tv_nsec 500000000 gives 2.5.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// main writes this text as the server's default reply. The promoVideoName here has to match the
// file that ffmpeg creates in the videos folder, or the reply would name a video that is not
// there.
constexpr const char* kReply = R"(<?xml version="1.0" encoding="utf-8"?>
<AdNetwork>
  <submissionMode>0</submissionMode>
  <bannerPriorityPattern>QLIronSource</bannerPriorityPattern>
  <interstitialRateGameOver>5</interstitialRateGameOver>
  <interstitialPriorityPattern>QLVantorAds,QLIronSource</interstitialPriorityPattern>
  <videoPriorityPattern>QLVantorAds,QLIronSource</videoPriorityPattern>
  <showCrossPromo>1</showCrossPromo>
  <crossPromoAdType>Video</crossPromoAdType>
  <crossPromoGameName>Taco Tumble</crossPromoGameName>
  <crossPromoGameBundle>com.brackel.tacotumble</crossPromoGameBundle>
  <crossPromoGameIOSID>1000000001</crossPromoGameIOSID>
  <isConsistent>1</isConsistent>
  <crossPromoBannerImageName>promo-banner.png</crossPromoBannerImageName>
  <promoVideoName>large.mp4</promoVideoName>
</AdNetwork>
)";

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20;
    bool window = false;
    std::string shot;
    // An option that needs a value but comes last fails its `i + 1 < argc` test and falls through
    // to the usage message, with exit code 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            // Text that atof cannot read as a number gives 0, and then the measuring loop below
            // takes no step.
            seconds = std::atof(argv[++i]);
        } else if (arg == "--window") {
            window = true;
        } else if (arg == "--shot" && i + 1 < argc) {
            shot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: promo_video_perf [--seconds S] [--window] [--shot FILE]\n");
            return 2;
        }
    }
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/sc-promo-video-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    const std::filesystem::path config = dir / "server";
    std::filesystem::create_directories(config / "replies");
    std::filesystem::create_directories(config / "videos");
    // The temporary stream is closed at the end of this statement, so the reply is on disk before
    // the server starts.
    std::ofstream(config / "replies/default.xml") << kReply;
    // testsrc generates the picture, so no input file is needed; 120 frames at a rate of 60 make
    // the two seconds. The single quotes keep the shell from splitting the path.
    const std::string make =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=4096x4096:rate=60 -frames:v 120 "
        "-c:v mpeg4 -q:v 20 '" +
        (config / "videos/large.mp4").string() + "'";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "promo_video_perf: ffmpeg could not make the video\n");
        return 1;
    }
    mediation_server::ServerSettings settings;
    settings.configDir = config;
    settings.imagesDir = config / "images";
    settings.videosDir = config / "videos";
    mediation_server::MediationServer server(settings);
    // Binding happens here, before the thread starts, because the game's base URL below needs the
    // port number.
    const int port = server.Bind();
    // Listen gets a thread of its own so that the main thread is free to step the game.
    std::thread serving([&] { server.Listen(); });

    GameSession::Options options = HeadlessGame::Prepare(dir / "data");
    options.settings.mediationBaseUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    options.settings.childDirected = true;
    options.window = window;
    options.fixedStep = false;
    int status = 0;
    {
        GameSession session(options);
        auto* ql = session.world().FindObjectOfType<mediation::QLUtilities>();
        // The limit is checked between steps, so one long step can overrun the 60 seconds.
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        // Both pointers are tested on every call, as the player may not exist yet while the game
        // is still being stepped.
        const auto playing = [&] {
            return ql && ql->crossPromoVideoPlayer && ql->crossPromoVideoPlayer->frame() > 1;
        };
        while (!playing() && Clock::now() < giveUp) {
            session.Step();
        }
        if (!playing()) {
            std::fprintf(stderr, "promo_video_perf: the promotion video never played\n");
            status = 1;
        } else {
            // Both counters already moved during the wait, so their values are kept here and
            // subtracted for the report.
            const std::uint64_t drawn0 = session.display().framesDrawn();
            const std::uint64_t video0 = ql->crossPromoVideoPlayer->frame();
            std::uint64_t frames = 0;
            double longestCpu = 0, longestWall = 0;
            const auto start = Clock::now();
            while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
                const double cpu = ThreadCpuSeconds();
                const auto wall = Clock::now();
                session.Step();
                // The two maxima are kept apart and may come from different steps. A step that
                // computes for 4 ms and sleeps for 12 ms counts as 4 ms of CPU but about 16 ms of
                // wall time.
                longestCpu = std::max(longestCpu, ThreadCpuSeconds() - cpu);
                longestWall =
                    std::max(longestWall, std::chrono::duration<double>(Clock::now() - wall).count());
                ++frames;
            }
            const std::uint64_t drawn = session.display().framesDrawn() - drawn0;
            std::printf(
                "%s, %.0f s with the 4096 x 4096 60 fps promotion playing: %llu frames stepped, %llu "
                "drawn (of %.0f at 60 Hz), %llu video frames shown; longest frame %.1f ms wall, %.1f ms "
                "main-thread CPU\n",
                session.display().hasWindow() ? "window" : "headless", seconds,
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(drawn), seconds * 60,
                static_cast<unsigned long long>(ql->crossPromoVideoPlayer->frame() - video0),
                longestWall * 1000, longestCpu * 1000);
            std::string error;
            // The picture is saved after the figures are printed, so a failed save changes the
            // exit code but loses no results.
            if (!shot.empty() && !session.display().SaveFramePng(shot, &error)) {
                std::fprintf(stderr, "promo_video_perf: %s\n", error.c_str());
                status = 1;
            }
            if (drawn == 0) {
                std::fprintf(stderr, "promo_video_perf: no frame was drawn\n");
                status = 1;
            }
        }
    }
    // The session's block has closed by now, so the game is gone before its server stops. Stop has
    // to come before join, which waits for Listen to return, and the folder goes last because the
    // server's files are in it.
    server.Stop();
    serving.join();
    std::filesystem::remove_all(dir);
    return status;
}
