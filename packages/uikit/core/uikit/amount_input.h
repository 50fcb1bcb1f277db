#pragma once
// The one rule every amount field of the kit types by: digits (Latin or Bangla), "," between
// the digits of the whole part, one "." with at most the decimal places of the setting, and a
// leading "-" only where the field allows it, and no more whole digits than the database keeps
// exactly. A key or a paste that breaks the rule is refused as a whole (the text stays as it
// was) and the field says why; nothing is dropped silently.
#include <QString>

#include <optional>

namespace uikit {

// A real keeps 15 significant digits: 12 before the point leave room for the places.
inline constexpr int kMaxAmountWholeDigits = 12;

struct AmountInputRule {
    int decimals = 2;  // 2 to 6, the device's decimal setting; 0 for whole numbers; -1 for any
    bool allowNegative = false;
    bool groupSeparators = true;                // "," between the whole part's digits
    int maxWholeDigits = kMaxAmountWholeDigits;  // 0: no limit (account numbers)
    bool latinDigits = false;                   // a typed Bangla digit is stored as its Latin digit
};

// The plain filter of the entry screens' figures and the number keyboard of the kit's fields:
// digits with at most one point, any places, Bangla digits taken as Latin ones.
inline constexpr AmountInputRule kDigitsInputRule{.decimals = -1, .groupSeparators = false, .latinDigits = true};
// Whole numbers (counts, days, account digits).
inline constexpr AmountInputRule kWholeNumberRule{.decimals = 0, .groupSeparators = false, .latinDigits = true};

enum class AmountInputProblem { none, notANumber, negative, tooManyDecimals, tooLarge };

// What is wrong with the text as typed; a text still being typed ("", "-", ".", "12.") is fine.
AmountInputProblem amountInputProblem(const QString& text, const AmountInputRule& rule);
// The field's message for a refused key, in the current language; empty for none.
QString amountInputMessage(AmountInputProblem problem, const AmountInputRule& rule);
// The text with Latin digits and without group separators, as the number readers take it.
QString normalizedAmountText(const QString& text);
// The number the text stands for, rounded to the rule's places; none when it does not read.
std::optional<double> readAmountInput(const QString& text, const AmountInputRule& rule);

}  // namespace uikit
