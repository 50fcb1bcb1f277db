#pragma once
// The captions a sale return's invoice and receipt add to the sale's, in English and Bangla.
#include "uikit/l10n.h"

namespace printing::sale_return_document_texts {

using uikit::Tx;

inline constexpr Tx salesReturnInvoice{"Sales Return Invoice", "বিক্রয় ফেরত রসিদ"};
inline constexpr Tx returnNo{"Return No", "ফেরত নম্বর"};
inline constexpr Tx priceAmount{"Price Amount", "দামের পরিমাণ"};

}  // namespace printing::sale_return_document_texts
