#pragma once
// Texts the installment list and the payment dialog share.
#include "uikit/l10n.h"

#include <QString>
#include "returns/ui/installment_ui_texts_table.h"

namespace returns::installment_ui {
// An amount as a field shows it: no group separators, no trailing zeros.
inline QString plainAmount(double value) { return QString::number(value, 'g', 15); }
}  // namespace returns::installment_ui
