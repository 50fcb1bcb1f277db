#pragma once
// The figure fields of the purchase and return entries: six decimals, a typed Bangla digit kept
// as its Latin digit, and the number keyboard.
#include "uikit/l10n.h"

#include <QString>

class QWidget;

namespace uikit {
class LabeledTextField;
}

namespace vouchers::entry {

// The entry figures' input rule on a field made elsewhere.
void applyEntryAmountRule(uikit::LabeledTextField* field);

// A number field labelled `label`, named `name`, under the entry figures' rule.
uikit::LabeledTextField* entryAmountField(uikit::Tx label, const QString& name, QWidget* parent);

// The figure a field reads (up to six decimals); 0 when it reads none.
double entryAmountOf(const QString& text);

}  // namespace vouchers::entry
