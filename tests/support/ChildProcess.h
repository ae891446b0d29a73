#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace test_support {

// The account a test's child runs as when the test runs as root: file modes bind it as they bind a player.
constexpr uid_t kNobody = 65534;

// Hands `path` to the account that RunInChild(..., true) runs as, so that its modes decide what it may do.
inline void GiveToChildAccount(const std::filesystem::path& path) {
    if (geteuid() == 0 && chown(path.c_str(), kNobody, kNobody) != 0) {
        throw std::filesystem::filesystem_error("chown", path,
                                                std::error_code(errno, std::generic_category()));
    }
}

// Runs `body` in a forked child and returns the text it returned, or a line saying how the child failed.
// With `unprivileged`, a child of a root process first becomes "nobody".
inline std::string RunInChild(const std::function<std::string()>& body, bool unprivileged = false) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = fork();
    if (pid < 0) {
        return "fork failed";
    }
    if (pid == 0) {
        close(fds[0]);
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(90);
        }
        const std::string out = body();
        const bool written = write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(written ? 0 : 91);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child failed with status " + std::to_string(status) + " after: " + out;
    }
    return out;
}

}  // namespace test_support
