#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

// The game's own executable run as a child process, as a player or a script would run it; its stderr
// (the debug log) is collected while it runs.
class GameProcess {
  public:
    struct Options {
        std::vector<std::string> arguments;
        std::filesystem::path workingFolder;
        std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE in bytes
    };

    explicit GameProcess(const Options& options);
    // Kills the game if it still runs.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits until the log holds `text`; false if the game ended or the time ran out first.
    bool WaitForLog(std::string_view text, std::chrono::milliseconds timeout);
    void Signal(int signal) const;
    // Waits for the game to end and returns its wait status; nothing if it still runs after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

    std::string log() const;
    // The log's lines that contain `text`.
    std::vector<std::string> LogLines(std::string_view text) const;

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    int output_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string log_;
};

}  // namespace test_support
