/*
 * Reads one viewer's permission on a menu through the provided menu repository; a failed read
 * gives a default-made permission instead of an error.
 */
#include "vouchers/entry/data/entry_menu_rights.h"

namespace vouchers::entry {

core::MenuPermission menuPermissionOf(core::Providers& providers, const core::MenuViewer& viewer,
                                      const QString& menuKey) {
    const auto read = providers.get<core::MenuRepository>().readMenuPermission(viewer, menuKey);
    return read.ok() ? read.value() : core::MenuPermission{};
}

}  // namespace vouchers::entry
