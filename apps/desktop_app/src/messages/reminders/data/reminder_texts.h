#pragma once
// The failure texts of the reminder repository (English only).
#include "uikit/l10n.h"

namespace messages::reminder_texts {
inline constexpr uikit::Tx insertFailed = uikit::txSame("Couldn't Insert reminder!");
inline constexpr uikit::Tx updateFailed = uikit::txSame("Couldn't Update reminder!");
inline constexpr uikit::Tx deleteFailed = uikit::txSame("Couldn't Delete reminder!");
}  // namespace messages::reminder_texts
