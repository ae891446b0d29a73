#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/Autoplay.h"
#include "app/BuildSettings.h"
#include "app/CommandLine.h"
#include "app/GameFiles.h"
#include "app/GameSession.h"
#include "app/InputScript.h"
#include "app/StoreLinks.h"
#include "app/Version.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ProcessSignals.h"
#include "engine/Resources.h"

namespace {

// 1: the script failed; 2: the game could not start with its settings or options.
constexpr int kExitNotSaved = 3;

std::optional<InputScript> LoadScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "stackchomp: cannot read script " << file << "\n";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto script = InputScript::Parse(text.str(), &error);
    if (!script) {
        std::cerr << "stackchomp: " << file.string() << ": " << error << "\n";
    }
    return script;
}

// Store links have no handler on a desktop: open their web pages, and only log them when headless.
void UseDesktopOpener(bool headless) {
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
    const GameFiles files = GameFiles::Locate(engine::Application::executableFolder());
    if (std::string missing = files.Missing(); !missing.empty()) {
        std::cerr << "stackchomp: " << missing << "\n";
        return 2;
    }
    GameSession::Options options;
    const auto settingsLayers = files.SettingsLayers(cl->settingsFile);
    for (const auto& layer : settingsLayers) {
        if (!options.settings.Merge(layer, &error)) {
            std::cerr << "stackchomp: " << error << "\n";
            return 2;
        }
    }
    std::optional<InputScript> script;
    if (cl->scriptFile) {
        script = LoadScript(*cl->scriptFile);
        if (!script) {
            return 2;
        }
    }
    if (cl->headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    engine::Application::SetProductName(kGameName);
    if (cl->dataDir) {
        engine::Application::SetPersistentDataPath(*cl->dataDir);
    }
    engine::Resources::SetRoot(files.assetsFolder);
    engine::Log::Info("Game files: settings " + settingsLayers.front().string() + ", assets " +
                      files.assetsFolder.string() +
                      (files.userSettings ? ", user settings " + files.userSettings->string() : ""));
    UseDesktopOpener(cl->headless);

    options.settings.debugLog = cl->debug;
    options.window = !cl->headless;
    options.fixedStep = cl->fixedStep;
    options.adsCloseThemselves = cl->autoplay;
    GameSession session(options);
    if (cl->autoplay) {
        const AutoplayRoad road =
            AutoplayRoad::For(options.settings, session.store(), cl->screenshotDir.has_value());
        script = InputScript::Parse(road.Script(), &error);
        if (!script) {
            std::cerr << "stackchomp: the built-in road does not parse: " << error << "\n";
            return 2;
        }
    }
    if (script) {
        session.Play(std::move(*script), cl->screenshotDir.value_or(std::filesystem::current_path()));
    }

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
