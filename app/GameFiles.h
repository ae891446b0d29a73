#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The game's own name: its data, configuration and installed folders, and the window title.
inline constexpr const char* kGameName = "stackchomp";
inline constexpr const char* kGameTitle = "Stack & Chomp";

// Where the game finds what it ships with and what the user adds. The shipped folder holds `assets/`
// and `settings.toml`: `<prefix>/share/stackchomp` beside an installed `<prefix>/bin/stackchomp`, or the
// build folder above `app/stackchomp` in a build tree. Both are found from the executable's own place,
// so neither the source tree nor the working folder matters.
struct GameFiles {
    using Getenv = std::function<const char*(const char*)>;

    std::vector<std::filesystem::path> searched;  // shipped-folder candidates, in the order tried
    std::optional<std::filesystem::path> shippedFolder;
    std::filesystem::path assetsFolder;  // SC_ASSETS_DIR when set
    std::optional<std::filesystem::path>
        userSettings;  // $XDG_CONFIG_HOME/stackchomp/settings.toml, if present

    static GameFiles Locate(const std::filesystem::path& executableFolder,
                            const Getenv& getenv = std::getenv);

    // One line naming the first missing piece and where it was looked for; empty when all are there.
    std::string Missing() const;
    // The settings files in the order they apply, each over the one before: shipped, the user's, then
    // the command line's.
    std::vector<std::filesystem::path> SettingsLayers(
        const std::optional<std::filesystem::path>& commandLine) const;
};
