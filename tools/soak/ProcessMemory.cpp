/*
 * Reads memory figures from /proc and from glibc's allocator, converting them to kilobytes where
 * needed.
 */
#include "tools/soak/ProcessMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <string>

std::int64_t ProcessMemory::ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t sizePages = 0, residentPages = 0;
    if (!(statm >> sizePages >> residentPages)) {
        return 0;
    }
    // statm counts pages: with 4096-byte pages, 250 pages give 250 * 4 = 1000 kB.
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

std::int64_t ProcessMemory::PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            std::int64_t kb = 0;
            status >> kb;
            return kb;
        }
        // Drops the rest of the line, so the next read starts at a label.
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

std::int64_t ProcessMemory::HeapInUseKb() {
    // uordblks covers blocks in use inside the arenas, hblkhd those mapped separately.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>((info.uordblks + info.hblkhd) / 1024);
}
