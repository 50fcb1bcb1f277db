/*
 * Defines each text once as a compile-time constant, so sources that include the header share the
 * same English and Bangla pair.
 */
#pragma once
// Failure texts of the product repository, English and Bangla.
#include "uikit/l10n.h"

namespace products::texts {

inline constexpr uikit::Tx insertProductFailed{"Couldn't Insert Product!", "পণ্য যোগ করা যায়নি!"};
inline constexpr uikit::Tx updateProductFailed{"Couldn't Update Product!", "পণ্য হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deleteProductFailed{"Couldn't Delete Product!", "পণ্য মুছে ফেলা যায়নি!"};
// Gives the reason for a refused delete, where deleteProductFailed names only the operation.
inline constexpr uikit::Tx productHasTransactions{"You have transactions with this product, cannot be deleted",
                                                  "এই পণ্যের লেনদেন আছে, মুছে ফেলা যাবে না"};
inline constexpr uikit::Tx readProductsFailed{"Couldn't read Products!", "পণ্যগুলো পড়া যায়নি!"};

}  // namespace products::texts
