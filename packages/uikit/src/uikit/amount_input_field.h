#pragma once
// The amount rule of uikit/amount_input.h on a field: the key filter and the refusal message.
#include <QValidator>

#include "uikit/amount_input.h"

namespace uikit {

class LabeledTextField;

// The key filter of an amount field; `refused` tells which rule a refused edit broke.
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
// the next accepted edit.
void applyAmountInputRule(LabeledTextField* field, AmountInputRule rule);

}  // namespace uikit
