#pragma once

#include <cstdint>

// This process's memory as the kernel counts it; 0 where it cannot be read.
struct ProcessMemory {
    // Resident set size now (from /proc/self/statm), in kilobytes.
    static std::int64_t ResidentKb();
    // The highest resident set size so far (VmHWM of /proc/self/status), in kilobytes.
    static std::int64_t PeakResidentKb();
    // Bytes the heap has handed out and not had back (mallinfo2), in kilobytes: unlike the resident size
    // it does not move with what the allocator keeps in reserve.
    static std::int64_t HeapInUseKb();
};
