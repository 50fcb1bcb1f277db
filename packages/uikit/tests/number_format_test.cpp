/*
 * Pins how amounts are written, read, rounded and spelled out in English and Bangla. Most tests
 * walk a table of inputs and expected texts or values, with a trace that names the failing row.
 * Rounding is checked twice: against chosen values, and against a slow reference that works on
 * decimal digits, over many generated values. Expected values follow the double that is actually
 * stored, not the decimal written in the source, so 2.675 becomes 2.67 at two places. One test
 * changes the current language and has to put it back, because the screen formatters read it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "qstring_printer.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

using namespace uikit;

namespace {
// Named objects with static lifetime, so the tables can hold their addresses.
const QLocale en(QLocale::English, QLocale::UnitedStates);
const QLocale bn(QLocale::Bengali, QLocale::Bangladesh);
QString numberText(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(AmountFormatting, TakaAmounts) {
    struct Case {
        double amount;
        const QLocale* locale;
        // The largest number of fraction digits, not a fixed one: 1234.5 with 2 shows as 1,234.5
        // and 12 shows no fraction at all.
        int digits;
        const char* expected;
    };
    // 2^63 and 1e20 do not fit a signed 64-bit integer, so these rows fail if the whole part is
    // ever converted through one.
    const Case cases[] = {
        {1234.5, &en, 2, "৳ 1,234.5"},
        {1234.5, &bn, 2, "৳ ১,২৩৪.৫"},
        {12, &en, 2, "৳ 12"},
        {0.005, &en, 2, "৳ 0.01"},
        {0.004, &en, 2, "৳ 0"},
        {-50, &en, 2, "-৳ 50"},
        {-12.5, &en, 2, "-৳ 12.5"},
        {1.23456, &en, 4, "৳ 1.2346"},
        {0.125, &en, 2, "৳ 0.13"},  // a tie rounds away from zero
        {-0.125, &en, 2, "-৳ 0.13"},
        {2.675, &en, 2, "৳ 2.67"},  // stored just below 2.675
        {0.999, &en, 2, "৳ 1"},     // the carry reaches the whole part
        {-0.001, &en, 2, "৳ 0"},    // no sign on a value that rounds to zero
        {1234567.891, &bn, 2, "৳ ১,২৩৪,৫৬৭.৮৯"},
        {1234567.891, &en, 3, "৳ 1,234,567.891"},
        {2.2222222, &en, 2, "৳ 2.22"},
        {3.3333333, &en, 3, "৳ 3.333"},
        {4.4444444, &en, 4, "৳ 4.4444"},
        {5.5555555, &en, 5, "৳ 5.55556"},
        {6.6666666, &en, 6, "৳ 6.666667"},
        {1e15, &en, 2, "৳ 1,000,000,000,000,000"},
        {-98765432109876.5, &en, 2, "-৳ 98,765,432,109,876.5"},
        {1e20, &bn, 2, "৳ ১০০,০০০,০০০,০০০,০০০,০০০,০০০"},
        {9223372036854774784.0, &en, 0, "৳ 9,223,372,036,854,774,784"},  // the largest double below 2^63
        {9223372036854775808.0, &en, 0, "৳ 9,223,372,036,854,775,808"},  // 2^63
        {-9007199254740993.0, &en, 2, "-৳ 9,007,199,254,740,992"},       // stored as 2^53
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatTakaAmount(c.amount, *c.locale, c.digits), numberText(c.expected));
    }
}

TEST(AmountFormatting, TakaFormatGroupsByThreeAlsoInBangla) {
    // The pattern's own grouping, not the Bangla standard 2-2-3 grouping.
    EXPECT_EQ(formatTakaAmount(1234567, bn), numberText("৳ ১,২৩৪,৫৬৭"));
    // Without the taka pattern the locale's own grouping applies, so the same number is split as
    // 12,34,567.
    EXPECT_EQ(formatAmountPlain(1234567, bn), numberText("১২,৩৪,৫৬৭"));
}

TEST(AmountFormatting, OtherFormats) {
    EXPECT_EQ(formatAmountUpTo6(en, 0.1234567), numberText("৳ 0.123457"));
    EXPECT_EQ(formatAmountUpTo6(bn, 10), numberText("৳ ১০"));
    // Here the digit count is fixed and pads with zeros. Left out, up to three digits are shown,
    // as with 1234.56789 below.
    EXPECT_EQ(formatAmountPlain(5, en, 2), "5.00");
    EXPECT_EQ(formatAmountPlain(5, bn, 2), numberText("৫.০০"));
    EXPECT_EQ(formatAmountPlain(1234.56789, en), "1,234.568");
    EXPECT_EQ(formatAmountPlain(-1234567.5, bn), numberText("-১২,৩৪,৫৬৭.৫"));
    EXPECT_EQ(formatNumberForDisplay(1234.5678), "1,234.568");
    EXPECT_EQ(formatNumberForDisplay(10000000), "10,000,000");
    EXPECT_EQ(formatNumberForDisplay(3000), "3,000");
    // Rounds to zero at three places, and the sign goes with it.
    EXPECT_EQ(formatNumberForDisplay(-0.0004), "0");
}

TEST(AmountFormatting, FractionDigitSettersKeepMinimumBelowMaximum) {
    NumberFormat format = takaCurrencyFormat(QStringLiteral("¤#,##0.#####"), en);
    EXPECT_EQ(format.format(5), numberText("৳ 5.00"));  // a currency format on its own: two digits
    // Lowering the maximum to 1 pulls the minimum of 2 down with it. Raising the minimum to 4 then
    // pushes the maximum up in the same way, so the two never cross.
    setMaximumFractionDigits(format, 1);
    EXPECT_EQ(format.minimumFractionDigits, 1);
    setMinimumFractionDigits(format, 4);
    EXPECT_EQ(format.maximumFractionDigits, 4);
    EXPECT_EQ(format.format(5), numberText("৳ 5.0000"));
}

TEST(AmountFormatting, DecimalSettingIsTwoToSix) {
    for (int digits = 2; digits <= 6; ++digits) {
        // An assertion, since the next line dereferences the optional and an empty one has no
        // value to read.
        ASSERT_TRUE(decimalPointFromDigits(digits).has_value());
        EXPECT_EQ(decimalDigitsOf(*decimalPointFromDigits(digits)), digits);
    }
    EXPECT_FALSE(decimalPointFromDigits(1).has_value());
    EXPECT_FALSE(decimalPointFromDigits(7).has_value());
}

TEST(NumberParsing, ReadsEnglishConventionsOnly) {
    struct Case {
        const char* text;
        std::optional<double> number;
        std::optional<double> amount2;
    };
    // Digits are needed on at least one side of the point, so "5." and ".5" are read but "." is
    // not. An exponent, a leading plus, a leading space and Bangla digits are refused instead of
    // being read in part.
    const Case cases[] = {
        {"1,234.567", 1234.567, 1234.57},
        {"1234", 1234, 1234},
        {"-12.5", -12.5, -12.5},
        {"0.125", 0.125, 0.13},
        {"-0.125", -0.125, -0.13},
        {"2.675", 2.675, 2.67},
        {"0.005", 0.005, 0.01},
        {"5.", 5, 5},
        {".5", 0.5, 0.5},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {" 12", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"১২৩", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"1e5", std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals keeps "no number" apart from 0: an empty one equals only another
        // empty one.
        EXPECT_EQ(parseNumberOrNull(numberText(c.text)), c.number);
        EXPECT_EQ(parseAmountText(numberText(c.text)), c.amount2);
    }
    EXPECT_EQ(parseAmountText("12.5", 0), 13);
    EXPECT_EQ(parseAmountText("-12.5", 0), -13);
    EXPECT_EQ(parseAmountText("1.23456789", 6), 1.234568);
    const auto minusZero = parseAmountText("-0.001");
    ASSERT_TRUE(minusZero.has_value());
    EXPECT_EQ(*minusZero, 0.0);
    // 0.0 and -0.0 compare equal, so the sign bit is read separately. Parsing keeps the sign that
    // the formatter leaves out.
    EXPECT_TRUE(std::signbit(*minusZero));
}

namespace {
// Compares the stored bytes because == treats 0.0 and -0.0 as equal, and the sign of a rounded
// zero matters to these tests.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The rounding as the decimal text does it: the exact digits of the stored value, the digit after
// the last kept one deciding, the text read back.
double roundThroughText(double value, int decimals) {
    // The largest double has 309 digits before the point and the generated cases print at most 100
    // after it, so the buffer has ample room.
    char digits[1200];
    // The 80 extra digits push printf's own rounding far past the digit that decides, so that
    // digit is not changed by it. The sign is left off here and put back at the end.
    std::snprintf(digits, sizeof digits, "%.*f", decimals + 80, std::fabs(value));
    std::string text(digits);
    const size_t point = text.find('.');
    // The whole part and the kept decimals are joined without the point, so a carry can run
    // straight across it.
    std::string kept = text.substr(0, point) + text.substr(point + 1, size_t(decimals));
    if (text[point + 1 + size_t(decimals)] >= '5') {
        // Trailing nines turn to 0 until a digit can be raised. For 99.995 at two places "9999"
        // becomes "0000", i reaches 0 and a 1 goes in front, giving "10000".
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) kept.insert(kept.begin(), '1');
        else ++kept[i - 1];
    }
    // The point is placed by counting from the end, so an added leading digit does not shift it:
    // "10000" becomes "100.00".
    if (decimals > 0) kept.insert(kept.size() - size_t(decimals), ".");
    // The sign comes from the sign bit, so -0.001 at two places reads back from "-0.00" as -0.0.
    return std::strtod(((std::signbit(value) ? "-" : "") + kept).c_str(), nullptr);
}
}  // namespace

TEST(NumberRounding, HalvesAwayFromZeroOnTheStoredValue) {
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // Several rows look like ties but are not. 5e-06 is stored just above its tie and rounds up,
    // while 5e-07 is stored just below and drops to zero. 0.49999999999999994 catches the shortcut
    // of adding one half and cutting off, because that sum already rounds to 1.
    const Case cases[] = {
        {0.5, 0, 1.0},
        {1.5, 0, 2.0},
        {2.5, 0, 3.0},
        {-0.5, 0, -1.0},
        {-2.5, 0, -3.0},
        {12.5, 0, 13.0},
        {-12.5, 0, -13.0},
        {0.49999999999999994, 0, 0.0},  // the double just below one half
        {1.005, 2, 1.0},                // stored below 1.005
        {-1.005, 2, -1.0},
        {2.675, 2, 2.67},  // stored below 2.675
        {-2.675, 2, -2.67},
        {8.345, 2, 8.35},  // stored above 8.345
        {0.125, 2, 0.13},  // an exact tie
        {-0.125, 2, -0.13},
        {0.005, 2, 0.01},
        {0.015, 2, 0.01},
        {0.045, 2, 0.04},
        {0.285, 2, 0.28},
        {1.45, 1, 1.4},
        {1.0005, 3, 1.0},
        {1.23456789, 6, 1.234568},
        {99.995, 2, 100.0},  // a carry into the whole part
        {-99.995, 2, -100.0},
        {999999.9995, 3, 1000000.0},
        {0.30000000000000004, 1, 0.3},
        {0.3, 20, 0.3},
        {5e-06, 5, 1e-05},
        {5e-07, 6, 0.0},
        {1e-07, 6, 0.0},
        {1000000000000.5, 0, 1000000000001.0},
        {-1000000000000.5, 0, -1000000000001.0},
        {1000000000000.25, 1, 1000000000000.3},
        {123456789.125, 2, 123456789.13},
        {4503599627370495.5, 0, 4503599627370496.0},  // 2^52 − ½
        {4503599627370497.0, 2, 4503599627370497.0},
        {9007199254740992.0, 0, 9007199254740992.0},
        {1e+20, 2, 1e+20},
        {1.7976931348623157e+308, 2, 1.7976931348623157e+308},
        {5e-324, 2, 0.0},
        {-0.001, 2, -0.0},  // rounds to zero and keeps the sign, as the text "-0.00" reads
        {-0.0, 2, -0.0},
        {0.0, 0, 0.0},
        {2.5, -3, 3.0},   // places below 0 count as 0
        {0.3, 40, 0.3},   // and above 20 as 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        const double rounded = roundHalfAwayFromZero(c.value, c.decimals);
        EXPECT_TRUE(sameBits(rounded, c.rounded)) << rounded;
    }
    // NaN is tested by kind, since it never equals itself. The infinities come back unchanged with
    // their sign.
    EXPECT_TRUE(std::isnan(roundHalfAwayFromZero(std::nan(""), 2)));
    EXPECT_EQ(roundHalfAwayFromZero(INFINITY, 2), INFINITY);
    EXPECT_EQ(roundHalfAwayFromZero(-INFINITY, 2), -INFINITY);
}

TEST(NumberRounding, GivesWhatTheDecimalTextGivesForAnyValue) {
    // A fixed seed gives the same sequence on each run, so a reported value can be reproduced.
    std::mt19937_64 random(20261219);
    int differing = 0;
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds use 0 to 6 places and even rounds 0 to 20. The kinds of value below are
        // chosen by i % 4, so amounts and sale lines get the smaller range, bit patterns and near
        // ties the larger.
        const int decimals = int(random() % (i % 2 ? 7 : 21));
        double value = 0;
        switch (i % 4) {
        case 0: {  // any bit pattern that is a finite number
            const uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            // Infinities and NaN have no decimal digits to compare with, so the whole round is
            // skipped.
            if (!std::isfinite(value)) continue;
            break;
        }
        case 1:  // amounts of every size
            // The shift leaves 53 bits, which a double holds exactly. Scaling by a power of two
            // from 2^0 to 2^-109 then changes the size without rounding.
            value = std::ldexp(double(random() >> 11), -int(random() % 110));
            break;
        case 2: {  // a few steps from a tie at the places rounded to
            // A whole number plus one half, moved down by the places: 12.5 at two places gives
            // 0.125. Most such quotients are not exact, so they land on or right beside the tie.
            value = (double(random() % 100000000000ULL) + 0.5) / std::pow(10.0, decimals);
            const int steps = int(random() % 7) - 3;
            // Moves up to three neighbouring doubles away, upwards for positive steps and towards
            // zero for negative ones, so both sides of the tie are met.
            for (int s = 0; s < std::abs(steps); ++s) value = std::nextafter(value, steps > 0 ? INFINITY : 0.0);
            break;
        }
        default:  // quantity × price, as a sale line has them
            value = double(random() % 1000) / 100 * (double(random() % 1000000) / 100);
        }
        if (random() % 2) value = -value;
        const double expected = roundThroughText(value, decimals);
        const double rounded = roundHalfAwayFromZero(value, decimals);
        // The counter moves only on a mismatch. It goes on counting after the fifth, while the
        // messages stop there.
        if (!sameBits(rounded, expected) && ++differing <= 5)
            ADD_FAILURE() << std::hexfloat << value << " to " << decimals << ": " << rounded << ", not " << expected;
    }
    EXPECT_EQ(differing, 0);
}

// A whole number and its words.
struct WordsCase {
    long long n;
    const char* words;
};

TEST(NumberWords, English) {
    const WordsCase cases[] = {
        {0, "zero"},
        {-15, "negative fifteen"},
        {100, "one hundred"},
        {1000000, "one million"},
        {1234567, "one million two hundred thirty four thousand five hundred sixty seven"},
        {1000005, "one million five"},
        {19, "nineteen"},
        {20, "twenty"},
        {110, "one hundred ten"},
        {999999999999999999LL,
         "nine hundred ninety nine quadrillion nine hundred ninety nine trillion nine hundred "
         "ninety nine billion nine hundred ninety nine million nine hundred ninety nine thousand "
         "nine hundred ninety nine"},
    };
    for (const WordsCase& c : cases) EXPECT_EQ(amountInWordsEnglish(c.n), c.words) << c.n;
    // The smallest value has no positive counterpart in long long, so simply negating it would
    // overflow. Only some text is asked for here.
    EXPECT_FALSE(amountInWordsEnglish(std::numeric_limits<long long>::min()).isEmpty());
}

TEST(NumberWords, Bangla) {
    // Groups follow crore, lakh, thousand and hundred: 10203405 is 1 crore, 2 lakh, 3 thousand, 4
    // hundred and 5. There is no unit above crore, so 1000000000 reads as one hundred crore.
    const WordsCase cases[] = {
        {0, "শূন্য"},
        {100, "এক শত"},
        {105, "এক শত পাঁচ"},
        {100000, "এক লক্ষ"},
        {250000000, "পঁচিশ কোটি"},
        {1000000000, "এক শত কোটি"},
        {10203405, "এক কোটি দুই লক্ষ তিন হাজার চার শত পাঁচ"},
        {-99, "ঋণাত্মক নিরানব্বই"},
        {6, "ছয়"},
        {9, "নয়"},
        {45, "পঁয়চল্লিশ"},
    };
    for (const WordsCase& c : cases) EXPECT_EQ(amountInWordsBangla(c.n), numberText(c.words)) << c.n;
}

TEST(NumberWords, InvoiceWordsRoundToWholeTakaInTheDocumentLanguage) {
    // Halves round up before the words are made: 100.5 becomes 101, while 100.49 stays at 100.
    EXPECT_EQ(amountInWordsForInvoice(100.5, en), "one hundred one Taka only");
    EXPECT_EQ(amountInWordsForInvoice(100.49, bn), numberText("এক শত টাকা মাত্র"));
}

TEST(Percentages, CountOnlyForAPositiveBaseAndAPercentUpTo100) {
    struct Case {
        double base;
        double percent;
        double amount;
    };
    // A percent above 100 gives nothing instead of being cut to 100, so 100.01 yields 0 while
    // exactly 100 still yields the full base.
    const Case cases[] = {
        {200, 10, 20}, {200, 100, 200}, {200, 100.01, 0}, {200, 0, 0}, {200, -5, 0}, {0, 10, 0}, {-100, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(percentAmountOf(c.base, c.percent), c.amount) << c.base << " " << c.percent;
    EXPECT_DOUBLE_EQ(percentOfAmount(200, 50), 25);
    EXPECT_DOUBLE_EQ(percentOfAmount(0, 50), 0);
    // 300 is 150 percent of 200, which is past the limit, so the result is 0.
    EXPECT_DOUBLE_EQ(percentOfAmount(200, 300), 0);
}

TEST(ScreenNumbers, CountsAndQuantitiesTakeTheDigitsOfTheLanguage) {
    // The language is shared by the whole process. It is restored at the end, and the checks in
    // between are expectations, not assertions, so a failed one does not return before that.
    const Language saved = currentLanguage();
    struct Case {
        Language language;
        long long count;
        double quantity;
        const char* countText;
        const char* quantityText;
    };
    for (const Case& c : {Case{Language::english, 12, 1234.5, "12", "1,234.5"},
                          Case{Language::bengali, 12, 1234.5, "১২", "১,২৩৪.৫"},
                          Case{Language::bengali, 0, 98, "০", "৯৮"},
                          Case{Language::bengali, -3, -0.125, "-৩", "-০.১২৫"}}) {
        setCurrentLanguage(c.language);
        EXPECT_EQ(formatCountOnScreen(c.count), numberText(c.countText));
        EXPECT_EQ(formatNumberOnScreen(c.quantity), numberText(c.quantityText));
        // The pattern of the field's text, which stays in the typed conventions.
        EXPECT_EQ(toLatinDigits(formatNumberOnScreen(c.quantity)), formatNumberForDisplay(c.quantity));
    }
    setCurrentLanguage(saved);
}
