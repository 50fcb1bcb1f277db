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

namespace core::frame_texts {

inline constexpr Tx quickSale{"Quick Sale", "দ্রুত বিক্রয়"};
inline constexpr Tx dashboard{"Dashboard", "ড্যাশবোর্ড"};
inline constexpr Tx pointOfSale{"Point of Sale", "বিক্রয় পয়েন্ট"};
inline constexpr Tx purchase{"Purchase", "ক্রয়"};
inline constexpr Tx productEntry{"Product Entry", "পণ্য এন্ট্রি"};
inline constexpr Tx eCommerce{"E-commerce", "E-commerce"};
inline constexpr Tx eCommerceTitle{"E-commerce Feature", "ই-কমার্স ফিচার"};
inline constexpr Tx comingSoon{"This feature is coming soon!", "এই ফিচারটি শীঘ্রই আসছে!"};
inline constexpr Tx userProfile{"User Profile", "ইউজার প্রোফাইল"};
inline constexpr Tx businessProfile{"Business Profile", "ব্যবসায়িক প্রোফাইল"};
inline constexpr Tx signOut{"Sign Out", "সাইন আউট"};
inline constexpr Tx signOutQuestion{"Do you want to sign out?", "আপনি কি সাইন আউট করতে চান?"};
inline constexpr Tx notAvailableText{"N/A", "N/A"};

}  // namespace core::frame_texts
