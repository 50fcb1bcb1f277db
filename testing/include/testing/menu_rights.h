#pragma once
// The rights of a menu that a page under test is built with.
#include "core/navigation/menu_permission.h"

namespace testing_support {

// Read always; write and delete as given.
inline core::MenuPermission readRights(bool write, bool remove) {
    core::MenuPermission p;
    p.isRead = true;
    p.isWrite = write;
    p.isDelete = remove;
    return p;
}

}  // namespace testing_support
