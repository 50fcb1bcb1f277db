/*
 * Wraps glibc's malloc_trim, keeping no spare space at the heap's top.
 */
#include "core/foundation/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace core {

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace core
