#pragma once
// Texts and key rules the sale list, the total sale list and the sale details share.
#include "uikit/l10n.h"

#include <QKeyEvent>

namespace sales::list_ui {

inline constexpr uikit::Tx kInvoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx kDate{"Date", "তারিখ"};
inline constexpr uikit::Tx kTotalAmount{"Total Amount", "মোট টাকা "};
inline constexpr uikit::Tx kStatus{"Status", "অবস্থা"};
inline constexpr uikit::Tx kAction{"Action", "অ্যাকশন"};
inline constexpr uikit::Tx kDue{"Due", "বাকি"};
inline constexpr uikit::Tx kPaid{"Paid", "পরিশোধিত"};
inline constexpr uikit::Tx kAdvance{"Advance", "অগ্রিম"};

// Arrow keys move the highlight one press at a time: a held key does not repeat.
inline bool swallowHeldArrow(QKeyEvent* key) {
    return key->isAutoRepeat() && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up);
}

}  // namespace sales::list_ui
