/*
 * Advises the kernel, file by file, to forget cached contents; errors are swallowed, so a caller
 * cannot tell whether anything was dropped.
 */
#include "bench/app/PageCache.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

void DropFile(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // Offset 0 with length 0 means the whole file.
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

}  // namespace

void PageCache::Drop(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        DropFile(path);
        return;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            DropFile(it->path());
        }
    }
}
