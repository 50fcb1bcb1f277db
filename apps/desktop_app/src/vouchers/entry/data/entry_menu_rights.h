#pragma once
// A menu's rights as an entry or list route hands them on.
#include "core/foundation/providers.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/menu_repository.h"

namespace vouchers::entry {

// The viewer's permission on the menu; no rights when it cannot be read.
core::MenuPermission menuPermissionOf(core::Providers& providers, const core::MenuViewer& viewer,
                                      const QString& menuKey);

}  // namespace vouchers::entry
