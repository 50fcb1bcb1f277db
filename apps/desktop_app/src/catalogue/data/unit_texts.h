/*
 * Pairs an English and a Bengali wording for each message given when a repository operation does
 * not go through. The "Couldn't" texts tell of an operation that failed, while the in-use texts
 * tell of a delete refused because other rows still name the record. As inline constexpr values,
 * the constants are one object each, shared by the source files that include them.
 */
#pragma once
// The failure and refusal texts of the unit, unit conversion and service repositories.
#include "uikit/l10n.h"

namespace catalogue::unit_texts {

using uikit::Tx;

inline constexpr Tx insertUnitFailed{"Couldn't Create Unit!", "ইউনিট তৈরি করা যায়নি!"};
inline constexpr Tx updateUnitFailed{"Couldn't Update Unit!", "ইউনিট হালনাগাদ করা যায়নি!"};
inline constexpr Tx deleteUnitFailed{"Couldn't Delete Unit!", "ইউনিট মুছে ফেলা যায়নি!"};
inline constexpr Tx readUnitsFailed{"Couldn't Read Units!", "ইউনিটগুলো পড়া যায়নি!"};
// Said of a unit that a product, a conversion or a voucher line names.
inline constexpr Tx unitInUse{"Unit is used products, cannot be deleted",
                              "ইউনিটটি পণ্যে ব্যবহৃত হয়েছে, মুছে ফেলা যাবে না"};

inline constexpr Tx insertUnitConversionFailed{"Couldn't Create Unit Conversion!", "ইউনিট রূপান্তর তৈরি করা যায়নি!"};
inline constexpr Tx updateUnitConversionFailed{"Couldn't Update Unit Conversion!",
                                               "ইউনিট রূপান্তর হালনাগাদ করা যায়নি!"};
inline constexpr Tx deleteUnitConversionFailed{"Couldn't Delete Unit Conversion!",
                                               "ইউনিট রূপান্তর মুছে ফেলা যায়নি!"};
inline constexpr Tx readUnitConversionsFailed{"Couldn't Read Unit Conversions!", "ইউনিট রূপান্তর পড়া যায়নি!"};
// The repository also answers with this text when its usage check cannot run, so it can appear for
// a conversion that no voucher line names.
inline constexpr Tx unitConversionInUse{"This unit conversion is used in vouchers. Could not delete!",
                                        "এই ইউনিট রূপান্তরটি ভাউচারে ব্যবহৃত হয়েছে। মুছে ফেলা যায়নি!"};

inline constexpr Tx insertServiceFailed{"Couldn't Create Service!", "সার্ভিস তৈরি করা যায়নি!"};
inline constexpr Tx readServiceFailed{"Couldn't Read Service!", "সার্ভিস পড়া যায়নি!"};
inline constexpr Tx deleteServiceFailed{"Couldn't Delete Service!", "সার্ভিস মুছে ফেলা যায়নি!"};
inline constexpr Tx updateServiceFailed{"Couldn't Update Service!", "সার্ভিস হালনাগাদ করা যায়নি!"};
// Tells of a refusal because of use, where deleteServiceFailed tells of a delete that went wrong.
inline constexpr Tx serviceInUse{"This service is used in vouchers. Could not delete!",
                                 "এই সার্ভিসটি ভাউচারে ব্যবহৃত হয়েছে। মুছে ফেলা যায়নি!"};

}  // namespace catalogue::unit_texts
