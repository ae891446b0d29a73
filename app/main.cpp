#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameFiles.h"
#include "app/GameStart.h"
#include "app/StoreLinks.h"
#include "app/Version.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ProcessSignals.h"

namespace {

// 1: the script failed; 2: the game could not start with its settings or options.
constexpr int kExitNotSaved = 3;

// Store links have no handler on a desktop: open their web pages, and only log them when headless.
void UseDesktopOpener(bool headless) {
    // The lambda outlives this call, so it holds its own copy of the headless flag.
    engine::Application::SetUrlOpener([headless](const std::string& address) {
        std::string page = DesktopAddressFor(address);
        engine::Log::Info("Open URL: " + page);
        if (!headless) {
            engine::Application::OpenWithDesktop(page);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures and canvases of a screen come and go in blocks of megabytes. glibc raises the size from which
    // it maps a block on its own each time such a block is freed, so that later ones land on its heap, whose
    // freed space it keeps; a fixed threshold gives every large block back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::string error;
    auto cl = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!cl) {
        std::cerr << "stackchomp: " << error << "\n" << CommandLine::Usage();
        return 2;
    }
    if (cl->help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (cl->version) {
        std::cout << kGameName << " " << kGameVersion << " (commit " << kGameCommit << ")\n";
        return 0;
    }
    engine::ProcessSignals::Install();
    if (cl->headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    UseDesktopOpener(cl->headless);
    GameStart start;
    start.programFolder = engine::Application::executableFolder();
    start.window = !cl->headless;
    start.screenshotDir = std::filesystem::current_path();
    const std::unique_ptr<GameSession> game = StartGame(*cl, start, &error);
    if (!game) {
        std::cerr << "stackchomp: " << error << "\n";
        return 2;
    }
    GameSession& session = *game;

    engine::World& world = session.world();
    while (!world.quitRequested()) {
        session.Step();
        if (int signal = engine::ProcessSignals::quitSignal()) {
            engine::Log::Info(std::string("Quitting on ") + engine::ProcessSignals::Name(signal));
            world.RequestQuit();
        }
        if (cl->quitAfterSeconds && world.time().unscaledTime >= *cl->quitAfterSeconds) {
            world.RequestQuit();
        }
    }
    bool scriptFailed = session.runner() && session.runner()->failures() > 0;
    if (!session.Quit()) {
        std::cerr << "stackchomp: the player's progress was not saved: " << session.unsavedReason() << "\n";
        return kExitNotSaved;
    }
    return scriptFailed ? 1 : 0;
}
