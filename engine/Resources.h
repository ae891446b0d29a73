#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Finds resource files by path without extension below the assets folder ("meat/02" finds meat/02.png).
class Resources {
  public:
    // SC_ASSETS_DIR when set, else the "assets" folder beside the executable.
    static std::filesystem::path root();
    static void SetRoot(std::filesystem::path root);

    // The first existing file for `path` with one of the extensions tried in order; a path that leaves the
    // assets folder ("..", absolute) is refused.
    static std::optional<std::filesystem::path> Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions);
};

}  // namespace engine
