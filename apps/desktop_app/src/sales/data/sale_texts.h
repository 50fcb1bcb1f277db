#pragma once
// Failure texts of the sales repository, English and Bangla.
#include "uikit/l10n.h"

namespace sales::texts {

inline constexpr uikit::Tx createSaleFailed{"Couldn't Create Sale!", "বিক্রয় তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updateSaleFailed{"Couldn't Update Sale!", "বিক্রয় হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deleteSaleFailed{"Couldn't Delete Sale!", "বিক্রয় মুছে ফেলা যায়নি!"};
inline constexpr uikit::Tx readSaleFailed{"Couldn't read Sale!", "বিক্রয় পড়া যায়নি!"};
inline constexpr uikit::Tx saleUsedInReturn{"Sale is used in sale return, cannot delete!",
                                            "বিক্রয়টি বিক্রয় ফেরতে ব্যবহৃত হয়েছে, মুছে ফেলা যাবে না!"};
// A receipt names the installment it settled; deleting the plan would leave it pointing at nothing.
inline constexpr uikit::Tx installmentReceiptsExist{
    "Payments were received for installments of this sale, cannot delete!",
    "এই বিক্রয়ের কিস্তির পেমেন্ট গ্রহণ করা হয়েছে, মুছে ফেলা যাবে না!"};
// An edit may not drop a line that a sale return names: the return would point at nothing.
inline constexpr uikit::Tx returnedLineRemoved{
    "A line of this sale has been returned and cannot be removed. Nothing was saved.",
    "এই বিক্রয়ের একটি পণ্য ফেরত হয়েছে, তাই সেটি সরানো যাবে না। কিছুই সংরক্ষণ হয়নি।"};

}  // namespace sales::texts
