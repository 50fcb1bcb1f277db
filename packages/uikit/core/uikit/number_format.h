#pragma once
// Amounts in taka, plain numbers, numbers in words, and reading typed numbers.
#include <QLocale>
#include <QString>
#include <optional>

namespace uikit {

inline const QString kTakaSymbol = QStringLiteral("৳ ");

// How a number is written: digits of a locale, grouping, prefix symbol and fraction digits.
struct NumberFormat {
    enum class Grouping { none, threes, lakhs };  // lakhs: last three, then by two (12,34,567)
    bool bengaliDigits = false;
    Grouping grouping = Grouping::threes;
    QString symbol;  // written after the sign, before the number
    int minimumFractionDigits = 0;
    int maximumFractionDigits = 3;

    // Halves away from zero on the stored value; a value that rounds to zero has no sign.
    QString format(double value) const;
};

// Raises the maximum when it is below the new minimum, and the other way round.
void setMinimumFractionDigits(NumberFormat& format, int count);
void setMaximumFractionDigits(NumberFormat& format, int count);

bool usesBengaliDigits(const QLocale& locale);
// A currency format with the taka symbol for a pattern such as "¤#,##0.#####"; like any
// currency format it shows exactly two fraction digits until told otherwise.
NumberFormat takaCurrencyFormat(const QString& pattern, const QLocale& locale);

// The decimal setting of the device: two to six places.
enum class DecimalPoint { two, three, four, five, six };
int decimalDigitsOf(DecimalPoint point);
std::optional<DecimalPoint> decimalPointFromDigits(int digits);

QString formatTakaAmount(double amount, const QLocale& locale, int decimalDigits = 2);
QString formatAmountUpTo6(const QLocale& locale, double amount);
QString formatAmountPlain(double amount, const QLocale& locale, std::optional<int> decimalDigits = std::nullopt);
// "#,##0.###" with Latin digits whatever the language.
QString formatNumberForDisplay(double number);

// Rounds to `decimals` places, halves away from zero on the exact stored value.
double roundHalfAwayFromZero(double value, int decimals);
// Latin digits, optional leading "-", optional "," group separators and "." fraction.
std::optional<double> parseNumberOrNull(const QString& text);
std::optional<double> parseAmountText(const QString& text, int decimals = 2);

QString amountInWordsEnglish(long long n);
QString amountInWordsBangla(long long n);
// The amount rounded to whole taka in the words of the document's locale, then "Taka only".
QString amountInWordsForInvoice(double amount, const QLocale& documentLocale);

// The share `percent` of `base`; it counts only for a base above 0 and 0 < percent <= 100.
double percentAmountOf(double base, double percent);
// The percent that `part` is of `base`, under the same rule (0 otherwise).
double percentOfAmount(double base, double part);

// Latin digits to Bengali digits and back.
QString toBengaliDigits(const QString& text);
QString toLatinDigits(const QString& text);
// The text's digits in the script of the current language (a count beside Bangla amounts).
QString inScreenDigits(const QString& text);
// A count (a list's row number, a number of items or days) in the digits of the current language.
QString formatCountOnScreen(long long count);
// A quantity, weight or percentage shown beside amounts: `formatNumberForDisplay`'s pattern in the
// digits of the current language (a field's text stays in `formatNumberForDisplay`).
QString formatNumberOnScreen(double number);

}  // namespace uikit
