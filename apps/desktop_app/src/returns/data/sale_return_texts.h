/*
 * Holds the messages of the sale return repository and entry as compile-time pairs, the English
 * text first and the Bangla text second. The code that shows a message passes the pair on and
 * leaves the choice of language to the uikit. Being inline constexpr, the pairs can be included in
 * many source files without a second definition.
 */
#pragma once
// Failure texts of the sale return repository, English and Bangla.
#include "uikit/texts/kit_texts.h"
#include "uikit/l10n.h"

namespace returns::texts {

// The first four texts stand for the repository's operations: create, update, delete and read.
inline constexpr uikit::Tx createSaleReturnFailed{"Couldn't Create Sale Return!", "বিক্রয় ফেরত তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updateSaleReturnFailed{"Couldn't Update Sale Return!", "বিক্রয় ফেরত হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deleteSaleReturnFailed{"Couldn't Delete Sale Return!", "বিক্রয় ফেরত মুছে ফেলা যায়নি!"};
inline constexpr uikit::Tx readSaleReturnFailed{"Couldn't read Sale Return!", "বিক্রয় ফেরত পড়া যায়নি!"};

// The entry's own messages.
inline constexpr uikit::Tx saleReturnAdded{"Sale Return add successfully", "বিক্রয় ফেরত যোগ হয়েছে"};
inline constexpr uikit::Tx saleReturnUpdated{"Sale Return update successfully", "বিক্রয় ফেরত হালনাগাদ হয়েছে"};
inline constexpr uikit::Tx smsSent{"Sms sent successfully", "এসএমএস পাঠানো হয়েছে"};
// Takes over the kit's pair instead of repeating its words, so a change of wording there also
// applies here.
inline constexpr uikit::Tx somethingWentWrong = uikit::kit_texts::somethingWentWrong;
inline constexpr uikit::Tx noWriteAccess{"You don't have permission to do this", "আপনার এই কাজের অনুমতি নেই"};
inline constexpr uikit::Tx generalCustomerNotFound{"General customer not found!", "সাধারণ কাস্টমার পাওয়া যায়নি!"};
inline constexpr uikit::Tx productAlreadyAdded{"This Product Already Added", "এই পণ্যটি আগেই যোগ করা হয়েছে"};
// The wording allows a return of the full quantity sold: with 5 sold, 5 fits and 6 does not.
inline constexpr uikit::Tx quantityAboveSold{"Return quantity can not greater than sale quantity",
                                             "ফেরতের পরিমাণ বিক্রয়ের পরিমাণের চেয়ে বেশি হতে পারে না"};
// Zero itself is refused by this wording, as it is by the price text below.
inline constexpr uikit::Tx quantityNotAboveZero{"Quantity should be greater than 0!", "পরিমাণ ০ এর বেশি হতে হবে!"};
inline constexpr uikit::Tx priceNotAboveZero{"Price should be greater than 0!", "মূল্য ০ এর বেশি হতে হবে!"};

// As with the quantity, a return price equal to the sale price is within the wording.
inline constexpr uikit::Tx priceAboveSold{"Return price can not greater than sale price!",
                                          "ফেরতের মূল্য বিক্রয় মূল্যের চেয়ে বেশি হতে পারে না!"};
// The SMS tick's refusals are English in both languages.
inline constexpr uikit::Tx noInternet{"No Internet Connection!", "No Internet Connection!"};
// The space at the end is part of the text, so a comparison with it must include the space.
inline constexpr uikit::Tx noSmsLeft{"You have 0 sms left ", "You have 0 sms left "};
// The serial checks are English in both languages.
inline constexpr uikit::Tx serialRequired{"Please give serial no!", "Please give serial no!"};
inline constexpr uikit::Tx serialAlreadyChosen{"This serial Number already existed in your Sale list!",
                                               "This serial Number already existed in your Sale list!"};
inline constexpr uikit::Tx serialNotSold{"This serial Number dose not exist!", "This serial Number dose not exist!"};
inline constexpr uikit::Tx lineSerialsRequired{"Product serial number is required!", "Product serial number is required!"};
// Meant for a line whose serials differ in number from its quantity, such as 3 pieces with 2
// serials.
inline constexpr uikit::Tx lineSerialCountMismatch{"Product Quantity and serials Number must be equal!",
                                                   "Product Quantity and serials Number must be equal!"};

}  // namespace returns::texts
