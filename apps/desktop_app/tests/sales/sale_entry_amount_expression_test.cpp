/*
 * Checks how a typed amount is handled in steps: finding an operator, replacing an expression by
 * its formatted value, and validating the quick sale total. The steps are meant to run in that
 * order, since validation refuses an expression that has not been replaced yet. These are plain
 * functions on text, so the cases need no database or screen.
 */
#include <gtest/gtest.h>

#include "sale_test_print.h"

#include "sales/state/sale_amount_expression.h"

using namespace sales;

TEST(SaleAmountExpression, OperatorsAreFoundAnywhereInTheText) {
    struct Case {
        const char* text;
        bool has;
    };
    // Separators, dots and an empty text are not operators. The check looks only for the sign, so
    // a leading minus and "a-b" count although neither is a calculation.
    const Case cases[] = {{"1200", false}, {"1,200.5", false}, {"", false},   {"-50", true}, {"12+", true},
                          {"3*4", true},   {"8/2", true},       {"10%3", true}, {"a-b", true}};
    for (const Case& c : cases) EXPECT_EQ(containsArithmeticOperator(QString::fromUtf8(c.text)), c.has) << c.text;
}

TEST(SaleAmountExpression, AnExpressionIsReplacedByItsFormattedValue) {
    struct Case {
        const char* text;
        const char* shown;
        std::optional<double> amount;
    };
    // Thousands separators are ignored and a trailing operator is dropped, so "250*" gives 250.
    // "-50" counts as an expression because of its minus, and so yields an amount.
    const Case cases[] = {
        {"1,200+300", "1,500", 1500},
        {"250*", "250", 250},
        {"3*45.5", "136.5", 136.5},
        {"-50", "-50", -50},
        // No operator: nothing is evaluated, whatever the text.
        {"250.", "250.", std::nullopt},
        {"abc", "abc", std::nullopt},
        // Malformed: the text and the amount stay as they were.
        {"5+*3", "5+*3", std::nullopt},
        {"1e3+1", "1e3+1", std::nullopt},
        {"-", "-", std::nullopt},
        {"(1+2)", "(1+2)", std::nullopt},
    };
    for (const Case& c : cases) {
        const AppliedAmountExpression applied = applyAmountExpression(QString::fromUtf8(c.text));
        EXPECT_EQ(applied.text, QString::fromUtf8(c.shown)) << c.text;
        // No amount means that nothing was evaluated, which is different from an amount of 0.
        EXPECT_EQ(applied.amount, c.amount) << c.text;
    }
}

TEST(SaleAmountExpression, TheQuickSaleTotalIsCheckedInOrder) {
    struct Case {
        const char* text;
        const char* message;  // nullptr: valid
    };
    // Empty text is reported first, then anything that is not a plain number, then size. 0.004 is
    // refused and 0.005 passes, as rounding to two places gives 0.00 and 0.01.
    const Case cases[] = {
        {"", "Amount is Required!"},
        {"   ", "Amount is Required!"},
        {"12+3", "Invalid amount!"},
        {"abc", "Invalid amount!"},
        {"0", "Amount should be greater than 0!"},
        {"0.004", "Amount should be greater than 0!"},
        {"-50", "Amount should be greater than 0!"},
        {"0.005", nullptr},
        {"1,500", nullptr},
        {" 250 ", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> message = validateQuickSaleAmount(QString::fromUtf8(c.text));
        // A null message needs its own branch: fromUtf8(nullptr) gives a null QString, which is
        // still a value and not equal to nullopt.
        if (c.message)
            EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.text;
        else
            EXPECT_EQ(message, std::nullopt) << c.text;
    }
}

TEST(SaleAmountExpression, ANegativeTotalReplacedByItsValueIsThenRefused) {
    // Replacing leaves "-50" as text; that is a valid number, so it gets past the "Invalid
    // amount!" check and is stopped by the one on size.
    const AppliedAmountExpression applied = applyAmountExpression(QStringLiteral("-50"));
    EXPECT_EQ(validateQuickSaleAmount(applied.text), QStringLiteral("Amount should be greater than 0!"));
}
