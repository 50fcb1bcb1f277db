#pragma once
// Texts the installment list and the payment dialog share.
#include "uikit/l10n.h"

#include <QString>

namespace returns::installment_ui {
inline constexpr uikit::Tx due{"Due", "বাকি"};
inline constexpr uikit::Tx paid{"Paid", "পরিশোধিত"};
// An amount as a field shows it: no group separators, no trailing zeros.
inline QString plainAmount(double value) { return QString::number(value, 'g', 15); }
}  // namespace returns::installment_ui
