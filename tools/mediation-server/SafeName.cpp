/*
 * Turns a bare name into the path of an existing regular file directly inside a folder. IsSafeName
 * judges the text alone; FileInside asks it first, then lets the file system resolve both paths.
 */
#include "tools/mediation-server/SafeName.h"

#include <algorithm>

namespace mediation_server {

bool IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') {
        return false;
    }
    // The ranges are spelled out, so the result does not depend on the locale.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

std::optional<std::filesystem::path> FileInside(const std::filesystem::path& folder, std::string_view name) {
    if (!IsSafeName(name)) {
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error) {
        return std::nullopt;
    }
    // canonical fails for a missing file, which ends in nullopt below.
    const std::filesystem::path file = std::filesystem::canonical(root / name, error);
    if (error || file.parent_path() != root || !std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    return file;
}

}  // namespace mediation_server
