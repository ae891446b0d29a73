#include "engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/Log.h"
#include "engine/World.h"

extern char** environ;

namespace engine {
namespace {

struct AppState {
    std::optional<std::filesystem::path> dataPath;
    Application::UrlOpener opener;
    Application::LinkGuard guard;
    bool editor = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
};

AppState& State() {
    static AppState state;
    return state;
}

}  // namespace

void Application::OpenWithDesktop(const std::string& url) {
    // posix_spawnp with an argument vector: the address is never parsed by a shell.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Log::Error("Could not open '" + url + "': xdg-open is not available");
        return;
    }
    // Reap it without blocking the frame loop for long; xdg-open returns quickly once it has handed off.
    int status;
    waitpid(pid, &status, WNOHANG);
}

std::filesystem::path Application::persistentDataPath() {
    auto& s = State();
    if (!s.dataPath) {
        if (const char* dir = std::getenv("SC_DATA_DIR"); dir && *dir) {
            s.dataPath = dir;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            s.dataPath = std::filesystem::path(xdg) / "stackchomp";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            s.dataPath = std::filesystem::path(home) / ".local" / "share" / "stackchomp";
        } else {
            s.dataPath = std::filesystem::temp_directory_path() / "stackchomp";
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(*s.dataPath, ec);
    return *s.dataPath;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    State().dataPath = std::move(path);
}

void Application::OpenURL(const std::string& url) {
    auto open = [url] {
        auto& s = State();
        if (s.opener) {
            s.opener(url);
        } else {
            OpenWithDesktop(url);
        }
    };
    if (State().guard) {
        State().guard(url, open);
    } else {
        open();
    }
}

void Application::SetLinkGuard(LinkGuard guard) {
    State().guard = std::move(guard);
}

void Application::SetUrlOpener(UrlOpener opener) {
    State().opener = std::move(opener);
}

void Application::Quit() {
    if (World::HasCurrent()) {
        World::Current().RequestQuit();
    }
}

bool Application::isEditor() {
    return State().editor;
}
void Application::SetIsEditor(bool editor) {
    State().editor = editor;
}
RuntimePlatform Application::platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}

}  // namespace engine
