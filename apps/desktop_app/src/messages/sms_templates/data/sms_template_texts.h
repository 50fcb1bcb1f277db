#pragma once
// The failure texts of the template repository (English only).
#include "uikit/l10n.h"

namespace messages::sms_template_texts {
inline constexpr uikit::Tx insertFailed = uikit::txSame("Couldn't Create Sms Template!");
inline constexpr uikit::Tx updateFailed = uikit::txSame("Couldn't Update Sms Template!");
inline constexpr uikit::Tx deleteFailed = uikit::txSame("Couldn't Delete Sms Template!");
}  // namespace messages::sms_template_texts
