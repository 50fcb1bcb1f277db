/*
 * Defines the messages as compile-time pairs, English in the first slot and Bangla in the second,
 * for the quantity, price and serial checks and for the end of a save. Being inline constexpr,
 * they can be included by several sources without a source file of their own. Swapping the two
 * slots of a pair would compile but show the wrong language.
 */
#pragma once
// Messages of the purchase return entry, English and Bangla. The save checks share the purchase
// entry's texts (purchase_entry_texts.h).
#include "uikit/l10n.h"

namespace purchases::texts {

// The system's own success texts name no return.
inline constexpr uikit::Tx purchaseReturnAdded{"Purchase add successfully", "ক্রয় ফেরত সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx purchaseReturnUpdated{"Purchase update successfully", "ক্রয় ফেরত সফলভাবে হালনাগাদ হয়েছে"};
inline constexpr uikit::Tx quantityRequired{"Quantity is Required!", "পরিমাণ দিতে হবে!"};
inline constexpr uikit::Tx invalidQuantity{"Invalid Quantity!", "পরিমাণ সঠিক নয়!"};
inline constexpr uikit::Tx quantityAbovePurchase{"Return quantity can not greater than purchase quantity",
                                                 "ফেরতের পরিমাণ ক্রয়ের পরিমাণের চেয়ে বেশি হতে পারে না"};
inline constexpr uikit::Tx currentStockExceeds{"Current stock exceeds!", "বর্তমান স্টকের চেয়ে বেশি!"};
inline constexpr uikit::Tx priceRequired{"Price is Required!", "দাম দিতে হবে!"};
inline constexpr uikit::Tx invalidAmount{"Invalid amount!", "টাকার পরিমাণ সঠিক নয়!"};
// The serial checks are English in both languages.
inline constexpr uikit::Tx returnSerialsRequired{"Product serial number is required!",
                                                 "Product serial number is required!"};
// Both slots must be edited together, or the wording would start to differ with the chosen
// language.
inline constexpr uikit::Tx returnSerialCountMismatch{"Product Quantity and serials Number must be equal!",
                                                     "Product Quantity and serials Number must be equal!"};
inline constexpr uikit::Tx serialNoRequired{"Please give serial no!", "Please give serial no!"};
// This one concerns a serial that is already picked, while serialNotOffered below concerns one
// that is not there to pick.
inline constexpr uikit::Tx serialAlreadyChosen{"This serial Number already existed in your Sale list!",
                                               "This serial Number already existed in your Sale list!"};
inline constexpr uikit::Tx serialNotOffered{"This serial Number dose not exist!", "This serial Number dose not exist!"};

}  // namespace purchases::texts
