#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace mediation_server {

// A name that may become one path component: 1 to 128 of [A-Za-z0-9._-], not starting with '.', so that it
// can neither climb out of a folder (".."), name a hidden file, nor carry a separator.
bool IsSafeName(std::string_view name);

// The regular file `name` directly inside `folder`, if the name is safe and the file exists. The resolved
// path is checked to lie inside the folder, so a symbolic link leading out is refused as well.
std::optional<std::filesystem::path> FileInside(const std::filesystem::path& folder, std::string_view name);

}  // namespace mediation_server
