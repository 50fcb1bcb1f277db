#pragma once
// The failure texts of the note repository (English only).
#include "uikit/l10n.h"

namespace messages::note_texts {
inline constexpr uikit::Tx insertFailed = uikit::txSame("Couldn't Create Note!");
inline constexpr uikit::Tx updateFailed = uikit::txSame("Couldn't Update Note!");
inline constexpr uikit::Tx deleteFailed = uikit::txSame("Couldn't Delete Note!");
}  // namespace messages::note_texts
