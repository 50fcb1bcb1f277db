#pragma once
// The extras an entry or details route reads: the voucher to open (none: a new one) and the
// menu's permission.
#include "core/navigation/menu_permission.h"
#include "core/navigation/route_extras.h"
#include "core/navigation/routes/route_models.h"

#include <any>
#include <memory>
#include <optional>

namespace vouchers::entry {

// The map of "permission" and, when given, "entry" (the voucher as a core::Ref).
core::RouteExtras entryPermissionExtras(const std::optional<std::any>& entry, const core::MenuPermission& permission);

template <typename Voucher>
core::RouteExtras entryPermissionExtras(const std::optional<Voucher>& entry, const core::MenuPermission& permission) {
    std::optional<std::any> ref;
    if (entry) ref = core::Ref<Voucher>(std::make_shared<const Voucher>(*entry));
    return entryPermissionExtras(ref, permission);
}

}  // namespace vouchers::entry
