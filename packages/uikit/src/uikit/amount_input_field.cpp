#include "uikit/amount_input_field.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolTip>
#include <memory>

#include "uikit/number_format.h"
#include "uikit/text_fields.h"

namespace uikit {

AmountInputValidator::AmountInputValidator(AmountInputRule rule, QObject* parent) : QValidator(parent), rule_(rule) {}

QValidator::State AmountInputValidator::validate(QString& input, int&) const {
    // Bangla digits are one UTF-16 unit each, as the Latin ones: the caret keeps its place.
    if (rule_.latinDigits) input = toLatinDigits(input);
    const AmountInputProblem problem = amountInputProblem(input, rule_);
    if (problem == AmountInputProblem::none) return Acceptable;
    emit refused(problem);
    return Invalid;
}

namespace {
OutlinedField* hostOf(QLineEdit* line) {
    for (QWidget* w = line->parentWidget(); w; w = w->parentWidget())
        if (auto* field = qobject_cast<OutlinedField*>(w)) return field->editor() == line ? field : nullptr;
    return nullptr;
}
}  // namespace

void applyAmountInputRule(QLineEdit* line, AmountInputRule rule) {
    if (!line) return;
    auto* validator = new AmountInputValidator(rule, line);
    line->setValidator(validator);
    line->setInputMethodHints(rule.decimals == 0 ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
    selectAllOnFocus(line);
    // The refusal shown under the field, until the next accepted edit.
    auto refusalShown = std::make_shared<QString>();
    QPointer<OutlinedField> host = hostOf(line);
    QObject::connect(validator, &AmountInputValidator::refused, line,
                     [line, host, rule, refusalShown](AmountInputProblem p) {
                         const QString message = amountInputMessage(p, rule);
                         if (host) {
                             *refusalShown = message;
                             host->setErrorText(message);
                         } else {
                             QToolTip::showText(line->mapToGlobal(QPoint(0, line->height())), message, line, {},
                                                3000);
                         }
                     });
    QObject::connect(line, &QLineEdit::textChanged, line, [host, refusalShown] {
        if (refusalShown->isEmpty()) return;
        // A validator's own message, set by this edit meanwhile, stays.
        if (host && host->errorText() == *refusalShown) host->clearError();
        refusalShown->clear();
    });
}

void applyAmountInputRule(LabeledTextField* field, AmountInputRule rule) {
    applyAmountInputRule(field ? field->lineEdit() : nullptr, rule);
}

}  // namespace uikit
