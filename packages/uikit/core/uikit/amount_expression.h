#pragma once
// The quick sale's amount expressions, shared by the calculator pad and the state objects.
#include <QString>

#include "uikit/dates.h"  // FormatException

namespace uikit {

// An empty text is 0; "," is ignored; one trailing symbol of "+-*/%." is dropped; the rest
// is numbers with "+" "-" below "*" "/" "%" (remainder), left to right, in real arithmetic.
// Anything else throws FormatException ("The given input string was empty." or "The input
// String is not a correct expression").
double evaluateQuickSaleAmount(const QString& text);

}  // namespace uikit
