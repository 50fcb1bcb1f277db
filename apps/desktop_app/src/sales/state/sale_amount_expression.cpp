/*
 * Turns what is typed into an amount field into a number in two steps. applyAmountExpression
 * replaces a calculation by its value, and validateQuickSaleAmount then judges the resulting text.
 */
#include "sales/state/sale_amount_expression.h"

#include <QRegularExpression>
#include <cmath>

#include "uikit/amount_expression.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/texts/validator_texts.h"

namespace sales {

namespace vt = uikit::validator_texts;

namespace {
constexpr uikit::Tx kInfiniteAmount{"Invalid Infinite/NaN amount!", "পরিমাণটি অসীম বা সংখ্যা নয়!"};
}

// The sign counts too, so "-5" is treated as an expression.
bool containsArithmeticOperator(const QString& text) {
    static const QRegularExpression anyOperator(QStringLiteral("[-+*/%]"));
    return text.contains(anyOperator);
}

AppliedAmountExpression applyAmountExpression(const QString& text) {
    // A plain "1200" comes back unformatted and without an amount, so the caller reads the number
    // itself.
    if (!containsArithmeticOperator(text)) return {text, std::nullopt};
    try {
        const double value = uikit::evaluateQuickSaleAmount(text);
        return {uikit::formatNumberForDisplay(value), value};
    } catch (const uikit::FormatException&) {
        // The field keeps what was typed; the caller's amount stays as it was.
        return {text, std::nullopt};
    }
}

std::optional<QString> validateQuickSaleAmount(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return uikit::tr2(vt::amountRequired);
    const std::optional<double> amount = uikit::parseAmountText(trimmed, 2);
    if (!amount) return uikit::tr2(vt::invalidAmount);
    // Checked before the comparison, because infinity is above 0 and would pass as valid.
    if (!std::isfinite(*amount)) return uikit::tr2(kInfiniteAmount);
    if (*amount > 0) return std::nullopt;
    return uikit::tr2(vt::amountAbove0);
}

}  // namespace sales
