#pragma once
// Texts of the sale entry's checks and messages.
#include "uikit/l10n.h"

namespace sales::texts {

inline constexpr uikit::Tx selectValidCustomer = uikit::txSame("Select a Valid Customer");
inline constexpr uikit::Tx generalCustomerDue = uikit::txSame("General Customer can't due payment!");
inline constexpr uikit::Tx generalCustomerAdvance = uikit::txSame("General Customer can't Advance payment!");
inline constexpr uikit::Tx crossCreditLimit = uikit::txSame("Cross Credit limit!");
inline constexpr uikit::Tx overPriceNeedsFullPayment = uikit::txSame("You cant sell in Due or Advance with over price");

}  // namespace sales::texts

namespace sales::texts {

inline constexpr uikit::Tx smsSent = uikit::txSame("Sms sent successfully");
inline constexpr uikit::Tx somethingWentWrong = uikit::txSame("Something Went Wrong");
// The trailing blank is part of the text.
inline constexpr uikit::Tx noSmsLeft = uikit::txSame("You have 0 sms left ");
inline constexpr uikit::Tx noInternet = uikit::txSame("No Internet Connection!");
inline constexpr uikit::Tx saleAdded = uikit::txSame("Sale added successfully");
inline constexpr uikit::Tx saleUpdated = uikit::txSame("Sale updated successfully");

}  // namespace sales::texts
