/*
 * Works out from the executable's folder and the environment where the settings and assets are.
 * Locate only records what it found and where it looked; it reports no failure itself. Missing
 * turns that record into an error line, and SettingsLayers turns it into the list of files to
 * merge. Ask Missing first, because Locate fills in an assets path even when no shipped folder was
 * found.
 */
#include "app/GameFiles.h"

#include "engine/Application.h"
#include "engine/ui/UILabel.h"

namespace {

// The error_code overload does not throw for an absent or unreadable path; such a path simply
// counts as no file.
bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

bool IsFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

std::string Joined(const std::vector<std::filesystem::path>& paths) {
    std::string out;
    for (const auto& p : paths) {
        out += (out.empty() ? "" : ", ") + p.string();
    }
    return out;
}

// A variable set to an empty string counts as unset, so the search falls through from
// XDG_CONFIG_HOME to HOME and then to the account's home folder.
std::optional<std::filesystem::path> ConfigFolder(const GameFiles::Getenv& getenv) {
    if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg);
    }
    if (const char* home = getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".config";
    }
    if (const auto home = engine::Application::accountHomeFolder()) {
        return *home / ".config";
    }
    return std::nullopt;
}

}  // namespace

GameFiles GameFiles::Locate(const std::filesystem::path& executableFolder, const Getenv& getenv) {
    GameFiles files;
    const std::filesystem::path above = executableFolder.parent_path();
    // For an executable in /usr/bin this tries /usr/share/stackchomp and then /usr. The folder
    // must come without a trailing slash, since parent_path of "/usr/bin/" is "/usr/bin".
    files.searched = {above / "share" / kGameName, above};
    for (const auto& candidate : files.searched) {
        if (IsFile(candidate / "settings.toml")) {
            files.shippedFolder = candidate;
            break;
        }
    }
    if (const char* dir = getenv("SC_ASSETS_DIR"); dir && *dir) {
        files.assetsFolder = dir;
    } else {
        // With nothing found, the first candidate still yields a concrete path.
        files.assetsFolder = files.shippedFolder.value_or(files.searched.front()) / "assets";
    }
    if (auto config = ConfigFolder(getenv)) {
        auto user = *config / kGameName / "settings.toml";
        if (IsFile(user)) {
            files.userSettings = user;
        }
    }
    return files;
}

std::string GameFiles::Missing() const {
    if (!shippedFolder) {
        std::vector<std::filesystem::path> looked;
        for (const auto& candidate : searched) {
            looked.push_back(candidate / "settings.toml");
        }
        return "the shipped settings are missing: looked for " + Joined(looked);
    }
    if (!IsFolder(assetsFolder)) {
        return "the assets folder is missing: looked for " + assetsFolder.string();
    }
    if (const auto font = assetsFolder / engine::UILabel::kDefaultFont; !IsFile(font)) {
        return "the font is missing: looked for " + font.string();
    }
    return {};
}

std::vector<std::filesystem::path> GameFiles::SettingsLayers(
    const std::optional<std::filesystem::path>& commandLine) const {
    std::vector<std::filesystem::path> layers;
    if (shippedFolder) {
        layers.push_back(*shippedFolder / "settings.toml");
    }
    if (userSettings) {
        layers.push_back(*userSettings);
    }
    // Added without a check that it exists, unlike the user's file, which Locate has already
    // tested.
    if (commandLine) {
        layers.push_back(*commandLine);
    }
    return layers;
}
