/*
 * Builds the entries' amount fields and reads their text back as numbers. Typing and parsing both
 * use six decimals, so the two limits must change together.
 */
#include "vouchers/entry/ui/entry_fields.h"

#include "uikit/amount_input_field.h"
#include "uikit/number_format.h"
#include "uikit/text_fields.h"

namespace vouchers::entry {

void applyEntryAmountRule(uikit::LabeledTextField* field) {
    uikit::applyAmountInputRule(field, uikit::AmountInputRule{.decimals = 6, .latinDigits = true});
}

uikit::LabeledTextField* entryAmountField(uikit::Tx label, const QString& name, QWidget* parent) {
    uikit::LabeledTextField::Options options;
    options.keyboard = uikit::KeyboardType::number;
    auto* field = new uikit::LabeledTextField(label, options, parent);
    field->setObjectName(name);
    applyEntryAmountRule(field);
    return field;
}

// Text that does not parse gives 0, the same as a typed 0.
double entryAmountOf(const QString& text) { return uikit::parseAmountText(text, 6).value_or(0); }

}  // namespace vouchers::entry
