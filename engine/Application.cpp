/*
 * Keeps process-wide settings in one state object and derives the data folder, the product name
 * and link opening from it. The data path and the product name are worked out on first use and
 * then kept, so a product name set after the path was derived does not move the folder. A link
 * passes the address check, then the guard if one is set, then the one-second limit, and reaches
 * the replaced opener or xdg-open last. The state has no lock, so calls must not overlap on
 * several threads.
 */
#include "engine/Application.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/World.h"

extern char** environ;

namespace engine {
namespace {

// One link a second at most, however fast the taps come.
constexpr double kOpenIntervalSeconds = 1.0;

struct AppState {
    // Unset means not worked out yet. A set but empty path means there is no folder to use, and
    // keeping that answer stops the search and its log line from repeating.
    std::optional<std::filesystem::path> dataPath;
    std::string productName;
    Application::UrlOpener opener;
    Application::LinkGuard guard;
    // Unset until a link has opened, so the first one is never held back.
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

// An unset PATH falls back to the usual system folders. An empty entry, as in "/usr/bin::/bin",
// stands for the working folder.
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

// The search and the argument array come before fork() because both may need work, such as
// allocation, that is not allowed in the child.
void RunDesktopOpener(const std::string& url) {
    const auto opener = FindOnPath("xdg-open");
    if (!SC_CHECK_LINE(opener, LogLevel::Error, "Could not open '" + url + "': xdg-open is not available")) {
        return;
    }
    // Run without a shell, and detached: the middle process exits at once and is reaped here, so the opener
    // itself is adopted and reaped by init however long it runs. Only async-signal-safe calls after fork().
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    const pid_t middle = fork();
    if (!SC_CHECK_LINE(middle >= 0, LogLevel::Error, "Could not open '" + url + "': fork failed")) {
        return;
    }
    if (middle == 0) {
        const pid_t child = fork();
        if (child == 0) {
            execve(opener->c_str(), const_cast<char* const*>(argv), environ);
            // Reached only when execve fails. _exit leaves without running the exit handlers or
            // flushing the stream buffers copied from the parent.
            _exit(127);
        }
        _exit(child < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave the middle process as a zombie.
    // The status is collected but not read.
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
        // A variable that is set but empty counts as unset, here and in the two branches below.
        if (const char* dir = std::getenv("SC_DATA_DIR"); dir && *dir) {
            s.dataPath = dir;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            s.dataPath = std::filesystem::path(xdg) / productName();
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            s.dataPath = std::filesystem::path(home) / ".local" / "share" / productName();
        } else if (const auto account = accountHomeFolder()) {
            s.dataPath = *account / ".local" / "share" / productName();
        } else {
            std::error_code ec;
            s.dataPath = PrivateFolderIn(std::filesystem::temp_directory_path(ec));
        }
    }
    // Runs on each call, so a folder removed during the run is made again. Errors are dropped
    // here; a caller notices them when it uses the folder.
    if (!s.dataPath->empty()) {
        std::error_code ec;
        std::filesystem::create_directories(*s.dataPath, ec);
    }
    return *s.dataPath;
}

std::optional<std::filesystem::path> Application::accountHomeFolder() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed size to suggest, hence the fallback.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving `found` null, so both are
    // tested. pw_dir points into the buffer and must be copied into a path before returning.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

std::filesystem::path Application::PrivateFolderIn(const std::filesystem::path& shared) {
    const std::filesystem::path folder = shared / (productName() + "-" + std::to_string(geteuid()));
    const std::string refused = "The data folder '" + folder.string() + "' ";
    const std::string inMemory = "; the game keeps its data in memory this run";
    // An existing folder is accepted at this point because an earlier run may have made it; the
    // checks below decide whether it can be used.
    if (!SC_CHECK_LINE(mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST, LogLevel::Error,
                       refused + "cannot be made (" + std::strerror(errno) + ")" + inMemory)) {
        return {};
    }
    // Looked at through a handle that did not follow a link, so what is checked is what is there.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const bool looked = fd >= 0 && fstat(fd, &st) == 0;
    // Saved before close(), which may overwrite errno.
    const int why = errno;
    if (fd >= 0) {
        close(fd);
    }
    if (!SC_CHECK_LINE(looked, LogLevel::Error,
                       refused + "is not a folder of its own (" + std::strerror(why) + ")" + inMemory)) {
        return {};
    }
    if (!SC_CHECK_LINE(
            st.st_uid == geteuid(), LogLevel::Error,
            refused + "belongs to another user (uid " + std::to_string(st.st_uid) + ")" + inMemory)) {
        return {};
    }
    // mkdir does not change the mode of a folder that already exists, so 0700 cannot be assumed.
    if (!SC_CHECK_LINE((st.st_mode & (S_IWGRP | S_IWOTH)) == 0, LogLevel::Error,
                       refused + "may be written by other users" + inMemory)) {
        return {};
    }
    return folder;
}

// An empty path counts as set: persistentDataPath() then returns it and neither searches nor
// creates anything.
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
    // An empty name means none was given, so setting one brings back the executable's file name on
    // the next read.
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
    if (!SC_CHECK_LINE(IsOpenableAddress(url), LogLevel::Warning,
                       "Refused to open '" + url + "': not a web or store address")) {
        return;
    }
    // Holds its own copy of the address because a guard may run it after OpenURL has returned. The
    // time limit sits inside, so it counts from when links really open, not from when they were
    // asked for.
    auto open = [url] {
        auto& s = State();
        const double now = NowSeconds();
        // The clock can step back when a World begins or ends. With a last link at 50 and a new
        // World at 2, the first comparison fails and the link opens instead of waiting for 50 to
        // come round.
        if (s.lastOpenSeconds && now >= *s.lastOpenSeconds &&
            now - *s.lastOpenSeconds < kOpenIntervalSeconds) {
            Log::Info("Not opening '" + url + "': a link opened less than a second ago");
            return;
        }
        // Set before the opener runs, so a failed attempt also uses up the interval.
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

// Goes past the guard, the time limit and the replaced opener, so an opener can call it without
// coming back to itself.
void Application::OpenWithDesktop(const std::string& url) {
    if (!SC_CHECK_LINE(IsOpenableAddress(url), LogLevel::Warning,
                       "Refused to open '" + url + "': not a web or store address")) {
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

// Also drops the guard, the opener and the derived path and name, so the next reads consult the
// environment again.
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
