#pragma once
// Messages of the serial sheet and the purchase lists, English and Bangla (English only where the
// shop shows them so).
#include "uikit/l10n.h"

namespace purchases::texts {

inline constexpr uikit::Tx serialBlank = uikit::txSame("Please give serial no!");
inline constexpr uikit::Tx serialTaken = uikit::txSame("This serial no already existed!");
inline constexpr uikit::Tx batchTaken = uikit::txSame("Batch No. already existed!");
inline constexpr uikit::Tx expiryBeforeMfgDate = uikit::txSame("Exp date can not before mfg date");
inline constexpr uikit::Tx invalidTypedDate{"Invalid date! Type it as dd/mm/yyyy",
                                            "তারিখ সঠিক নয়! দিন/মাস/বছর (dd/mm/yyyy) আকারে লিখুন"};

}  // namespace purchases::texts

namespace purchases::texts {

// The purchase list's outcomes, English only.
inline constexpr uikit::Tx purchaseNotFound = uikit::txSame("Purchase entry not found");
inline constexpr uikit::Tx deletedSuffix = uikit::txSame(" Delete Successfully");

}  // namespace purchases::texts
