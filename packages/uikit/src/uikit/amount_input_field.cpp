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
    // The refusal shown under the field. Keys typed on after it leave a text that is not what was
    // typed ("-50" stands as 50): the word stays until the cashier takes characters out or
    // replaces the text, even when the field is left.
    struct Refusal {
        QString message;
        qsizetype length = 0;  // of the text when the key was refused, then after each key taken
        bool typedOn = false;  // a key was taken after the refusal
        qsizetype taken = 0;   // the length of the text last taken (the editor holds the refused one)
    };
    auto refusal = std::make_shared<Refusal>();
    refusal->taken = line->text().size();
    QPointer<OutlinedField> host = hostOf(line);
    QObject::connect(validator, &AmountInputValidator::refused, line, [line, host, rule, refusal](AmountInputProblem p) {
        const QString message = amountInputMessage(p, rule);
        if (host) {
            if (refusal->message.isEmpty()) refusal->typedOn = false;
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
    QObject::connect(line, &QLineEdit::textChanged, line, [line, refusal, clearRefusal] {
        refusal->taken = line->text().size();
        if (refusal->message.isEmpty()) return;
        // Only keys added on keep it: a shorter or replaced text is the cashier's correction.
        if (line->text().size() <= refusal->length) {
            clearRefusal();
            return;
        }
        refusal->length = line->text().size();
        refusal->typedOn = true;
    });
    // A refused key with nothing typed after it is past once the field is left: the field holds
    // what it held before the key.
    line->installEventFilter(new RefusalEndsOnLeaving(
        [refusal, clearRefusal] {
            if (!refusal->typedOn) clearRefusal();
        },
        line));
}

void applyAmountInputRule(LabeledTextField* field, AmountInputRule rule) {
    applyAmountInputRule(field ? field->lineEdit() : nullptr, rule);
}

}  // namespace uikit
