#include "uikit/amount_input_field.h"

#include <QLineEdit>
#include <memory>

#include "uikit/text_fields.h"

namespace uikit {

AmountInputValidator::AmountInputValidator(AmountInputRule rule, QObject* parent) : QValidator(parent), rule_(rule) {}

QValidator::State AmountInputValidator::validate(QString& input, int&) const {
    const AmountInputProblem problem = amountInputProblem(input, rule_);
    if (problem == AmountInputProblem::none) return Acceptable;
    emit refused(problem);
    return Invalid;
}

void applyAmountInputRule(LabeledTextField* field, AmountInputRule rule) {
    QLineEdit* line = field ? field->lineEdit() : nullptr;
    if (!line) return;
    auto* validator = new AmountInputValidator(rule, line);
    line->setValidator(validator);
    line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto refusedShown = std::make_shared<bool>(false);
    QObject::connect(validator, &AmountInputValidator::refused, field,
                     [field, rule, refusedShown](AmountInputProblem p) {
                         *refusedShown = true;
                         field->setErrorText(amountInputMessage(p, rule));
                     });
    QObject::connect(field, &LabeledTextField::textChanged, field, [field, refusedShown] {
        if (!*refusedShown) return;
        *refusedShown = false;
        field->clearError();
    });
}

}  // namespace uikit
