#pragma once
// The messages of the sale return list.
#include "uikit/l10n.h"

namespace returns::texts {

// Follows the customer's name; English in both languages.
inline constexpr uikit::Tx deletedSuffix{" Delete Successfully", " Delete Successfully"};

}  // namespace returns::texts
