#include "engine/Application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/Log.h"
#include "engine/World.h"

extern char** environ;

namespace engine {
namespace {

// One link a second at most, however fast the taps come.
constexpr double kOpenIntervalSeconds = 1.0;

struct AppState {
    std::optional<std::filesystem::path> dataPath;
    std::string productName;
    Application::UrlOpener opener;
    Application::LinkGuard guard;
    std::optional<double> lastOpenSeconds;
    bool editor = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
};

AppState& State() {
    static AppState state;
    return state;
}

// The World's unscaled clock where there is one, so scripted runs with a fixed step see the same limit.
double NowSeconds() {
    if (World::HasCurrent()) {
        return World::Current().time().unscaledTime;
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<std::filesystem::path> FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

void RunDesktopOpener(const std::string& url) {
    const auto opener = FindOnPath("xdg-open");
    if (!opener) {
        Log::Error("Could not open '" + url + "': xdg-open is not available");
        return;
    }
    // Run without a shell, and detached: the middle process exits at once and is reaped here, so the opener
    // itself is adopted and reaped by init however long it runs. Only async-signal-safe calls after fork().
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    const pid_t middle = fork();
    if (middle < 0) {
        Log::Error("Could not open '" + url + "': fork failed");
        return;
    }
    if (middle == 0) {
        const pid_t child = fork();
        if (child == 0) {
            execve(opener->c_str(), const_cast<char* const*>(argv), environ);
            _exit(127);
        }
        _exit(child < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool Application::IsOpenableAddress(std::string_view url) {
    static constexpr std::array<std::string_view, 5> kSchemes = {"https", "http", "market", "amzn",
                                                                 "itms-apps"};
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool knownScheme = std::find(kSchemes.begin(), kSchemes.end(), scheme) != kSchemes.end();
    // A control character would split the address when the opener or a log reads it.
    const bool plain =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    return knownScheme && plain && url.substr(colon).starts_with("://") && url.size() > colon + 3;
}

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

std::optional<std::filesystem::path> Application::executablePath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::nullopt : std::optional(exe);
}

std::filesystem::path Application::executableFolder() {
    const auto exe = executablePath();
    return exe ? exe->parent_path() : std::filesystem::current_path();
}

std::string Application::productName() {
    auto& s = State();
    if (s.productName.empty()) {
        const auto exe = executablePath();
        s.productName = exe ? exe->filename().string() : "app";
    }
    return s.productName;
}

void Application::SetProductName(std::string name) {
    State().productName = std::move(name);
}

void Application::OpenURL(const std::string& url) {
    // Refuses before anything else, so no opener is ever handed an option ("-...") or a local file.
    if (!IsOpenableAddress(url)) {
        Log::Warning("Refused to open '" + url + "': not a web or store address");
        return;
    }
    auto open = [url] {
        auto& s = State();
        const double now = NowSeconds();
        if (s.lastOpenSeconds && now >= *s.lastOpenSeconds &&
            now - *s.lastOpenSeconds < kOpenIntervalSeconds) {
            Log::Info("Not opening '" + url + "': a link opened less than a second ago");
            return;
        }
        s.lastOpenSeconds = now;
        if (s.opener) {
            s.opener(url);
        } else {
            RunDesktopOpener(url);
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

void Application::OpenWithDesktop(const std::string& url) {
    if (!IsOpenableAddress(url)) {
        Log::Warning("Refused to open '" + url + "': not a web or store address");
        return;
    }
    RunDesktopOpener(url);
}

void Application::SetUrlOpener(UrlOpener opener) {
    State().opener = std::move(opener);
    State().lastOpenSeconds.reset();
}

void Application::Quit() {
    if (World::HasCurrent()) {
        World::Current().RequestQuit();
    }
}

void Application::ResetState() {
    State() = AppState{};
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

}  // namespace engine
