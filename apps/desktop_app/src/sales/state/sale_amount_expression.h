#pragma once
// Amount fields that accept a small calculator expression ("1200+350", "3*45.5").
#include <QString>
#include <optional>

namespace sales {

// True when the text holds one of "-", "+", "*", "/", "%" anywhere.
bool containsArithmeticOperator(const QString& text);

// What a field shows after its expression is replaced by its value: `amount` is set only when
// the text held an operator and evaluated; otherwise the text is unchanged and so is the amount
// the caller keeps (a malformed expression is not an error the user sees).
struct AppliedAmountExpression {
    QString text;
    std::optional<double> amount;
};
AppliedAmountExpression applyAmountExpression(const QString& text);

// The quick sale's total: none when valid, else the message to show. A text that is still an
// expression is refused as "Invalid amount!".
std::optional<QString> validateQuickSaleAmount(const QString& text);

}  // namespace sales
