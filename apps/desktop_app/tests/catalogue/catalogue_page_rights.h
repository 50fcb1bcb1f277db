#pragma once
// The route rights a catalogue page is built with in its tests.
#include "core/navigation/menu_permission.h"
#include "testing/menu_rights.h"

namespace catalogue_test {

// Read always; write and delete as given.
inline core::MenuPermission rights(bool write, bool remove) { return testing_support::readRights(write, remove); }

}  // namespace catalogue_test
