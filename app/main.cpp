#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "app/BuildSettings.h"
#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/Scene.h"
#include "app/ScriptRunner.h"
#include "app/StoreLinks.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/net/HttpService.h"
#include "engine/render/Display.h"
#include "engine/ui/UIEventSystem.h"
#include "sdk/AdService.h"

namespace {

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

void UseAssetsFolder() {
    if (const char* dir = std::getenv("SC_ASSETS_DIR"); dir && *dir) {
        return;  // Resources reads it
    }
    std::error_code ec;
    if (std::filesystem::is_directory(SC_DEFAULT_ASSETS_DIR, ec)) {
        engine::Resources::SetRoot(SC_DEFAULT_ASSETS_DIR);
    }
}

}  // namespace

int main(int argc, char** argv) {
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
    BuildSettings settings;
    if (!settings.Merge(SC_SHIPPED_SETTINGS, &error) ||
        (cl->settingsFile && !settings.Merge(*cl->settingsFile, &error))) {
        std::cerr << "stackchomp: " << error << "\n";
        return 2;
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
    if (cl->dataDir) {
        engine::Application::SetPersistentDataPath(*cl->dataDir);
    }
    UseAssetsFolder();
    engine::Application::SetUrlOpener([headless = cl->headless](const std::string& address) {
        std::string page = DesktopAddressFor(address);
        engine::Log::Info("Open URL: " + page);
        if (!headless) {
            engine::Application::SetUrlOpener({});
            engine::Application::OpenURL(page);
            engine::Application::SetUrlOpener(
                [](const std::string& a) { engine::Log::Info("Open URL: " + a); });
        }
    });

    engine::PrefsStore store(engine::Application::persistentDataPath() / "prefs.sqlite");
    engine::PlayerPrefs::Use(&store);
    {
        std::unique_ptr<engine::Clock> clock;
        if (cl->fixedStep) {
            clock = std::make_unique<engine::FixedStepClock>(1.0 / 60.0);
        } else {
            clock = std::make_unique<engine::RealClock>();
        }
        engine::World world(std::move(clock));
        engine::DisplayOptions displayOptions;
        displayOptions.window = !cl->headless;
        engine::Display display(world, displayOptions);

        sdk::AdServiceSettings ads;
        ads.fillRate = settings.adFillRate;
        ads.fillLatencySeconds = settings.adFillLatencySeconds;
        ads.failureRate = settings.adFailureRate;
        ads.countdownSeconds = settings.adCountdownSeconds;
        ads.seed = settings.adSeed;
        ads.closeWhenFinished = cl->autoplay;
        sdk::AdService adService(world, ads);
        engine::HttpOptions http;
        http.caFile = settings.caFile;
        engine::HttpService httpService(world, http);

        world.LoadScene([&](engine::World& w) { BuildGameScene(w, settings); });

        std::unique_ptr<ScriptRunner> runner;
        if (script) {
            ScriptRunner::Hooks hooks;
            hooks.screenCentreOf = [&world](engine::GameObject* o) -> std::optional<engine::Vec2> {
                for (const auto& c : engine::UIEventSystem::ClickableObjects(world)) {
                    if (c.object == o) {
                        return c.screenPosition;
                    }
                }
                return std::nullopt;
            };
            hooks.clickableNames = [&world] {
                std::vector<std::string> names;
                for (const auto& c : engine::UIEventSystem::ClickableObjects(world)) {
                    names.push_back(c.object->name);
                }
                return names;
            };
            hooks.saveFrame = [&display](const std::filesystem::path& file) {
                return display.SaveFramePng(file);
            };
            std::filesystem::path shots = cl->screenshotDir.value_or(std::filesystem::current_path());
            std::filesystem::create_directories(shots);
            runner = std::make_unique<ScriptRunner>(world, std::move(*script), std::move(hooks), shots);
        }

        const auto frame = std::chrono::microseconds(16667);
        auto next = std::chrono::steady_clock::now();
        while (!world.quitRequested()) {
            world.Step();
            if (cl->quitAfterSeconds && world.time().unscaledTime >= *cl->quitAfterSeconds) {
                world.RequestQuit();
            }
            if (!cl->fixedStep) {
                next += frame;
                std::this_thread::sleep_until(next);
                if (std::chrono::steady_clock::now() > next + frame * 4) {
                    next = std::chrono::steady_clock::now();  // we fell behind; do not try to catch up
                }
            }
        }
        world.Quit();
        store.Flush();
        if (runner && runner->failures() > 0) {
            return 1;
        }
    }
    return 0;
}
