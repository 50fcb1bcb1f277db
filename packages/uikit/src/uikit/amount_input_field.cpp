#include "uikit/amount_input_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolTip>
#include <functional>
#include <memory>
#include <utility>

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
    // The refusal shown under the field: the text is not what was typed ("-50" stands as 50, a
    // thirteenth digit is not in it), so the word stays, also when the field is left, until the
    // cashier takes characters out or replaces the text.
    struct Refusal {
        QString message;
        qsizetype length = 0;  // of the text when the key was refused, then after each key taken
        qsizetype taken = 0;   // the length of the text last taken (the editor holds the refused one)
        bool edited = false;   // the change under way is the cashier's, not a write of the program's
    };
    auto refusal = std::make_shared<Refusal>();
    refusal->taken = line->text().size();
    QPointer<OutlinedField> host = hostOf(line);
    QObject::connect(validator, &AmountInputValidator::refused, line, [line, host, rule, refusal](AmountInputProblem p) {
        const QString message = amountInputMessage(p, rule);
        if (host) {
            refusal->length = refusal->taken;
            refusal->message = message;
            host->showRefusal(message);
        } else {
            QToolTip::showText(line->mapToGlobal(QPoint(0, line->height())), message, line, {}, 3000);
        }
    });
    auto clearRefusal = [host, refusal] {
        if (refusal->message.isEmpty()) return;
        // A validator's own message, set by this edit meanwhile, stays.
        if (host && host->errorText() == refusal->message) host->clearError();
        refusal->message.clear();
    };
    // The editor tells the cashier's edits first, then every change.
    QObject::connect(line, &QLineEdit::textEdited, line, [refusal] { refusal->edited = true; });
    QObject::connect(line, &QLineEdit::textChanged, line, [line, refusal, clearRefusal] {
        refusal->taken = line->text().size();
        const bool edited = std::exchange(refusal->edited, false);
        if (refusal->message.isEmpty()) return;
        // Only keys added on keep it: a shorter or replaced text is the cashier's correction, a
        // text the program writes (its check of the text on the way included) replaces what was typed.
        if (!edited || line->text().size() <= refusal->length) {
            clearRefusal();
            return;
        }
        refusal->length = line->text().size();
    });
}

void applyAmountInputRule(LabeledTextField* field, AmountInputRule rule) {
    applyAmountInputRule(field ? field->lineEdit() : nullptr, rule);
}

}  // namespace uikit
