#pragma once
// Texts of the kit's own views (dialogs, alerts, status views), English and Bangla.
#include "uikit/l10n.h"
#include "uikit/status_alert.h"

namespace uikit::kit_texts {

inline constexpr Tx acceptPrefix{"Accept ", "সম্মতি দিন "};
inline constexpr Tx okay{"Okay", "ঠিক আছে"};
// The failure of a step that has no text of its own.
inline constexpr Tx somethingWentWrong{"Something Went Wrong", "কিছু একটা ভুল হয়েছে"};

// Picker and form actions.
inline constexpr Tx cancel{"Cancel", "বাতিল"};
inline constexpr Tx ok{"OK", "ঠিক আছে"};
inline constexpr Tx addNew{"Add New", "যোগ"};

// A status alert's title when it has none of its own: its type's name.
constexpr Tx alertTypeTitle(StatusAlertType type) {
    switch (type) {
        case StatusAlertType::success:
            return {"Success", "সফল"};
        case StatusAlertType::warning:
            return {"Warning", "সতর্কতা"};
        case StatusAlertType::error:
            return {"Error", "ত্রুটি"};
        case StatusAlertType::info:
            break;
    }
    return {"Info", "তথ্য"};
}

// Confirmation dialog.
inline constexpr Tx confirmation{"Confirmation", "নিশ্চিতকরণ"};
inline constexpr Tx yes{"Yes", "হ্যাঁ"};
inline constexpr Tx no{"No", " না !"};

// Delete dialog (English only).
inline constexpr Tx deleteTitle = txSame("Confirm");
inline constexpr Tx deleteWarningSign = txSame("⚠️");
inline constexpr Tx deleteYes = txSame("Yes");
inline constexpr Tx deleteNo = txSame("No");
inline constexpr const char* deleteQuestionStart = "Do you want to delete ";

// Warning banner (English only).
inline constexpr Tx dismiss = txSame("DISMISS");

// Status message view.
inline constexpr Tx noDataFound{"No Data Found!", "কোনো ডেটা পাওয়া যায়নি!"};
inline constexpr Tx dataLoading{"Data Loading...", "ডেটা লোড হচ্ছে..."};
inline constexpr Tx dataError{"Data Error Occurred!", "ডেটা ত্রুটি ঘটেছে!"};
inline constexpr Tx deviceScanning{"Device Scanning...", "ডিভাইস স্ক্যান হচ্ছে..."};
inline constexpr Tx generatingPdf{"Generating PDF...", "PDF তৈরি হচ্ছে..."};
inline constexpr Tx noDeviceFound{"No Device Found!", "ডিভাইস পাওয়া যায়নি"};
inline constexpr Tx unavailableBluetoothDevice{
    "Device unavailable! Possible scenarios:\n"
    "1. No device found.\n"
    "2. Device is turned off.\n"
    "3. Device restart required.\n"
    "4. Device is out of range.\n"
    "5. Device is already connected to another device.\n"
    "6. Bluetooth permission not granted.\n"
    "7. Bluetooth is not available.",
    "ডিভাইস পাওয়া যায়নি! সম্ভাব্য পরিস্থিতি:\n"
    "1. কোনো ডিভাইস পাওয়া যায়নি।\n"
    "2. ডিভাইস বন্ধ আছে।\n"
    "3. ডিভাইস পুনরায় চালু করা প্রয়োজন।\n"
    "4. ডিভাইস রেঞ্জের বাইরে।\n"
    "5. ডিভাইস ইতিমধ্যে অন্য ডিভাইসে সংযুক্ত।\n"
    "6. ব্লুটুথ অনুমতি দেওয়া হয়নি।\n"
    "7. ব্লুটুথ পাওয়া যায়নি।"};

// Amount in words on invoices.
inline constexpr Tx takaOnly{"Taka only", "টাকা মাত্র"};

}  // namespace uikit::kit_texts
