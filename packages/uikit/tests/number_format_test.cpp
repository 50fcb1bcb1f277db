#include <gtest/gtest.h>

#include <cmath>

#include "qstring_printer.h"
#include "uikit/number_format.h"

using namespace uikit;

namespace {
const QLocale en(QLocale::English, QLocale::UnitedStates);
const QLocale bn(QLocale::Bengali, QLocale::Bangladesh);
QString numberText(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(AmountFormatting, TakaAmounts) {
    struct Case {
        double amount;
        const QLocale* locale;
        int digits;
        const char* expected;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatTakaAmount(c.amount, *c.locale, c.digits), numberText(c.expected));
    }
}

TEST(AmountFormatting, TakaFormatGroupsByThreeAlsoInBangla) {
    // The pattern's own grouping, not the Bangla standard 2-2-3 grouping.
    EXPECT_EQ(formatTakaAmount(1234567, bn), numberText("৳ ১,২৩৪,৫৬৭"));
    EXPECT_EQ(formatAmountPlain(1234567, bn), numberText("১২,৩৪,৫৬৭"));
}

TEST(AmountFormatting, OtherFormats) {
    EXPECT_EQ(formatAmountUpTo6(en, 0.1234567), numberText("৳ 0.123457"));
    EXPECT_EQ(formatAmountUpTo6(bn, 10), numberText("৳ ১০"));
    EXPECT_EQ(formatAmountPlain(5, en, 2), "5.00");
    EXPECT_EQ(formatAmountPlain(5, bn, 2), numberText("৫.০০"));
    EXPECT_EQ(formatAmountPlain(1234.56789, en), "1,234.568");
    EXPECT_EQ(formatAmountPlain(-1234567.5, bn), numberText("-১২,৩৪,৫৬৭.৫"));
    EXPECT_EQ(formatNumberForDisplay(1234.5678), "1,234.568");
    EXPECT_EQ(formatNumberForDisplay(10000000), "10,000,000");
    EXPECT_EQ(formatNumberForDisplay(3000), "3,000");
    EXPECT_EQ(formatNumberForDisplay(-0.0004), "0");
}

TEST(AmountFormatting, FractionDigitSettersKeepMinimumBelowMaximum) {
    NumberFormat format = takaCurrencyFormat(QStringLiteral("¤#,##0.#####"), en);
    EXPECT_EQ(format.format(5), numberText("৳ 5.00"));  // a currency format on its own: two digits
    setMaximumFractionDigits(format, 1);
    EXPECT_EQ(format.minimumFractionDigits, 1);
    setMinimumFractionDigits(format, 4);
    EXPECT_EQ(format.maximumFractionDigits, 4);
    EXPECT_EQ(format.format(5), numberText("৳ 5.0000"));
}

TEST(AmountFormatting, DecimalSettingIsTwoToSix) {
    for (int digits = 2; digits <= 6; ++digits) {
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
        EXPECT_EQ(parseNumberOrNull(numberText(c.text)), c.number);
        EXPECT_EQ(parseAmountText(numberText(c.text)), c.amount2);
    }
    EXPECT_EQ(parseAmountText("12.5", 0), 13);
    EXPECT_EQ(parseAmountText("-12.5", 0), -13);
    EXPECT_EQ(parseAmountText("1.23456789", 6), 1.234568);
    const auto minusZero = parseAmountText("-0.001");
    ASSERT_TRUE(minusZero.has_value());
    EXPECT_EQ(*minusZero, 0.0);
    EXPECT_TRUE(std::signbit(*minusZero));
}

TEST(NumberWords, English) {
    struct Case {
        long long n;
        const char* words;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) EXPECT_EQ(amountInWordsEnglish(c.n), c.words) << c.n;
    EXPECT_FALSE(amountInWordsEnglish(std::numeric_limits<long long>::min()).isEmpty());
}

TEST(NumberWords, Bangla) {
    struct Case {
        long long n;
        const char* words;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) EXPECT_EQ(amountInWordsBangla(c.n), numberText(c.words)) << c.n;
}

TEST(NumberWords, InvoiceWordsRoundToWholeTakaInTheDocumentLanguage) {
    EXPECT_EQ(amountInWordsForInvoice(100.5, en), "one hundred one Taka only");
    EXPECT_EQ(amountInWordsForInvoice(100.49, bn), numberText("এক শত টাকা মাত্র"));
}

TEST(Percentages, CountOnlyForAPositiveBaseAndAPercentUpTo100) {
    struct Case {
        double base;
        double percent;
        double amount;
    };
    const Case cases[] = {
        {200, 10, 20}, {200, 100, 200}, {200, 100.01, 0}, {200, 0, 0}, {200, -5, 0}, {0, 10, 0}, {-100, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(percentAmountOf(c.base, c.percent), c.amount) << c.base << " " << c.percent;
    EXPECT_DOUBLE_EQ(percentOfAmount(200, 50), 25);
    EXPECT_DOUBLE_EQ(percentOfAmount(0, 50), 0);
    EXPECT_DOUBLE_EQ(percentOfAmount(200, 300), 0);
}
