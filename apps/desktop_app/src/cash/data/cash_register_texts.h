/*
 * Holds the message texts for failed or refused counter and register operations as compile-time
 * constants, so code that includes them needs no separate definition. Each goes through txSame
 * with a single string.
 */
#pragma once
// Failure texts of the counter and register repositories: English in both languages.
#include "uikit/l10n.h"

namespace cash::texts {

inline constexpr uikit::Tx createCashCounterFailed = uikit::txSame("Couldn't Create Cash Counter!");
inline constexpr uikit::Tx updateCashCounterFailed = uikit::txSame("Couldn't Update Cash Counter!");
inline constexpr uikit::Tx deleteCashCounterFailed = uikit::txSame("Couldn't Delete Cash Counter!");
// Kept apart from the general delete failure because it names the cause: closing the register
// first clears the way for the deletion.
inline constexpr uikit::Tx counterHasOpenRegister =
    uikit::txSame("Couldn't Delete Cash Counter! A register is open on it.");
inline constexpr uikit::Tx startRegisterFailed = uikit::txSame("Couldn't Start Register!");
inline constexpr uikit::Tx closeRegisterFailed = uikit::txSame("Couldn't Close Register!");
inline constexpr uikit::Tx userHasOpenRegister = uikit::txSame("You already have an active register open.");
inline constexpr uikit::Tx readRegisterFailed = uikit::txSame("Couldn't read the Register!");

}  // namespace cash::texts
