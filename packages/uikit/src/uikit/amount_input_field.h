#pragma once
// The amount rule of uikit/amount_input.h on a field: the key filter and the refusal message.
#include <QValidator>

#include "uikit/amount_input.h"

class QLineEdit;

namespace uikit {

class LabeledTextField;

// The key filter of an amount field; `refused` tells which rule a refused edit broke. With the
// rule's `latinDigits` a typed Bangla digit is kept as the same Latin digit.
class AmountInputValidator : public QValidator {
    Q_OBJECT
public:
    AmountInputValidator(AmountInputRule rule, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    const AmountInputRule& rule() const { return rule_; }

signals:
    void refused(AmountInputProblem problem) const;

private:
    AmountInputRule rule_;
};

// Puts the rule on a one-line field: refused edits show their message under the field until
// the next accepted edit, and the field's figure is selected when it takes the focus, so the
// first key replaces it.
void applyAmountInputRule(LabeledTextField* field, AmountInputRule rule);
// The same on a line editor: the message goes under the kit field that hosts it, or, for a bare
// editor, into a short hint beside it.
void applyAmountInputRule(QLineEdit* line, AmountInputRule rule);
// The entry screens' figure filter: digits and one point (kDigitsInputRule).
inline void applyDigitsInput(QLineEdit* line) { applyAmountInputRule(line, kDigitsInputRule); }

}  // namespace uikit
