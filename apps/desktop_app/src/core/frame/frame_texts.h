#pragma once
// Texts of the main window frame: sale tabs and the keyboard shortcuts panel.
#include "uikit/l10n.h"
#include "core/frame/frame_texts_table.h"

namespace core::frame_texts {

using uikit::Tx;

struct ShortcutRow {
    const char* keys;
    Tx description;
};

// The keys of the sale screen, in the order the panel lists them.
inline constexpr ShortcutRow saleShortcutTable[] = {
    {"Ctrl + P", {"Select Product", "পণ্য নির্বাচন"}},
    {"Ctrl + E", {"Edit Product Price", "পণ্যের দাম সম্পাদনা"}},
    {"Ctrl + Enter", {"Add product to list", "তালিকায় পণ্য যোগ করুন"}},
    {"Ctrl + C", {"Select Party", "পার্টি নির্বাচন"}},
    {"Ctrl + R", {"Reset Product Add Field", "পণ্য যোগের ঘর খালি করুন"}},
    {"Ctrl + D", {"Total Discount", "মোট ছাড়"}},
    {"Ctrl + A", {"Open Additional Tab", "অতিরিক্ত ট্যাব খুলুন"}},
    {"Ctrl + F", {"Full paid", "সম্পূর্ণ পরিশোধ"}},
    {"Ctrl + S", {"Sale Entry", "বিক্রয় এন্ট্রি"}},
};

}  // namespace core::frame_texts
