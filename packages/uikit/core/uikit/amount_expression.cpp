/*
 * Turns a typed sum such as "1,200+5%" into a number (here 1205): the text is cleaned, checked for
 * allowed characters, then handed to muParser, whose errors leave as FormatException.
 */
#include "uikit/amount_expression.h"

#include <muParser.h>

#include <QRegularExpression>
#include <cmath>

namespace uikit {

namespace {
double remainderOf(double a, double b) { return std::fmod(a, b); }
const QString kSymbols = QStringLiteral("+-*/%.");
const char* const kEmpty = "The given input string was empty.";
const char* const kMalformed = "The input String is not a correct expression";
}  // namespace

double evaluateQuickSaleAmount(const QString& text) {
    if (text.isEmpty()) return 0;
    QString expression = text;
    expression.remove(QLatin1Char(','));
    if (!expression.isEmpty() && kSymbols.contains(expression.back())) expression.chop(1);
    // Texts such as "," or "+" get here, being empty only after the cleaning; an empty text has
    // already answered 0.
    if (expression.isEmpty()) throw FormatException(kEmpty);
    // Only numbers and the five operators: no names, exponents, brackets or spaces reach
    // the parser.
    static const QRegularExpression allowed(QStringLiteral("^[0-9.+\\-*/%]+$"));
    if (!allowed.match(expression).hasMatch()) throw FormatException(kMalformed);
    try {
        mu::Parser parser;
        parser.SetDecSep('.');
        parser.SetArgSep(';');
        // "%" gets the rank of "*" and "/" and is taken from the left, so 10%4*3 is 2*3 = 6.
        parser.DefineOprt("%", remainderOf, mu::prMUL_DIV, mu::oaLEFT);
        parser.SetExpr(expression.toStdString());
        return parser.Eval();
    } catch (const mu::Parser::exception_type&) {
        throw FormatException(kMalformed);
    }
}

}  // namespace uikit
