#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, Editor };

// Process-wide application services.
class Application {
  public:
    // SC_DATA_DIR when set, else $XDG_DATA_HOME/<product name>, else <home>/.local/share/<product name>,
    // else PrivateFolderIn(the system's temporary folder). Created on demand. Empty when there is no private
    // folder to be had (logged once): the application then keeps its data in memory.
    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    // This user's home folder in the password database, for a process started without $HOME.
    static std::optional<std::filesystem::path> accountHomeFolder();
    // "<product name>-<uid>" in a folder others may write to: made with mode 0700, and used only while it
    // is a real folder (not a link) of this user that no one else may write to. Empty (logged) otherwise.
    static std::filesystem::path PrivateFolderIn(const std::filesystem::path& shared);
    // The application's folder name for its data; the executable's file name until one is given.
    // The running executable (from /proc/self/exe), if it can be read; its folder, else the working folder.
    static std::optional<std::filesystem::path> executablePath();
    static std::filesystem::path executableFolder();
    static std::string productName();
    static void SetProductName(std::string name);

    // Opens a web or store address with the opener (by default the desktop's) once the link guard, if one
    // is set, lets it. Anything but an http, https or store address is refused and logged, and so is a
    // second link within a second of the last.
    static void OpenURL(const std::string& url);
    using UrlOpener = std::function<void(const std::string&)>;
    // Decides whether an address may leave the application: it runs `open` when it may (perhaps later),
    // never otherwise. An empty guard lets every address through at once.
    using LinkGuard = std::function<void(const std::string& url, std::function<void()> open)>;
    static void SetLinkGuard(LinkGuard guard);
    // Replaces the opener (tests record the addresses); an empty opener restores the desktop's. Also
    // forgets when the last link opened.
    static void SetUrlOpener(UrlOpener opener);
    // Runs xdg-open on the address without a shell and without leaving a child behind; for an opener that
    // forwards there after the guard has let an address by. Refuses what OpenURL refuses.
    static void OpenWithDesktop(const std::string& url);
    // scheme://something with a scheme the game's links use (http, https, market, amzn, itms-apps) and no
    // control character.
    static bool IsOpenableAddress(std::string_view url);

    // Asks the frame loop of the current World to stop after this frame.
    static void Quit();

    static bool isEditor();
    static void SetIsEditor(bool editor);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
};

}  // namespace engine
