/*
 * Checks the form validators and the phone number helpers with tables of typed text and expected
 * results. A validator returns std::nullopt to accept the input or the message to show, and
 * runCases tries each row in English and then in Bengali. Because the language is global state,
 * the fixture saves it before a test and restores it afterwards. The phone tests need no language,
 * as they compare enum values and normalised strings.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include "uikit/l10n.h"
#include "uikit/validators.h"

using namespace uikit;

namespace {
QString utf8Text(const char* s) { return QString::fromUtf8(s); }
// A null pointer becomes std::nullopt, meaning accepted; an empty literal would become a present
// but empty message, which is a different result.
std::optional<QString> msg(const char* s) { return s ? std::optional<QString>(utf8Text(s)) : std::nullopt; }

// Tests switch the language freely, and runCases ends in Bengali. TearDown runs even after a
// failed assertion, so the change does not leak into other tests.
class ValidatorsTest : public ::testing::Test {
protected:
    void SetUp() override { saved = currentLanguage(); }
    void TearDown() override { setCurrentLanguage(saved); }
    Language saved = Language::english;
};

// A null bangla means the English text is expected in both languages, so an accepted input has
// null in both fields.
struct Case {
    const char* text;
    const char* english;  // nullptr: acceptable
    const char* bangla;
};

template <typename Validate>
void runCases(const char* name, Validate validate, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // The trace adds the table name and the input to a failure message, since a bare line
        // number inside this shared loop would not tell which row failed.
        SCOPED_TRACE(std::string(name) + " [" + c.text + "]");
        setCurrentLanguage(Language::english);
        EXPECT_EQ(validate(utf8Text(c.text)), msg(c.english));
        setCurrentLanguage(Language::bengali);
        // The language stays Bengali after the last row. Code that follows and expects an English
        // text with a translation must set the language itself.
        EXPECT_EQ(validate(utf8Text(c.text)), msg(c.bangla ? c.bangla : c.english));
    }
}
}  // namespace

// Limits apply after rounding to two places: 100.004 counts as 100.00 and -0.004 as zero, so both
// pass. The comma in "1,000" is read as digit grouping, giving 1000, which is over the limit
// rather than invalid. Empty text passes, but a lone space does not.
TEST_F(ValidatorsTest, DiscountPercent) {
    runCases("discount", discountPercentValidator,
             {
                 {"", nullptr, nullptr},
                 {" ", "Invalid Value", "সংখ্যাটি সঠিক নয়।"},
                 {"abc", "Invalid Value", "সংখ্যাটি সঠিক নয়।"},
                 {"100.004", nullptr, nullptr},
                 {"100", nullptr, nullptr},
                 {"0", nullptr, nullptr},
                 {"-0.004", nullptr, nullptr},
                 {"1,000", "Discount can not be greater than 100%", "ডিসকাউন্ট ১০০% এর বেশি হতে পারে না"},
                 {"-1", "Discount can not be less than 0%", "ডিসকাউন্ট 0% এর কম হতে পারে না"},
             });
}

// Blank VAT is refused with a hint of its own, ahead of the number check. The minimum stock level
// must be present and numeric but has no lower bound here, so -100000 passes.
TEST_F(ValidatorsTest, VatPercentAndMinStock) {
    runCases("vat", vatPercentValidator,
             {
                 {"  ", "If VAT included, Turn on Inclusive!", "যদি ভ্যাটযুক্ত থাকে তাহলে ইনক্লুসিভ অন করে দিন।"},
                 {"x", "Invalid Value", "সংখ্যাটি সঠিক নয়।"},
                 {"-5", "VAT should be real number!", "ভ্যাট ০-এর সমান অথবা বেশি হতে হবে।"},
                 {"101", "VAT can not greater than 100%", nullptr},
                 {"15", nullptr, nullptr},
             });
    runCases("minStock", minStockLevelValidator,
             {
                 {"", "Min stock level is required!", "সর্বনিম্ন স্টক লেভেল দিতে হবে।"},
                 {"1.2.3", "Invalid Value", "সংখ্যাটি সঠিক নয়।"},
                 {"-100000", nullptr, nullptr},
             });
}

TEST_F(ValidatorsTest, PricesCompareAfterRoundingToTwoPlaces) {
    const auto sale = [](double mrp, double purchase) {
        // Capturing by value matters: the returned lambda runs after this factory has returned and
        // its parameters are gone.
        return [=](const QString& t) { return salePriceValidator(t, mrp, purchase); };
    };
    // 10.004 rounds to 10.00 and equals the mrp, while 10.005 must count as 10.01 and exceed it.
    // For -1, which is also below the purchase price of 0, the message about negative values wins.
    runCases("sale 10/0", sale(10, 0),
             {
                 {"", nullptr, nullptr},
                 {"10.004", nullptr, nullptr},
                 {"10.005", "Shouldn't be greater than mrp!", nullptr},
                 {"-1", "Should be greater than or equal 0!", nullptr},
                 {"?", "Invalid Value", "সংখ্যাটি সঠিক নয়।"},
             });
    // An mrp of 0 is a real ceiling, not a sign for "no limit", so 5 is refused.
    runCases("sale 0/0", sale(0, 0), {{"5", "Shouldn't be greater than mrp!", nullptr}});
    runCases("sale 100/50", sale(100, 50),
             {{"40", "Shouldn't be less than purchase price!", nullptr}, {"50", nullptr, nullptr}});
    const auto mrp = [](double minSale, double purchase) {
        return [=](const QString& t) { return mrpPriceValidator(t, minSale, purchase); };
    };
    // 95 clears the minimum sale price of 90 but not the purchase price of 100; equality with the
    // purchase price is enough.
    runCases("mrp 90/100", mrp(90, 100),
             {
                 {"95", "Shouldn't be less than purchase price!", nullptr},
                 {"100", nullptr, nullptr},
             });
    // The reverse case: 110 clears the purchase price of 100 but falls short of the minimum sale
    // price of 120.
    runCases("mrp 120/100", mrp(120, 100), {{"110", "Shouldn't be less than min. sale price!", nullptr}});
    runCases("nonNegative", nonNegativeValueValidator,
             {
                 {" ", nullptr, nullptr},
                 {"-0.01", "Should be greater than or equal 0!", nullptr},
                 {"0", nullptr, nullptr},
                 {"a", "Invalid Value", "সংখ্যাটি সঠিক নয়।"},
             });
}

TEST_F(ValidatorsTest, Amounts) {
    // Rounding decides here too: 0.004 becomes 0.00 and is refused, 0.005 becomes 0.01 and passes.
    // Trailing letters make the whole text invalid; the leading 12 is not used.
    runCases("required positive", [](const QString& t) { return amountRequiredPositiveValidator(t); },
             {
                 {" ", "Amount is Required!", nullptr},
                 {"12abc", "Invalid amount!", nullptr},
                 {"0.004", "Amount should be greater than 0!", nullptr},
                 {"0.005", nullptr, nullptr},
             });
    // A missing value is treated like blank text. The language is Bengali at this point, which is
    // fine because this message is the same in both.
    EXPECT_EQ(amountRequiredPositiveValidator(std::nullopt), "Amount is Required!");
    // Unlike the required variant above, this one lets 0 through and calls empty text invalid, so
    // the two are not interchangeable.
    runCases("positive", amountPositiveValidator,
             {
                 {"", "Invalid Amount!", nullptr},
                 {"0", nullptr, nullptr},
                 {"-1", "Amount should be greater than 0!", nullptr},
             });
    runCases("percentage", [](const QString& t) { return percentageValidator(t); },
             {
                 {"", nullptr, nullptr},
                 {"100", nullptr, nullptr},
                 {"100.01", "Percentage should be less than or equal 100!", nullptr},
                 {"-3", "Percentage should be greater than 0!", nullptr},
                 {"%", "Invalid amount!", nullptr},
             });
    // No value at all is accepted, just like empty text.
    EXPECT_EQ(percentageValidator(std::nullopt), std::nullopt);
}

// The first argument is the typed text, the second the chosen item. A unit with no text passes if
// an item is chosen, but blank text fails; a category needs its text as well. Text without a
// chosen category gets the separate "Please Select" message, and an empty choice counts as none.
TEST_F(ValidatorsTest, RequiredSelections) {
    setCurrentLanguage(Language::english);
    EXPECT_EQ(unitRequiredValidator(QStringLiteral("   "), QStringLiteral("pcs")), "Unit is required!");
    EXPECT_EQ(unitRequiredValidator(std::nullopt, QStringLiteral("pcs")), std::nullopt);
    EXPECT_EQ(unitRequiredValidator(QStringLiteral("kg"), std::nullopt), "Unit is required!");
    EXPECT_EQ(unitRequiredValidator(QStringLiteral("kg"), QStringLiteral("kg")), std::nullopt);
    EXPECT_EQ(categoryRequiredValidator(std::nullopt, QStringLiteral("c1")), "Category is required!");
    EXPECT_EQ(categoryRequiredValidator(QStringLiteral("Rice"), QString()), "Please Select a category");
    EXPECT_EQ(categoryRequiredValidator(QStringLiteral("Rice"), QStringLiteral("c1")), std::nullopt);
    setCurrentLanguage(Language::bengali);
    // QString() is a present but empty text, not std::nullopt; for units the former is refused and
    // the latter, as above, is not.
    EXPECT_EQ(unitRequiredValidator(QString(), QStringLiteral("pcs")), utf8Text("ইউনিট দিতে হবে"));
    // With both parts missing, the message about the text comes first.
    EXPECT_EQ(categoryRequiredValidator(QString(), std::nullopt), utf8Text("ক্যাটাগরি দিতে হবে।"));
    EXPECT_EQ(categoryRequiredValidator(QStringLiteral("x"), std::nullopt), "Please Select a category");
}

TEST_F(ValidatorsTest, ProductName) {
    runCases("name", [](const QString& t) { return productNameValidator(t); },
             {
                 {"  ", "Product name is required!", "পণ্যের নাম দিতে হবে"},
                 {"Rice", nullptr, nullptr},
             });
    setCurrentLanguage(Language::english);
    // Names are compared trimmed and without regard to case, so " rice " clashes with "Rice". The
    // whole name has to match, so "Rice 2" below is free.
    EXPECT_EQ(productNameValidator(QStringLiteral(" rice "), {QStringLiteral("Rice"), QStringLiteral("Oil")}),
              "Product name already existed!");
    EXPECT_EQ(productNameValidator(QStringLiteral("Rice 2"), {QStringLiteral("Rice")}), std::nullopt);
}

// A number may start with 0, 880 or +880. Text that reads as a number but not as a mobile one
// gives notMobile; text that is no number, or is empty, gives unparsable.
TEST(MobileNumberTest, BangladeshMobileNumbersPassAndOthersSayWhy) {
    struct Case {
        const char* text;
        uikit::MobileNumberCheck check;
    };
    const Case cases[] = {
        {"01712345678", uikit::MobileNumberCheck::valid},
        {"+8801912345678", uikit::MobileNumberCheck::valid},
        {"8801512345678", uikit::MobileNumberCheck::valid},
        {"029123456", uikit::MobileNumberCheck::notMobile},    // a Dhaka land line
        {"0171234", uikit::MobileNumberCheck::notMobile},      // too short
        {"01212345678", uikit::MobileNumberCheck::notMobile},  // no such operator
        {"abc", uikit::MobileNumberCheck::unparsable},
        {"", uikit::MobileNumberCheck::unparsable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uikit::checkMobileNumber(QString::fromUtf8(c.text)), c.check) << c.text;
        // The yes/no helper must agree with the detailed check: true for valid, false for both
        // kinds of failure.
        EXPECT_EQ(uikit::isValidMobileNumber(QString::fromUtf8(c.text)), c.check == uikit::MobileNumberCheck::valid)
            << c.text;
    }
}

// Only equality of the results is fixed, not their form: +880 and the leading 0 are equivalent,
// and spaces and hyphens do not count. Text that is no number comes back trimmed, so it can still
// be compared.
TEST(MobileNumberTest, TheSameNumberTypedTwoWaysComparesEqual) {
    EXPECT_EQ(uikit::comparablePhoneNumber("01712345678"), uikit::comparablePhoneNumber("+880 1712-345678"));
    EXPECT_NE(uikit::comparablePhoneNumber("01712345678"), uikit::comparablePhoneNumber("01712345679"));
    EXPECT_EQ(uikit::comparablePhoneNumber(" N/A "), "N/A");
}
