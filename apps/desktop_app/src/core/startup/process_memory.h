// Process-wide memory settings, made at the very start before any other thread exists.
#pragma once

namespace core {

// glibc keeps the free memory at the top of each heap resident up to its trim threshold, which it
// raises itself (to as much as 64 MB per heap) each time a large block is freed; the database's
// worker threads each have a heap of their own, whose page caches are freed and filled again on
// every commit. A fixed threshold gives that memory back as it is freed.
inline constexpr int kMallocTrimThresholdBytes = 128 * 1024;

void configureProcessMemory();

}  // namespace core
