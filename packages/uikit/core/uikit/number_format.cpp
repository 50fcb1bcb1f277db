/*
 * Turns amounts into display text or spoken words, and typed text back into numbers. The display
 * helpers each fill in a NumberFormat and hand the value to its format(), which rounds, groups,
 * trims zeros and swaps in Bengali digits last. Typed text takes the other way: a shape check,
 * then conversion, then rounding on the exact stored value. The word functions split a whole
 * number into thousands for English, or into crore, lakh and thousand for Bangla, and join the
 * spoken groups. Most helpers take their language from a QLocale argument, while the on-screen
 * ones at the end ask for the current language.
 */
#include "uikit/number_format.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "uikit/l10n.h"
#include "uikit/texts/kit_texts.h"

namespace uikit {

namespace {

// Exact decimal expansion of |value| with `places` fraction digits, truncated (not rounded).
// glibc prints the exact binary value; 80 more digits than needed keep the cut exact for
// every amount that can reach a screen.
QString exactDecimal(double value, int places) {
    const int precision = places + 80;
    // The first call only measures the text, since a large double can need hundreds of digits; the
    // extra byte in the buffer holds the terminator.
    const int size = std::snprintf(nullptr, 0, "%.*f", precision, std::fabs(value));
    std::vector<char> buffer(size_t(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, std::fabs(value));
    return QString::fromLatin1(buffer.data(), size);
}

// Adds one to the last digit of a digit string, carrying leftwards.
QString incrementDigits(QString digits) {
    // Trailing nines turn to zero until a smaller digit takes the carry: "1299" becomes "1300".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    // Reached only when no digit could take the carry, so the text grows by one: "999" becomes
    // "1000". Callers must not assume an unchanged length.
    return QLatin1Char('1') + digits;
}

// |value| rounded half away from zero to `places` digits, as whole and fraction digit texts,
// on the exact stored value.
std::pair<QString, QString> roundExact(double value, int places) {
    const QString text = exactDecimal(value, places);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = text.left(point);
    QString fraction = text.mid(point + 1, places);
    // The first dropped digit alone decides, because the text shows the stored value and not the
    // typed one: 2.675 is stored slightly lower, its third digit is 4, and two places give 2.67.
    const bool up = text.at(point + 1 + places) >= QLatin1Char('5');
    if (up) {
        // Whole and fraction are joined so that a carry can cross the point: 9.996 at two places
        // is "999", becomes "1000" and splits into "10" and "00". The split counts from the right
        // because the whole part may have grown.
        QString joined = incrementDigits(whole + fraction);
        whole = joined.left(joined.size() - places);
        fraction = joined.right(places);
    }
    return {whole, fraction};
}

// Expects bare digits without sign or point. The last three digits stay together, then groups of
// two or three go in front: "1234567" gives "12,34,567" in lakhs and "1,234,567" in threes.
QString groupDigits(const QString& whole, NumberFormat::Grouping grouping) {
    if (grouping == NumberFormat::Grouping::none || whole.size() <= 3) return whole;
    QString out = whole.right(3);
    QString rest = whole.left(whole.size() - 3);
    const int step = grouping == NumberFormat::Grouping::lakhs ? 2 : 3;
    while (!rest.isEmpty()) {
        // The leftmost group may be shorter than the step, so no padding or leading comma appears.
        const qsizetype take = qMin<qsizetype>(step, rest.size());
        out.prepend(rest.right(take) + QLatin1Char(','));
        rest.chop(take);
    }
    return out;
}

bool isFiniteNumber(double v) { return std::isfinite(v); }

}  // namespace

// Relies on the ten Bengali digits being consecutive from U+09E6. Signs, commas, points and
// letters pass through, so it can run on finished text.
QString toBengaliDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = QChar(0x09E6 + (c.unicode() - '0'));
    return out;
}

QString toLatinDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 0x09E6 && c.unicode() <= 0x09EF) c = QChar('0' + (c.unicode() - 0x09E6));
    return out;
}

QString NumberFormat::format(double value) const {
    // Returns before any arithmetic, as the integer conversions below need a finite value; these
    // texts carry no symbol and no Bengali digits.
    if (!isFiniteNumber(value)) return std::isnan(value) ? QStringLiteral("NaN") : (value < 0 ? "-∞" : "∞");
    // At most 15 places keeps the scaled fraction below 10^15, which both a double and a qint64
    // hold exactly.
    const int places = qBound(0, maximumFractionDigits, 15);
    // The fraction is scaled as a floating-point product and rounded half away from zero
    // (2.675 is stored below 2.675 and keeps 2.67; 0.125 gives 0.13); a carry goes into
    // the whole part.
    const double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    const double scale = std::pow(10.0, places);
    double scaledFraction = std::round((magnitude - whole) * scale);
    // 1.996 at two places scales to about 99.6 and rounds to 100, which is a full unit: the whole
    // part becomes 2 and the fraction 0. With zero places the scale is 1, so 2.5 reaches 3 by the
    // same step.
    if (scaledFraction >= scale) {
        whole += 1;
        scaledFraction -= scale;
    }
    // A whole number below 2^63 converts exactly to an integer; larger ones are written out digit by digit.
    QString wholeText;
    if (whole < 0x1p63) {
        wholeText = QString::number(qint64(whole));
    } else {
        wholeText = exactDecimal(whole, 0);
        wholeText.truncate(wholeText.indexOf(QLatin1Char('.')));
    }
    QString fractionText;
    if (places > 0) {
        // Padding restores the zeros an integer loses: the fraction of 5.05 is the number 5 and
        // must read "05", not "5".
        fractionText = QString::number(qint64(scaledFraction)).rightJustified(places, QLatin1Char('0'));
        // The minimum is capped at the places in use; trimming stops there, so 12.5 at two places
        // reads "12.50" with a minimum of 2 and "12.5" with 0.
        const int keep = qBound(0, minimumFractionDigits, places);
        while (fractionText.size() > keep && fractionText.endsWith(QLatin1Char('0'))) fractionText.chop(1);
    }
    // Tested after rounding, so -0.001 at two places is written without a minus sign.
    const bool zero = whole == 0 && scaledFraction == 0;
    QString number = groupDigits(wholeText, grouping);
    if (!fractionText.isEmpty()) number += QLatin1Char('.') + fractionText;
    // Runs after grouping and joining; commas and the point are the same in both scripts.
    if (bengaliDigits) number = toBengaliDigits(number);
    return (value < 0 && !zero ? QStringLiteral("-") : QString()) + symbol + number;
}

void setMinimumFractionDigits(NumberFormat& format, int count) {
    format.minimumFractionDigits = count;
    if (format.maximumFractionDigits < count) format.maximumFractionDigits = count;
}

void setMaximumFractionDigits(NumberFormat& format, int count) {
    format.maximumFractionDigits = count;
    if (format.minimumFractionDigits > count) format.minimumFractionDigits = count;
}

bool usesBengaliDigits(const QLocale& locale) { return locale.language() == QLocale::Bengali; }

NumberFormat takaCurrencyFormat(const QString& pattern, const QLocale& locale) {
    NumberFormat format;
    format.bengaliDigits = usesBengaliDigits(locale);
    // The generic currency sign in the pattern only switches the taka symbol on; without it the
    // number has no prefix.
    format.symbol = pattern.contains(QChar(0x00A4)) ? kTakaSymbol : QString();
    const QString wholePart = pattern.section(QLatin1Char('.'), 0, 0);
    // The commas left of the point choose the grouping. "¤#,##0" splits into two parts and gives
    // threes; "#,##,##0" splits into three with a middle part of two characters and gives lakhs.
    const QStringList groups = wholePart.split(QLatin1Char(','));
    if (groups.size() < 2)
        format.grouping = NumberFormat::Grouping::none;
    else if (groups.size() >= 3 && groups.at(groups.size() - 2).size() == 2)
        format.grouping = NumberFormat::Grouping::lakhs;
    else
        format.grouping = NumberFormat::Grouping::threes;
    // The fraction marks of the pattern are not read, so callers wanting other limits must set
    // them on the returned format.
    format.minimumFractionDigits = 2;
    format.maximumFractionDigits = 2;
    return format;
}

// Depends on the enumerators running in order from two: two is 0 and gives 2, six is 4 and gives
// 6. decimalPointFromDigits inverts this and must change with it.
int decimalDigitsOf(DecimalPoint point) { return 2 + int(point); }

std::optional<DecimalPoint> decimalPointFromDigits(int digits) {
    if (digits < 2 || digits > 6) return std::nullopt;
    return DecimalPoint(digits - 2);
}

// A minimum of 0 drops trailing zeros: 1500 reads "৳ 1,500". The pattern groups by threes for
// every locale; a Bengali one changes only the digits.
QString formatTakaAmount(double amount, const QLocale& locale, int decimalDigits) {
    NumberFormat format = takaCurrencyFormat(QStringLiteral("¤#,##0.#####"), locale);
    setMinimumFractionDigits(format, 0);
    setMaximumFractionDigits(format, decimalDigits);
    return format.format(amount);
}

QString formatAmountUpTo6(const QLocale& locale, double amount) {
    NumberFormat format = takaCurrencyFormat(QStringLiteral("¤#,##0.######"), locale);
    setMinimumFractionDigits(format, 0);
    setMaximumFractionDigits(format, 6);
    return format.format(amount);
}

// Without a digit count up to three fraction digits show and trailing zeros go; with one, exactly
// that many show, so 5 at two digits is "5.00". Unlike formatTakaAmount, a Bengali locale also
// switches the grouping to lakhs.
QString formatAmountPlain(double amount, const QLocale& locale, std::optional<int> decimalDigits) {
    NumberFormat format;
    format.bengaliDigits = usesBengaliDigits(locale);
    format.grouping = format.bengaliDigits ? NumberFormat::Grouping::lakhs : NumberFormat::Grouping::threes;
    format.minimumFractionDigits = decimalDigits.value_or(0);
    format.maximumFractionDigits = decimalDigits.value_or(3);
    return format.format(amount);
}

// Keeps the default Latin digits and grouping by threes, a form parseNumberOrNull can read back:
// "1,234.5" gives 1234.5.
QString formatNumberForDisplay(double number) {
    NumberFormat format;
    format.minimumFractionDigits = 0;
    format.maximumFractionDigits = 3;
    return format.format(number);
}

double roundHalfAwayFromZero(double value, int decimals) {
    if (!isFiniteNumber(value)) return value;
    // Keeps the index inside the table of 21 powers below; extend both together.
    decimals = qBound(0, decimals, 20);
    // Below 2^52 units of 10^-decimals the rounding needs no text: the exact product
    // |value| × 10^decimals is `scaled` plus its error (exact through fma), the rounded count of
    // units is an exact double, and dividing it by the exact power of ten rounds correctly, as
    // reading back the rounded decimal text does. It runs for every line each time totals are asked.
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10,
                                              1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
    const double magnitude = std::fabs(value);
    const double scale = kPowersOfTen[decimals];
    const double scaled = magnitude * scale;
    if (scaled < 0x1p52) {
        double units = 0;
        // A rounded product below one half is an exact one below it too.
        if (scaled >= 0.5) {
            // Recovers what rounding the product lost. 2.675 × 100 comes out as exactly 267.5, but
            // the error is negative, so the true product lies below one half and the result stays
            // 2.67. For 0.125 the error is 0 and the result is 0.13.
            const double error = std::fma(magnitude, scale, -scaled);
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            // The fraction is a multiple of the product's last place and the error at most half of
            // one: only a fraction of exactly one half needs the error's sign.
            units = whole + ((fraction > 0.5 || (fraction == 0.5 && error >= 0)) ? 1.0 : 0.0);
        }
        // Rounding worked on the magnitude; this restores the sign, also on a zero result.
        return std::copysign(units / scale, value);
    }
    // Larger products, including one that overflowed to infinity, go through the decimal text
    // instead.
    const auto [whole, fraction] = roundExact(value, decimals);
    const QString text = (std::signbit(value) ? QStringLiteral("-") : QString()) + whole +
                         (decimals > 0 ? QLatin1Char('.') + fraction : QString());
    return text.toDouble();
}

std::optional<double> parseNumberOrNull(const QString& text) {
    // Digits with optional commas, optionally a point and digits; a lone point at either
    // end is accepted as long as there is a digit ("5." and ".5").
    static const QRegularExpression shape(QStringLiteral("^-?(?:[0-9][0-9,]*)?(?:\\.[0-9]*)?$"));
    // Only Latin digits match, so Bengali input has to pass through toLatinDigits first. Comma
    // positions are not checked: "1,2,3" reads as 123.
    if (!shape.match(text).hasMatch()) return std::nullopt;
    QString digits = text;
    digits.remove(QLatin1Char(','));
    // The shape also matches an empty text, "-" and ".", which hold no digit and must not become a
    // number.
    if (!digits.contains(QRegularExpression(QStringLiteral("[0-9]")))) return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(digits, &ok);
    // A digit run too large for a double gives no value instead of infinity.
    if (!ok || !isFiniteNumber(value)) return std::nullopt;
    return value;
}

std::optional<double> parseAmountText(const QString& text, int decimals) {
    const std::optional<double> number = parseNumberOrNull(text);
    if (!number) return std::nullopt;
    // Rounds the stored double, so the typed text "2.675" gives 2.67 at two decimals.
    return roundHalfAwayFromZero(*number, decimals);
}

// ---------------------------------------------------------------- words

namespace {
// Indexed by the number itself, up to 19. Entry 0 is empty because a zero inside a larger number
// is not spoken.
const char* const kOnes[] = {"",         "one",     "two",     "three",     "four",     "five",    "six",
                             "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit; the first two entries are placeholders, as numbers below 20 come from
// kOnes.
const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
const char* const kScales[] = {"", "thousand", "million", "billion", "trillion", "quadrillion"};

// Every number below 100 has its own entry, indexed directly, because Bangla words for them are
// not composed from tens and ones.
const char* const kBanglaWords[100] = {
    "",      "এক",      "দুই",       "তিন",      "চার",     "পাঁচ",     "ছয়",       "সাত",      "আট",      "নয়",
    "দশ",    "এগারো",   "বারো",     "তেরো",     "চৌদ্দ",    "পনেরো",   "ষোল",      "সতেরো",    "আঠারো",   "উনিশ",
    "বিশ",   "একুশ",     "বাইশ",     "তেইশ",     "চব্বিশ",   "পঁচিশ",    "ছাব্বিশ",   "সাতাশ",    "আটাশ",    "ঊনত্রিশ",
    "ত্রিশ",  "একত্রিশ",  "বত্রিশ",    "তেত্রিশ",   "চৌত্রিশ",  "পঁত্রিশ",   "ছত্রিশ",    "সত্রিশ",    "আটত্রিশ",  "ঊনচল্লিশ",
    "চল্লিশ", "একচল্লিশ", "বিয়াল্লিশ", "তেতাল্লিশ", "চুয়াল্লিশ", "পঁয়চল্লিশ", "ছেচল্লিশ",  "সিয়াল্লিশ", "আটচল্লিশ", "ঊনপঞ্চাশ",
    "পঞ্চাশ", "একান্ন",   "বাহান্ন",   "তিপ্পান্ন",  "চুয়ান্ন",   "পঞ্চান্ন",  "ছাপ্পান্ন",  "সাতান্ন",   "আটান্ন",   "ঊনষাট",
    "ষাট",   "একষট্টি",  "বাষট্টি",   "তেষট্টি",   "চৌষট্টি",  "পঁষট্টি",   "ছেষট্টি",   "সাতষট্টি",  "আটষট্টি",  "ঊনসত্তর",
    "সত্তর",  "একাত্তর",  "বাহাত্তর",  "তিয়াত্তর",  "চিয়াত্তর", "পঁচাত্তর",  "ছিয়াত্তর",  "সাতাত্তর",  "আটাত্তর",  "ঊনআশি",
    "আশি",   "একাশি",   "বিরাশি",   "তিরাশি",   "চুরাশি",   "পঁচাশি",   "ছিয়াশি",   "সাতাশি",   "আটাশি",   "ঊননব্বই",
    "নব্বই",  "একানব্বই", "বিরানব্বই", "তিরানব্বই", "চুরানব্বই", "পঁচানব্বই", "ছিয়ানব্বই", "সাতানব্বই", "আটানব্বই", "নিরানব্বই"};

// Speaks one group of three digits (0 to 999) with its scale name and a trailing space that
// separates it from the next: 342 at scale 1 gives "three hundred forty two thousand ". A zero
// group returns nothing, so its scale name is not spoken either.
QString englishGroup(int g, int scale) {
    if (g == 0) return {};
    QString out;
    if (g >= 100) {
        out += QLatin1String(kOnes[g / 100]) + QLatin1String(" hundred");
        if (g % 100 != 0) out += QLatin1Char(' ');
    }
    const int r = g % 100;
    if (r < 20) {
        out += QLatin1String(kOnes[r]);
    } else {
        out += QLatin1String(kTens[r / 10]);
        if (g % 10 != 0) out += QLatin1Char(' ') + QLatin1String(kOnes[g % 10]);
    }
    if (scale != 0) out += QLatin1Char(' ') + QLatin1String(kScales[scale]);
    return out + QLatin1Char(' ');
}

// Speaks hundreds and the remainder: 345 gives "তিন শত পঁয়চল্লিশ". Zero gives an empty text, so
// callers check for it before adding a unit name.
QString banglaPart(long long v) {
    QString out;
    const long long h = v / 100;
    const long long r = v % 100;
    if (h >= 1) out += banglaPart(h) + QString::fromUtf8(" শত");  // h stays below 100 in use
    if (r >= 1) {
        if (!out.isEmpty()) out += QLatin1Char(' ');
        out += QString::fromUtf8(kBanglaWords[r]);
    }
    return out;
}

// The magnitude as an unsigned value, safe for the most negative number.
unsigned long long magnitudeOf(long long n) {
    // Negating the signed minimum would overflow; unsigned subtraction wraps to the right
    // magnitude.
    return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}
}  // namespace

QString amountInWordsEnglish(long long n) {
    // Needs its own answer, since every group of a zero is empty.
    if (n == 0) return QStringLiteral("zero");
    unsigned long long m = magnitudeOf(n);
    QString words;
    // Six groups cover magnitudes below 10^18; higher digits are spoken as more quadrillions.
    const unsigned long long top = m / 1000000000000000ULL;
    m %= 1000000000000000ULL;
    // Goes from the highest group down. The top group comes from the quadrillion count, the others
    // from the remainder: 1234567 gives "one million two hundred thirty four thousand five hundred
    // sixty seven".
    for (int j = 5; j >= 0; --j) {
        unsigned long long power = 1;
        for (int k = 0; k < j; ++k) power *= 1000;
        const int g = j == 5 ? int(top % 1000) : int((m / power) % 1000);
        words += englishGroup(g, j);
    }
    if (top >= 1000) words = amountInWordsEnglish((long long)(top / 1000)) + QLatin1String(" thousand ") + words;
    // Removes the space that the last spoken group leaves behind.
    words = words.trimmed();
    return n < 0 ? QStringLiteral("negative ") + words : words;
}

QString amountInWordsBangla(long long n) {
    if (n == 0) return QString::fromUtf8("শূন্য");
    const unsigned long long m = magnitudeOf(n);
    // Splits by the South Asian units: 12345678 is 1 crore, 23 lakh, 45 thousand and 678. Lakh and
    // thousand stay below 100 and the rest below 1000, which banglaPart covers.
    const unsigned long long crore = m / 10000000ULL;
    const unsigned long long lakh = (m % 10000000ULL) / 100000ULL;
    const unsigned long long thousand = (m % 100000ULL) / 1000ULL;
    const unsigned long long rest = m % 1000ULL;
    QStringList parts;
    // A crore count of 10,000 or more is spoken in crores of crores.
    if (crore > 0) {
        // Up to 9,999 crore the hundreds count stays below 100, as banglaPart expects. Beyond that
        // the count is spoken as a number of its own: 10^12 is 100,000 crore and reads "এক লক্ষ
        // কোটি".
        const QString crores = crore < 10000 ? banglaPart((long long)crore) : amountInWordsBangla((long long)crore);
        parts << crores + QString::fromUtf8(" কোটি");
    }
    if (lakh > 0) parts << banglaPart((long long)lakh) + QString::fromUtf8(" লক্ষ");
    if (thousand > 0) parts << banglaPart((long long)thousand) + QString::fromUtf8(" হাজার");
    if (rest > 0) parts << banglaPart((long long)rest);
    const QString words = parts.join(QLatin1Char(' ')).trimmed();
    return n < 0 ? QString::fromUtf8("ঋণাত্মক ") + words : words;
}

QString amountInWordsForInvoice(double amount, const QLocale& documentLocale) {
    // Rounds before the cast, which would otherwise cut the fraction off: 99.5 is spoken as one
    // hundred.
    const long long whole = (long long)roundHalfAwayFromZero(amount, 0);
    // Follows the document's locale, not the screen language, so an invoice can differ from the
    // app around it.
    const bool bangla = documentLocale.language() == QLocale::Bengali;
    const QString words = bangla ? amountInWordsBangla(whole) : amountInWordsEnglish(whole);
    return words + QLatin1Char(' ') + QString::fromUtf8(bangla ? kit_texts::takaOnly.bn : kit_texts::takaOnly.en);
}

double percentAmountOf(double base, double percent) {
    // The negated comparisons also catch NaN, which fails every comparison, so it gives 0 instead
    // of spreading into totals.
    if (!(base > 0) || !(percent > 0) || !(percent <= 100)) return 0;
    return base * percent / 100.0;
}

double percentOfAmount(double base, double part) {
    if (!(base > 0)) return 0;
    const double percent = part * 100.0 / base;
    // A part larger than the base gives 0, not a capped 100: 150 of 1500 is 10, but 1600 of 1500
    // is 0.
    if (!(percent > 0) || !(percent <= 100)) return 0;
    return percent;
}

QString inScreenDigits(const QString& text) {
    return currentLanguage() == Language::bengali ? toBengaliDigits(text) : text;
}

// Written without group separators, unlike formatNumberOnScreen.
QString formatCountOnScreen(long long count) { return inScreenDigits(QString::number(count)); }

// Only the digits follow the language; grouping stays by threes even in Bengali, where
// formatAmountPlain would use lakhs.
QString formatNumberOnScreen(double number) { return inScreenDigits(formatNumberForDisplay(number)); }

}  // namespace uikit
