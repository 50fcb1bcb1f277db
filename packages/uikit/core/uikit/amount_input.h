#pragma once
// The one rule every amount field of the kit types by: digits (Latin or Bangla), "," between
// the digits of the whole part, one "." with at most the decimal places of the setting, and a
// leading "-" only where the field allows it. A key or a paste that breaks the rule is refused
// as a whole (the text stays as it was) and the field says why; nothing is dropped silently.
#include <QString>

#include <optional>

namespace uikit {

struct AmountInputRule {
    int decimals = 2;  // 2 to 6, the device's decimal setting
    bool allowNegative = false;
};

enum class AmountInputProblem { none, notANumber, negative, tooManyDecimals };

// What is wrong with the text as typed; a text still being typed ("", "-", ".", "12.") is fine.
AmountInputProblem amountInputProblem(const QString& text, const AmountInputRule& rule);
// The field's message for a refused key, in the current language; empty for none.
QString amountInputMessage(AmountInputProblem problem, const AmountInputRule& rule);
// The text with Latin digits and without group separators, as the number readers take it.
QString normalizedAmountText(const QString& text);
// The number the text stands for, rounded to the rule's places; none when it does not read.
std::optional<double> readAmountInput(const QString& text, const AmountInputRule& rule);

}  // namespace uikit
