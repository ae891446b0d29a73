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
    std::string productName;
    Application::UrlOpener opener;
    bool editor = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
};

AppState& State() {
    static AppState state;
    return state;
}

void OpenWithDesktop(const std::string& url) {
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

}  // namespace

std::filesystem::path Application::persistentDataPath() {
    auto& s = State();
    if (!s.dataPath) {
        if (const char* dir = std::getenv("SC_DATA_DIR"); dir && *dir) {
            s.dataPath = dir;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            s.dataPath = std::filesystem::path(xdg) / productName();
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            s.dataPath = std::filesystem::path(home) / ".local" / "share" / productName();
        } else {
            s.dataPath = std::filesystem::temp_directory_path() / productName();
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(*s.dataPath, ec);
    return *s.dataPath;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    State().dataPath = std::move(path);
}

std::string Application::productName() {
    auto& s = State();
    if (s.productName.empty()) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        s.productName = ec ? "app" : exe.filename().string();
    }
    return s.productName;
}

void Application::SetProductName(std::string name) {
    State().productName = std::move(name);
}

void Application::OpenURL(const std::string& url) {
    auto& s = State();
    if (s.opener) {
        s.opener(url);
    } else {
        OpenWithDesktop(url);
    }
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
