/*
 * Each text holds the English wording first and the Bangla one second, and a repository passes it
 * through uikit::tr2 when it starts an operation. Being inline constexpr, the texts can be
 * included from several sources without duplicate definitions.
 */
#pragma once
// Failure texts of the payment and installment repositories, English and Bangla.
#include "uikit/l10n.h"

namespace parties::texts {

inline constexpr uikit::Tx createPaymentFailed{"Couldn't Create Payment!", "পেমেন্ট তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updatePaymentFailed{"Couldn't Update Payment!", "পেমেন্ট হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deletePaymentFailed{"Couldn't Delete Payment!", "পেমেন্ট মুছে ফেলা যায়নি!"};
inline constexpr uikit::Tx readPaymentsFailed{"Couldn't read Payments!", "পেমেন্টগুলো পড়া যায়নি!"};
inline constexpr uikit::Tx createInstallmentFailed{"Couldn't Create Installment!", "কিস্তি তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updateInstallmentFailed{"Couldn't Update Product Installment!",
                                                   "পণ্যের কিস্তি হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx readInstallmentsFailed{"Couldn't read Installments!", "কিস্তিগুলো পড়া যায়নি!"};

}  // namespace parties::texts
