/*
 * Checks the text of an amount field against its rule, words the refusal and reads the number.
 * amountInputProblem makes the decision; amountInputMessage turns its answer into text, and
 * readAmountInput asks it first and parses only a text that passed. Digits are made Latin before
 * matching, so both scripts follow the same patterns.
 */
#include "uikit/amount_input.h"

#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/amount_input_texts.h"

#include <QRegularExpression>

namespace uikit {

namespace {
QString shownCount(int count) {
    const QString text = QString::number(count);
    return currentLanguage() == Language::bengali ? toBengaliDigits(text) : text;
}
}  // namespace

QString normalizedAmountText(const QString& text) {
    QString latin = toLatinDigits(text);
    latin.remove(QLatin1Char(','));
    return latin;
}

AmountInputProblem amountInputProblem(const QString& text, const AmountInputRule& rule) {
    // Whole part starts with a digit and may hold group commas; then one point and digits.
    static const QRegularExpression grouped(QStringLiteral("^(-?)((?:[0-9][0-9,]*)?)(?:\\.([0-9]*))?$"));
    // Differs from the grouped pattern only in refusing commas.
    static const QRegularExpression plain(QStringLiteral("^(-?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QString latin = toLatinDigits(text);
    const QRegularExpressionMatch m = (rule.groupSeparators ? grouped : plain).match(latin);
    if (!m.hasMatch()) {
        // A minus anywhere but first is as wrong as a letter; a first one may just be not allowed.
        if (!rule.allowNegative && latin.startsWith(QLatin1Char('-')) &&
            amountInputProblem(text.mid(1), rule) == AmountInputProblem::none)
            return AmountInputProblem::negative;
        return AmountInputProblem::notANumber;
    }
    // The sign is judged before the digits: "-1.234" under the default rule answers negative, not
    // tooManyDecimals.
    if (!m.captured(1).isEmpty() && !rule.allowNegative) return AmountInputProblem::negative;
    // The patterns accept a point with nothing after it, so whole-number fields must refuse "12."
    // here.
    if (rule.decimals == 0 && latin.contains(QLatin1Char('.'))) return AmountInputProblem::notANumber;
    if (rule.decimals > 0 && m.captured(3).size() > rule.decimals) return AmountInputProblem::tooManyDecimals;
    // Commas do not count towards the limit: "1,234" has four whole digits.
    if (rule.maxWholeDigits > 0 && QString(m.captured(2)).remove(QLatin1Char(',')).size() > rule.maxWholeDigits)
        return AmountInputProblem::tooLarge;
    return AmountInputProblem::none;
}

QString amountInputMessage(AmountInputProblem problem, const AmountInputRule& rule) {
    switch (problem) {
        case AmountInputProblem::none:
            return {};
        case AmountInputProblem::notANumber:
            return tr2(rule.decimals == 0 ? kOnlyWholeDigits : kOnlyDigits);
        case AmountInputProblem::negative:
            return tr2(kNotNegative);
        case AmountInputProblem::tooManyDecimals:
            return tr2(kTooManyDecimals).arg(shownCount(rule.decimals));
        case AmountInputProblem::tooLarge:
            return tr2(kTooLarge).arg(shownCount(rule.maxWholeDigits));
    }
    return {};
}

std::optional<double> readAmountInput(const QString& text, const AmountInputRule& rule) {
    if (amountInputProblem(text, rule) != AmountInputProblem::none) return std::nullopt;
    // Unfinished texts such as "" and "-" pass the check too and reach parseAmountText. A rule
    // that takes any places (-1) is read with 6.
    return parseAmountText(normalizedAmountText(text), rule.decimals < 0 ? 6 : rule.decimals);
}

}  // namespace uikit
