#pragma once
// The route rights a catalogue page is built with in its tests.
#include "core/navigation/menu_permission.h"

namespace catalogue_test {

// Read always; write and delete as given.
inline core::MenuPermission rights(bool write, bool remove) {
    core::MenuPermission p;
    p.isRead = true;
    p.isWrite = write;
    p.isDelete = remove;
    return p;
}

}  // namespace catalogue_test
