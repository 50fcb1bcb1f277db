#include "uikit/amount_input_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolTip>
#include <functional>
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
class RefusalEndsOnLeaving : public QObject {
public:
    RefusalEndsOnLeaving(std::function<void()> clear, QObject* parent) : QObject(parent), clear_(std::move(clear)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) clear_();
        return false;
    }

private:
    std::function<void()> clear_;
};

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
                             host->showRefusal(message);
                         } else {
                             QToolTip::showText(line->mapToGlobal(QPoint(0, line->height())), message, line, {},
                                                3000);
                         }
                     });
    auto clearRefusal = [host, refusalShown] {
        if (refusalShown->isEmpty()) return;
        // A validator's own message, set by this edit meanwhile, stays.
        if (host && host->errorText() == *refusalShown) host->clearError();
        refusalShown->clear();
    };
    QObject::connect(line, &QLineEdit::textChanged, line, clearRefusal);
    // The refused key is past once the field is left: its word goes with it.
    line->installEventFilter(new RefusalEndsOnLeaving(clearRefusal, line));
}

void applyAmountInputRule(LabeledTextField* field, AmountInputRule rule) {
    applyAmountInputRule(field ? field->lineEdit() : nullptr, rule);
}

}  // namespace uikit
