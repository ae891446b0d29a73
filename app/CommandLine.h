#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What `stackchomp` was asked to do.
struct CommandLine {
    bool headless = false;
    bool fixedStep = false;
    bool autoplay = false;
    bool help = false;
    bool debug = false;  // the developer's on-screen log
    bool version = false;
    std::optional<std::filesystem::path> settingsFile;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> scriptFile;
    std::optional<std::filesystem::path> screenshotDir;
    std::optional<double> quitAfterSeconds;

    // Returns nothing and sets `error` for an unknown option or a missing or bad value.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string* error);
    static std::string Usage();
};
