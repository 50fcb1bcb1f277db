#pragma once
// Failure texts of the purchase order repository (English only).
#include "uikit/l10n.h"

namespace purchase_orders::texts {

inline constexpr uikit::Tx createFailed = uikit::txSame("Couldn't Create Purchase Order!");
inline constexpr uikit::Tx updateFailed = uikit::txSame("Couldn't Update Purchase Order!");
inline constexpr uikit::Tx deleteFailed = uikit::txSame("Couldn't Delete Purchase Order!");
inline constexpr uikit::Tx readFailed = uikit::txSame("Couldn't read Purchase Order!");

}  // namespace purchase_orders::texts
