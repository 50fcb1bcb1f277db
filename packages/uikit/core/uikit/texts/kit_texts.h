#pragma once
// Texts of the kit's own views (dialogs, alerts, status views), English and Bangla.
#include "uikit/l10n.h"
#include "uikit/status_alert.h"
#include "uikit/texts/kit_texts_table.h"

namespace uikit::kit_texts {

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

inline constexpr const char* deleteQuestionStart = "Do you want to delete ";

}  // namespace uikit::kit_texts
