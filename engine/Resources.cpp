/*
 * Turns a relative resource name into a file path below one root folder. The root is settled on
 * first use and then kept, so later changes to the environment variable have no effect, while
 * SetRoot() replaces it. Find() vets the name before it touches the disk.
 */
#include "engine/Resources.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/Application.h"

namespace engine {
namespace {

std::optional<std::filesystem::path>& Root() {
    static std::optional<std::filesystem::path> root;
    return root;
}

}  // namespace

std::filesystem::path Resources::root() {
    if (!Root()) {
        if (const char* dir = std::getenv("SC_ASSETS_DIR"); dir && *dir) {
            Root() = dir;
        } else {
            Root() = Application::executableFolder() / "assets";
        }
    }
    return *Root();
}

void Resources::SetRoot(std::filesystem::path root) {
    Root() = std::move(root);
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions) {
    std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute()) {
        return std::nullopt;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    std::error_code ec;
    for (std::string_view ext : extensions) {
        std::filesystem::path candidate = root() / relative;
        // Appends the extension as given, so each must bring its own dot: "meat/02" with ".png"
        // gives "meat/02.png".
        candidate += std::string(ext);
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace engine
