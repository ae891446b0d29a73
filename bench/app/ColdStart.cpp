/*
 * Runs the game once as a child process on a throwaway folder under /tmp and reports what that run
 * cost. The order matters: the folder, settings file, arguments and environment are prepared and
 * the cached files dropped before the clock starts, so only the spawn and the wait are timed. The
 * child's exit status and the store it leaves then decide between a result and an error text.
 */
#include "bench/app/ColdStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "app/GameFiles.h"
#include "bench/app/PageCache.h"
#include "tools/soak/HeadlessGame.h"

extern char** environ;

namespace {

// This process's environment without the variables that would point the game at other assets or at the
// user's settings.
std::vector<std::string> ChildEnvironment(const std::filesystem::path& configHome) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        // Both variables are filtered out first, so the XDG_CONFIG_HOME added below is the sole
        // entry of that name and the child cannot pick up an inherited one.
        if (!entry.starts_with("SC_ASSETS_DIR=") && !entry.starts_with("XDG_CONFIG_HOME=")) {
            env.emplace_back(entry);
        }
    }
    env.push_back("XDG_CONFIG_HOME=" + configHome.string());
    return env;
}

double Ms(const timeval& t) {
    // 1 s and 250000 us give 1000 + 250 = 1250 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// The null-terminated array posix_spawn expects for arguments and environment. The pointers go
// into the strings themselves, so `strings` must outlive the result and must not be changed while
// it is in use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::optional<ColdStart::Run> ColdStart::Measure(std::string* error) const {
    char pattern[] = "/tmp/stackchomp-cold-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` has to be a writable array and holds the
    // real folder name afterwards.
    if (!mkdtemp(pattern)) {
        *error = std::string("mkdtemp: ") + std::strerror(errno);
        return std::nullopt;
    }
    const std::filesystem::path root = pattern;
    const std::filesystem::path data = root / "data";
    const std::filesystem::path settings = root / "settings.toml";
    // Nothing leaves the machine: the mediation server is a closed loopback port.
    std::ofstream(settings) << "[mediation]\nbase_url = \"" << HeadlessGame::kClosedServer << "\"\n";

    std::vector<std::string> args = {game.string(), "--fixed-step", "--quit-after", "0.01",
                                     "--data-dir",  data.string(),  "--settings",   settings.string()};
    if (headless) {
        // Goes in right after the program name, which has to stay first, and before Pointers takes
        // addresses, because an insert moves the strings.
        args.insert(args.begin() + 1, "--headless");
    }
    std::vector<std::string> env = ChildEnvironment(root);
    // Answers null for every name, to match the child, whose environment has no SC_ASSETS_DIR.
    const auto unset = [](const char*) -> const char* { return nullptr; };
    PageCache::Drop(GameFiles::Locate(game.parent_path(), unset).assetsFolder);
    PageCache::Drop(game);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (root / "log.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the open: stderr copies whatever stdout is at that moment, so both end up in the
    // log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also hands back the resource usage of this one child.
    const bool waited = spawned == 0 && wait4(pid, &status, 0, &usage) == pid;
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::optional<Run> run;
    // posix_spawn returns its error number, whereas wait4 sets errno, hence the different strerror
    // arguments.
    if (spawned != 0) {
        *error = "cannot start " + game.string() + ": " + std::strerror(spawned);
    } else if (!waited) {
        *error = std::string("wait4: ") + std::strerror(errno);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string how = WIFEXITED(status)
                                    ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                    : "was killed by signal " + std::to_string(WTERMSIG(status));
        *error = game.string() + " " + how + "; its output is in " + log;
    } else if (!std::filesystem::exists(data / "prefs.sqlite")) {
        *error = game.string() + " left no store in " + data.string();
    } else {
        run = Run{wallMs, Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_maxrss};
    }
    // After a failure the folder stays, since the error text points to the log or the data folder
    // in it.
    if (run) {
        std::filesystem::remove_all(root);
    }
    return run;
}
