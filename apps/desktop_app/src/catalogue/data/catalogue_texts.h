/*
 * Holds the messages for catalogue operations that fail or are refused, each a constant pairing an
 * English text with its Bangla one. The brand and generic name repositories receive theirs through
 * NamedCatalogueTexts and turn them into a single string with uikit::tr2 when an operation runs.
 * Being inline constexpr, the constants can live in a header that several sources include.
 */
#pragma once
// The failure and refusal texts of the catalogue's repositories.
#include "uikit/l10n.h"

namespace catalogue::texts {

using uikit::Tx;

inline constexpr Tx insertCategoryFailed{"Couldn't Insert Product Category!", "পণ্যের ক্যাটাগরি যোগ করা যায়নি!"};
inline constexpr Tx readCategoryFailed{"Couldn't Read Product Category!", "পণ্যের ক্যাটাগরি পড়া যায়নি!"};
inline constexpr Tx deleteCategoryFailed{"Couldn't Delete Product Category!", "পণ্যের ক্যাটাগরি মুছে ফেলা যায়নি!"};
inline constexpr Tx updateCategoryFailed{"Couldn't Update Product Category!", "পণ্যের ক্যাটাগরি হালনাগাদ করা যায়নি!"};
inline constexpr Tx categoryInUse{"Category has related records and cannot be deleted",
                                  "ক্যাটাগরির সাথে সম্পর্কিত রেকর্ড আছে, মুছে ফেলা যাবে না"};

inline constexpr Tx insertBrandFailed{"Couldn't Create Product Brand!", "পণ্যের ব্র্যান্ড তৈরি করা যায়নি!"};
// Serves the usage check entryInUse as well as the delete, so a check that fails reads as a failed
// delete.
inline constexpr Tx deleteBrandFailed{"Couldn't Delete Product Brand!", "পণ্যের ব্র্যান্ড মুছে ফেলা যায়নি!"};
inline constexpr Tx updateBrandFailed{"Couldn't Update Product Brand!", "পণ্যের ব্র্যান্ড হালনাগাদ করা যায়নি!"};
inline constexpr Tx readBrandsFailed{"Couldn't Read Product Brands!", "পণ্যের ব্র্যান্ডগুলো পড়া যায়নি!"};
// A refusal, not a failure: deleteEntry returns it when products still name the brand, and the row
// stays.
inline constexpr Tx brandInUse{"Brand is used in a product. Cannot delete.",
                               "ব্র্যান্ডটি একটি পণ্যে ব্যবহৃত হয়েছে। মুছে ফেলা যাবে না।"};

// These fill the same five roles as the brand texts. They are listed with delete before update,
// whereas NamedCatalogueTexts takes update first, so copying this order into the constructor would
// swap two messages.
inline constexpr Tx insertGenericNameFailed{"Couldn't Insert Generic Name!", "জেনেরিক নাম যোগ করা যায়নি!"};
inline constexpr Tx deleteGenericNameFailed{"Couldn't Delete Generic Name!", "জেনেরিক নাম মুছে ফেলা যায়নি!"};
inline constexpr Tx updateGenericNameFailed{"Couldn't Update Generic Name!", "জেনেরিক নাম হালনাগাদ করা যায়নি!"};
inline constexpr Tx readGenericNamesFailed{"Couldn't Read Generic Names!", "জেনেরিক নামগুলো পড়া যায়নি!"};
inline constexpr Tx genericNameInUse{"Generic name is used in a product. Cannot delete.",
                                     "জেনেরিক নামটি একটি পণ্যে ব্যবহৃত হয়েছে। মুছে ফেলা যাবে না।"};

inline constexpr Tx insertAttributeFailed{"Couldn't Create Attribute!", "অ্যাট্রিবিউট তৈরি করা যায়নি!"};
inline constexpr Tx readAttributesFailed{"Couldn't Read Attributes!", "অ্যাট্রিবিউটগুলো পড়া যায়নি!"};
inline constexpr Tx insertAttributeValueFailed{"Couldn't Create Attribute Value!", "অ্যাট্রিবিউটের মান তৈরি করা যায়নি!"};
inline constexpr Tx readAttributeValueFailed{"Couldn't Read Attribute Value!", "অ্যাট্রিবিউটের মান পড়া যায়নি!"};

inline constexpr Tx readProductsFailed{"Couldn't Read Products!", "পণ্যগুলো পড়া যায়নি!"};

}  // namespace catalogue::texts
