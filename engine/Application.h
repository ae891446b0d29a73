#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, Editor };

// Process-wide application services.
class Application {
  public:
    // SC_DATA_DIR when set, else $XDG_DATA_HOME/<product name>, else ~/.local/share/<product name>.
    // Created on demand.
    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    // The application's folder name for its data; the executable's file name until one is given.
    static std::string productName();
    static void SetProductName(std::string name);

    // Opens a web or store address with the desktop's opener (xdg-open, run without a shell).
    static void OpenURL(const std::string& url);
    using UrlOpener = std::function<void(const std::string&)>;
    // Replaces the opener (tests record the addresses); an empty opener restores the desktop's.
    static void SetUrlOpener(UrlOpener opener);

    // Asks the frame loop of the current World to stop after this frame.
    static void Quit();

    static bool isEditor();
    static void SetIsEditor(bool editor);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
};

}  // namespace engine
