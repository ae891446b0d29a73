/*
 * Sets process-wide state first (audio driver, quit flags, data path, asset root, URL opener),
 * then fills the options from the shipped settings and the overrides of an unattended run.
 */
#include "tools/soak/HeadlessGame.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/Singleton.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"

GameSession::Options HeadlessGame::Prepare(const std::filesystem::path& dataDir, unsigned adSeed) {
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    core::ClearQuitFlags();
    std::filesystem::create_directories(dataDir);
    engine::Application::SetPersistentDataPath(dataDir);
    if (const char* assets = std::getenv("SC_ASSETS_DIR"); !assets || !*assets) {
        engine::Resources::SetRoot(SC_DEFAULT_ASSETS_DIR);
    }
    engine::Application::SetUrlOpener(
        [](const std::string& address) { engine::Log::Info("Open URL: " + address); });

    GameSession::Options options;
    std::string error;
    if (!options.settings.Merge(SC_SHIPPED_SETTINGS, &error)) {
        throw std::runtime_error("shipped settings: " + error);
    }
    // These assignments come after Merge so that the shipped settings cannot undo them.
    options.settings.mediationBaseUrl = kClosedServer;
    options.settings.childDirected = false;  // the scripted roads answer the consent pop-up
    options.settings.adSeed = adSeed;
    options.window = false;
    options.fixedStep = true;
    options.adsCloseThemselves = true;
    return options;
}
