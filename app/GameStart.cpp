/*
 * Turns a parsed command line into a session ready to step. The shipped files, the settings layers
 * and a script file are checked first, so a failure there returns before the application's name
 * and folders are changed. Only then is the session built and its script started. Failures are
 * written through `error` without a null check, so callers must pass a real string.
 */
#include "app/GameStart.h"

#include <fstream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/GameFiles.h"
#include "app/InputScript.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

std::optional<InputScript> LoadScript(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read script " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto script = InputScript::Parse(text.str(), error);
    if (!script) {
        *error = file.string() + ": " + *error;
    }
    return script;
}

}  // namespace

std::unique_ptr<GameSession> StartGame(const CommandLine& cl, const GameStart& start, std::string* error) {
    const GameFiles files = GameFiles::Locate(start.programFolder);
    if (std::string missing = files.Missing(); !missing.empty()) {
        *error = std::move(missing);
        return nullptr;
    }
    GameSession::Options options;
    const auto settingsLayers = files.SettingsLayers(cl.settingsFile);
    for (const auto& layer : settingsLayers) {
        if (!options.settings.Merge(layer, error)) {
            return nullptr;
        }
    }
    std::optional<InputScript> script;
    if (cl.scriptFile) {
        script = LoadScript(*cl.scriptFile, error);
        if (!script) {
            return nullptr;
        }
    }
    // The name, data folder and resource root must be set before the session is made: its
    // constructor opens the store in the persistent data folder and loads the scene.
    engine::Application::SetProductName(kGameName);
    if (const auto dataDir = cl.dataDir ? cl.dataDir : start.dataDir) {
        engine::Application::SetPersistentDataPath(*dataDir);
    }
    engine::Resources::SetRoot(files.assetsFolder);
    // front() is valid here because Missing has already ruled out an absent shipped folder, which
    // makes the shipped settings the first layer.
    engine::Log::Info("Game files: settings " + settingsLayers.front().string() + ", assets " +
                      files.assetsFolder.string() +
                      (files.userSettings ? ", user settings " + files.userSettings->string() : ""));

    // Assigned after the merge, so the command line decides this whatever the settings files say.
    options.settings.debugLog = cl.debug;
    options.window = start.window;
    options.fixedStep = cl.fixedStep;
    options.paceFrames = start.paceFrames;
    options.adsCloseThemselves = cl.autoplay;
    auto session = std::make_unique<GameSession>(options);
    // The road is worked out from the session's store, so it has to wait until the session exists.
    // It replaces a script read from a file when both were asked for.
    if (cl.autoplay) {
        const AutoplayRoad road =
            AutoplayRoad::For(options.settings, session->store(), cl.screenshotDir.has_value());
        script = InputScript::Parse(road.Script(), error);
        if (!script) {
            *error = "the built-in road does not parse: " + *error;
            return nullptr;
        }
    }
    if (script) {
        session->Play(std::move(*script), cl.screenshotDir.value_or(start.screenshotDir));
    }
    return session;
}
