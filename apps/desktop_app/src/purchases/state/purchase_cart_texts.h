#pragma once
// Messages of the serial sheet and the purchase lists, English and Bangla (English only where the
// shop shows them so).
#include "uikit/l10n.h"

namespace purchases::texts {

inline constexpr uikit::Tx serialBlank = uikit::txSame("Please give serial no!");
inline constexpr uikit::Tx serialTaken = uikit::txSame("This serial no already existed!");
inline constexpr uikit::Tx batchTaken = uikit::txSame("Batch No. already existed!");
inline constexpr uikit::Tx expiryBeforeMfgDate = uikit::txSame("Exp date can not before mfg date");

}  // namespace purchases::texts
