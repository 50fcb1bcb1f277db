#pragma once
// Texts of the main window frame: sale tabs and the keyboard shortcuts panel.
#include "uikit/l10n.h"

namespace core::frame_texts {

using uikit::Tx;

inline constexpr Tx newTab{"New Tab", "নতুন ট্যাব"};
inline constexpr Tx closeAll{"Close All", "সব বন্ধ করুন"};
inline constexpr Tx tabPrefix{"Tab ", "ট্যাব "};
inline constexpr Tx shortcutsTitle{"Point Of Sale - Keyboard Shortcuts", "পয়েন্ট অফ সেল - কীবোর্ড শর্টকাট"};
inline constexpr Tx keyboardShortcuts{"Keyboard Shortcuts", "কীবোর্ড শর্টকাট"};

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
