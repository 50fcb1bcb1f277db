#pragma once
// The visible texts of the user profile, PIN change, business profile and referral screens.
#include "uikit/l10n.h"
#include "accounts/ui/profile_texts_table.h"

namespace accounts::profile_texts {
using uikit::Tx;
using uikit::txSame;

// "Billing" + " " + the second word.
inline QString billingLabel(const Tx& second) { return uikit::tr2(billing) + QStringLiteral(" ") + uikit::tr2(second); }

}  // namespace accounts::profile_texts
