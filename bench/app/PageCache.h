#pragma once

#include <filesystem>

// The kernel's cache of file contents.
struct PageCache {
    // Asks the kernel to drop the cached pages of `path`, a file or every file under a folder, so that the
    // next read comes from the disk. Pages that a process maps stay; files that cannot be opened are left.
    static void Drop(const std::filesystem::path& path);
};
