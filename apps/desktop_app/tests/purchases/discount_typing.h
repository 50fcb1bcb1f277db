#pragma once
// A line discount typed into a line editor, step by step: the field, the text, and whether it is
// pasted rather than typed key by key.
#include <QString>

namespace purchases_test {

enum class DiscountField { quantity, percent, amount };

struct DiscountStep {
    DiscountField field;
    QString text;
    bool paste = false;
};

}  // namespace purchases_test
