#include "core/startup/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace core {

void configureProcessMemory() {
#if defined(__GLIBC__)
    // Setting it also stops glibc from raising it (and the size it maps on its own) by itself.
    mallopt(M_TRIM_THRESHOLD, kMallocTrimThresholdBytes);
#endif
}

}  // namespace core
