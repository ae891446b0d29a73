/*
 * Starts the game with fork and exec, with its stderr tied to a pipe that a reader thread drains
 * into a string. The calling thread searches copies of that string, taken under the mutex the
 * reader also uses. The child's wait status is stored once it has been collected, and from then on
 * no signal is sent to the process id. Joining the reader after the child's end is what makes the
 * log complete.
 */
#include "tests/app/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

namespace test_support {

GameProcess::GameProcess(const Options& options) {
    std::vector<std::string> command = {SC_GAME_PATH};
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    // These point into the strings of command, so it must not change after this loop.
    std::vector<char*> argv;
    for (auto& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Made before the fork because building a string may allocate, which the child must not do.
    const std::string folder = options.workingFolder.string();
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        // Only async-signal-safe calls until exec. The game starts as it would from a shell: default
        // dispositions, nothing blocked.
        sigset_t none;
        // The signal mask and ignored signals survive exec, so the child would otherwise inherit
        // them from the test runner.
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGXFSZ, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        const int devNull = open("/dev/null", O_WRONLY);
        if (dup2(pipeFds[1], STDERR_FILENO) < 0 || dup2(devNull, STDOUT_FILENO) < 0 ||
            (!folder.empty() && chdir(folder.c_str()) != 0)) {
            _exit(127);
        }
        if (options.fileSizeLimit) {
            rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent kept this write end open, the reader would never see the end of the pipe.
    close(pipeFds[1]);
    output_ = pipeFds[0];
    reader_ = std::thread([this] {
        char buffer[4096];
        for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;) {
            std::lock_guard<std::mutex> lock(mutex_);
            log_.append(buffer, static_cast<std::size_t>(n));
        }
    });
}

GameProcess::~GameProcess() {
    // A collected process id may be reused by the system, so kill is only for a child not yet
    // waited for.
    if (!status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) {
        reader_.join();
    }
    close(output_);
}

bool GameProcess::WaitForLog(std::string_view text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (log().find(text) != std::string::npos) {
            return true;
        }
        // A zero timeout polls once. If the game has ended, Wait has joined the reader, so the
        // second search also sees text written just before the exit.
        if (Wait(std::chrono::milliseconds(0))) {
            return log().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void GameProcess::Signal(int signal) const {
    if (!status_) {
        kill(pid_, signal);
    }
}

std::optional<int> GameProcess::Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int status = 0;
        // Tried before the deadline is checked, so even a zero timeout notices a game that has
        // already ended.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            break;
        }
        if (std::chrono::steady_clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status_ && reader_.joinable()) {
        reader_.join();  // the pipe is at its end once the game is gone
    }
    return status_;
}

std::string GameProcess::log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

std::vector<std::string> GameProcess::LogLines(std::string_view text) const {
    std::vector<std::string> lines;
    // Works on a copy, so the reader can go on appending; the last line may be incomplete while
    // the game runs.
    std::istringstream in(log());
    for (std::string line; std::getline(in, line);) {
        if (line.find(text) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace test_support
