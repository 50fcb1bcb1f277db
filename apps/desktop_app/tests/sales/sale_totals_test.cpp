/*
 * Checks the arithmetic and the rules of the sale entry tab on states built in memory. The tests
 * go from a single line's amount, VAT and discount up to item totals, charges, the grand total and
 * the due or advance, and then to the checks that accept or refuse a sale. The last ones cover
 * edits to a state, where discounts, percentages, paid amount and pay mode follow one another.
 * Expected values are written out as literals, so a changed rounding rule or check order shows up
 * as a failed row.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "sale_state_fixture.h"

#include "sales/state/sale_entry_checks.h"
#include "sales/state/sale_entry_texts.h"
#include "sales/state/sale_entry_operations.h"
#include "sales/state/sale_totals.h"

using namespace sales;
using sale_test::charge;
using sale_test::line;
using sale_test::stateWith;

TEST(SaleTotals, LineAmountsVatAndTotals) {
    // n is the number of decimal places the line is worked out at.
    struct Case {
        const char* name;
        SaleLine line;
        int n;
        double amount, vat, total;
    };
    // VAT counts up to and including 100 %, while a negative rate or one above 100 gives 0. Amount
    // and discount are rounded before they are combined, VAT is not: 10.01 at 7.5 % stays 0.75075.
    // The double for 1.005 lies just under the tie, so at 2 places it becomes 1.00 and 10 − 1.00 =
    // 9.0, while at 3 places it stays 1.005 and gives 8.995.
    const Case cases[] = {
        {"3 x 33.333 rounds 99.999 up", line(3, 33.333), 2, 100.0, 0, 100.0},
        {"vat 15 on 200", line(1, 200, {}, 15), 2, 200, 30, 230},
        {"vat 0", line(1, 200, {}, 0), 2, 200, 0, 200},
        {"negative vat", line(1, 200, {}, -5), 2, 200, 0, 200},
        {"vat 150", line(1, 200, {}, 150), 2, 200, 0, 200},
        {"vat 100 doubles", line(1, 200, {}, 100), 2, 200, 200, 400},
        {"vat on an amount of 0", line(0, 200, {}, 15), 2, 0, 0, 0},
        {"discount 1.005 lies below the tie", line(1, 10, 1.005), 2, 10, 0, 9.0},
        {"discount 1.005 at 3 places", line(1, 10, 1.005), 3, 10, 0, 8.995},
        {"vat is not rounded", line(1, 10.01, {}, 7.5), 2, 10.01, 0.75075, 10.76075},
    };
    for (const Case& c : cases) {
        // EXPECT_DOUBLE_EQ allows for the last few bits, which the unrounded VAT products need.
        EXPECT_DOUBLE_EQ(saleLineAmount(c.line, c.n), c.amount) << c.name;
        EXPECT_DOUBLE_EQ(saleLineVatAmount(c.line, c.n), c.vat) << c.name;
        EXPECT_DOUBLE_EQ(saleLineTotal(c.line, c.n), c.total) << c.name;
    }
}

TEST(SaleTotals, ExactTiesRoundAwayFromZeroAtEveryDecimalSetting) {
    struct Case {
        int d;
        double tie, rounded;
    };
    // Each tie is exactly representable, so only a tie-away rule gives these.
    const Case cases[] = {{2, 0.125, 0.13}, {3, 0.0625, 0.063}, {4, 0.03125, 0.0313}, {5, 0.015625, 0.01563},
                          {6, 0.0078125, 0.007813}};
    for (const Case& c : cases) {
        // EXPECT_EQ, not the tolerant comparison, because the rounded result must be the very
        // double that the literal stands for.
        EXPECT_EQ(saleLineAmount(line(1, c.tie), c.d), c.rounded) << c.d;
        // The negative tie moves away from zero too: −0.125 becomes −0.13, not −0.12.
        EXPECT_EQ(saleLineAmount(line(1, -c.tie), c.d), -c.rounded) << c.d;
        EXPECT_EQ(saleItemsTotal(stateWith({line(1, c.tie)}, c.d)), c.rounded) << c.d;
        EXPECT_EQ(saleGrandTotal(stateWith({line(1, c.tie)}, c.d)), c.rounded) << c.d;
    }
    // Written ties whose double lies just below: scaling by 10^d first would round them up.
    const Case below[] = {{2, 0.015, 0.01}, {2, 2.675, 2.67}, {2, 1.005, 1.0}, {3, 0.0045, 0.004}, {4, 0.00015, 0.0001}, {5, 0.000035, 0.00003}};
    for (const Case& c : below) {
        EXPECT_EQ(saleLineAmount(line(1, c.tie), c.d), c.rounded) << c.tie;
        EXPECT_EQ(saleLineAmount(line(1, -c.tie), c.d), -c.rounded) << c.tie;
    }
    // 3 × 33.333 = 99.999 becomes 100.00 at the line, and the items total sums the rounded line
    // amounts.
    EXPECT_EQ(saleItemsTotal(stateWith({line(3, 33.333)}, 2)), 100.0);
    EXPECT_EQ(saleLineTotal(line(1, 10, 1.005), 2), 9.0);
}

TEST(SaleTotals, ItemsChargesDiscountAndGrandTotal) {
    struct Case {
        const char* name;
        SaleEntryState state;
        double items, charges, grand;
    };
    // Takes the state by value, so the rows stay independent of each other.
    auto withDiscount = [](SaleEntryState s, double discount) {
        s.discountAmount = discount;
        return s;
    };
    // A percentage charge is taken on the items total: 10 % of 500 is 50. With 2 × 100 + 50 = 250
    // the charge is 25, and less the discount of 25 the grand total is 250 again. When the charges
    // sum below 0, the charges total still reports −20, yet the grand total falls back to the
    // items alone and the discount of 30 is not taken off either. An empty cart stays at 0 and
    // does not turn negative through its discount.
    const Case cases[] = {
        {"percentage charge 10 on 500", stateWith({line(1, 500)}, 2, {charge(10, true)}), 500, 50, 550},
        {"own expense is left out", stateWith({line(1, 500)}, 2, {charge(10, true, true)}), 500, 0, 500},
        {"percentage charge 120 adds nothing", stateWith({line(1, 500)}, 2, {charge(120, true)}), 500, 0, 500},
        {"fixed charge", stateWith({line(1, 500)}, 2, {charge(20, false)}), 500, 20, 520},
        {"fixed charges sum below 0: items alone, discount ignored",
         withDiscount(stateWith({line(1, 500)}, 2, {charge(-20, false)}), 30), 500, -20, 500},
        {"empty cart with a discount", withDiscount(stateWith({}, 2), 50), 0, 0, 0},
        {"negative discount is ignored", withDiscount(stateWith({line(1, 500)}, 2), -10), 500, 0, 500},
        {"charges and discount", withDiscount(stateWith({line(2, 100), line(1, 50)}, 2, {charge(10, true)}), 25), 250,
         25, 250},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(saleItemsTotal(c.state), c.items) << c.name;
        EXPECT_DOUBLE_EQ(saleChargesOfState(c.state), c.charges) << c.name;
        EXPECT_DOUBLE_EQ(saleGrandTotal(c.state), c.grand) << c.name;
    }
}

TEST(SaleTotals, DueAdvanceOrSettled) {
    struct Case {
        double paid;
        DueOrAdvance expected;
    };
    // The amount is positive in both directions and the kind tells which: 100 − 60 is a due of 40,
    // 130 − 100 an advance of 30.
    const Case cases[] = {{100, {DueKind::settled, 0}}, {60, {DueKind::due, 40}}, {130, {DueKind::advance, 30}}};
    for (const Case& c : cases) {
        SaleEntryState s = stateWith({line(1, 100)}, 2);
        s.paidAmount = c.paid;
        EXPECT_EQ(saleDueOrAdvance(s), c.expected) << c.paid;
    }
}

// saleEntryFigures returns in one go what four functions return one by one. A change to the rule
// of any total has to reach both ways, or this test fails.
TEST(SaleTotals, FiguresWorkedOutOnceAreThoseOfEachTotal) {
    auto with = [](SaleEntryState s, double discount, double paid) {
        s.discountAmount = discount;
        s.paidAmount = paid;
        return s;
    };
    // The states cover an empty cart, exact, short and excess payment, ties, negative charges and
    // quantities, percentages above 100, ignored discounts and several decimal settings, since the
    // two ways could part at any of these.
    const SaleEntryState cases[] = {
        with(stateWith({}, 2), 0, 0),
        with(stateWith({}, 2), 50, 10),
        with(stateWith({line(1, 100)}, 2), 0, 100),
        with(stateWith({line(1, 100)}, 2), 0, 60),
        with(stateWith({line(1, 100)}, 2), 0, 130),
        with(stateWith({line(3, 33.333), line(2, 2.675, 1.005, 15)}, 2, {charge(10, true)}), 7.125, 50),
        with(stateWith({line(1, 0.0625), line(7, 1.1, {}, 7.5)}, 3, {charge(12.5, false), charge(5, true, true)}),
             0.0005, 8.2),
        with(stateWith({line(1, 500)}, 2, {charge(-20, false)}), 30, 480),
        with(stateWith({line(1, 500)}, 2, {charge(120, true)}), -10, 0),
        with(stateWith({line(-2, 10.005), line(4, 0.015625)}, 6), 0, 0),
        with(stateWith({line(1, 100, {}, {}, 120), line(2, 9.995)}, 5, {charge(2.5, true)}), 1, 1000),
    };
    for (const SaleEntryState& s : cases) {
        // Names the state in the failure output, as the rows have no name of their own.
        SCOPED_TRACE(testing::Message() << s.lines.size() << " lines at " << s.decimalPoint << ", paid " << s.paidAmount);
        const SaleEntryFigures figures = saleEntryFigures(s);
        // Compared exactly: a difference in the last bit would mean the two ways round or add in a
        // different order.
        EXPECT_EQ(figures.itemsTotal, saleItemsTotal(s));
        EXPECT_EQ(figures.chargesTotal, saleChargesOfState(s));
        EXPECT_EQ(figures.grandTotal, saleGrandTotal(s));
        EXPECT_EQ(figures.dueOrAdvance, saleDueOrAdvance(s));
    }
    // And the figures of one such state, worked out by hand: 250 + 10 % − 25, paid 100.
    const SaleEntryFigures figures =
        saleEntryFigures(with(stateWith({line(2, 100), line(1, 50)}, 2, {charge(10, true)}), 25, 100));
    // The charge of 25 and the discount of 25 cancel out, which is why items and grand total are
    // both 250. Paid 100 leaves a due of 150.
    EXPECT_EQ(figures, (SaleEntryFigures{250, 25, 250, {DueKind::due, 150}}));
}

TEST(SaleTotals, OverPriceCountsVatOnTheOverPriceAndTheDiscountOnce) {
    // 1 x 100 sold over 120, VAT 10 %, discount 5: 120 + 12 − 5.
    const SaleLine over = line(1, 100, 5, 10, 120);
    EXPECT_EQ(saleLineOverPriceAmount(over, 2), 120);
    EXPECT_EQ(saleLineOverPriceVat(over, 2), 12);
    EXPECT_EQ(saleLineOverPriceTotal(over, 2), 127);
    // The ordinary total ignores the over price: 100 + 10 − 5 = 105.
    EXPECT_EQ(saleLineTotal(over, 2), 105);
    // Without an over price the result is empty, not 0, so a caller can tell the two apart.
    EXPECT_EQ(saleLineOverPriceTotal(line(1, 100), 2), std::nullopt);

    SaleEntryState s = stateWith({over, line(2, 10)}, 2);
    EXPECT_EQ(saleItemsTotal(s), 125);
    // A line without an over price counts with its ordinary total, so 127 + 20 = 147, against 105
    // + 20 = 125 at normal prices.
    EXPECT_EQ(saleOverPriceItemsTotal(s), 147);
    // No charges and no invoice discount are set, so the grand total equals the items total.
    EXPECT_EQ(saleGrandTotalAtOverPrice(s), 147);
    EXPECT_TRUE(saleHasOverPrice(s));
    EXPECT_FALSE(saleHasOverPrice(stateWith({line(2, 10)}, 2)));
}

TEST(SaleTotals, SumsAndReuseBalance) {
    SaleEntryState s = stateWith({line(3, 10, 1, 15), line(2, 20, 0.5)}, 2);
    s.discountAmount = 4;
    s.reusePreviousBalance = 10;
    s.reuseReturnQuantity = 4;
    // Line discounts and the invoice discount together: 1 + 0.5 + 4.
    EXPECT_DOUBLE_EQ(saleTotalWithDiscount(s), 5.5);
    // 15 % of 3 × 10 is 4.5; the second line has no VAT and adds nothing.
    EXPECT_DOUBLE_EQ(saleLineVatSum(s.lines), 4.5);
    EXPECT_DOUBLE_EQ(saleQuantityTotal(s.lines), 5);
    // Previous 10 plus the 5 sold now, less the 4 returned, is 11.
    EXPECT_DOUBLE_EQ(reuseCurrentBalance(s), 11);

    std::vector<SaleLine> lines = {line(1, 1), line(1, 2), line(1, 3)};
    lines[0].stamp.createdAt = 1;
    lines[1].stamp.createdAt = 3;
    lines[2].stamp.createdAt = 2;
    // Newest first by creation time. The times are given out of order, so neither keeping nor
    // reversing the input would pass.
    const std::vector<SaleLine> sorted = sortSaleLinesForPrint(lines);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].stamp.createdAt, 3);
    EXPECT_EQ(sorted[1].stamp.createdAt, 2);
    EXPECT_EQ(sorted[2].stamp.createdAt, 1);
    // The sort works on a copy; the caller's lines keep their order.
    EXPECT_EQ(lines[0].stamp.createdAt, 1);
}

TEST(SaleTotals, GeneralCustomerDueAndAdvanceCompareWholeTaka) {
    struct Case {
        double paid;
        bool due, advance;
        const char* message;
    };
    // The grand total is 100.4. Paying 100.0 is still a due, although it is short by less than one
    // whole Taka. On the other side 0.05 too much is let through, while 100.6 counts as an
    // advance.
    const Case cases[] = {
        {100.0, true, false, "General Customer can't due payment!"},
        {100.6, false, true, "General Customer can't Advance payment!"},
        {100.45, false, false, nullptr},
        {100.4, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SaleEntryState s = stateWith({line(1, 100.4)}, 2);
        s.customer = sale_test::generalCustomer();
        s.paidAmount = c.paid;
        EXPECT_EQ(isGeneralCustomerDue(s), c.due) << c.paid;
        EXPECT_EQ(isGeneralCustomerAdvance(s), c.advance) << c.paid;
        // A null message in the table stands for an accepted sale, which validateSaleEntry reports
        // as an empty optional.
        EXPECT_EQ(validateSaleEntry(s), c.message ? std::optional<QString>(QString::fromUtf8(c.message)) : std::nullopt)
            << c.paid;
    }
}

TEST(SaleTotals, CreditLimitBoundaries) {
    struct Case {
        const char* name;
        double limit, totalDue, totalAdvance, grand, paid;
        bool exceeds;
    };
    // The room for a new due is limit − total due + total advance, and a due that fills it exactly
    // still fits: 1000 − 700 = 300, and 1000 − 900 + 200 = 300. A fully paid sale passes even when
    // the customer's balance is already far above the limit, because it adds no due.
    const Case cases[] = {
        {"a due of 300 fits 1,000 less 700", 1000, 700, 0, 300, 0, false},
        {"300.01 does not", 1000, 700, 0, 300.01, 0, true},
        {"an advance of the customer widens the room", 1000, 900, 200, 300, 0, false},
        {"balance already at the limit", 1000, 1000, 0, 10, 9, true},
        {"limit 0 refuses any due", 0, 0, 0, 1, 0.5, true},
        {"limit 0 with the sale fully paid", 0, 0, 0, 100, 100, false},
        {"no due: never exceeds", 1000, 5000, 0, 100, 100, false},
    };
    for (const Case& c : cases) {
        SaleEntryState s = stateWith({line(1, c.grand)}, 2);
        s.customer = sale_test::customer(c.limit, c.totalDue, c.totalAdvance);
        s.paidAmount = c.paid;
        EXPECT_EQ(saleExceedsCreditLimit(s), c.exceeds) << c.name;
        s.creditLimitEnabled = true;
        // The validation returns an optional, and an empty one compares unequal to the text, so
        // this holds for accepted rows as well.
        EXPECT_EQ(validateSaleEntry(s) == QStringLiteral("Cross Credit limit!"), c.exceeds) << c.name;
        // With the limit switched off the same sale passes, even in the rows where it exceeds the
        // limit.
        s.creditLimitEnabled = false;
        EXPECT_EQ(validateSaleEntry(s), std::nullopt) << c.name;
    }
}

TEST(SaleTotals, AnEditKeepingItsCustomerDoesNotCountItsOwnDueTwice) {
    // The customer's 1,000 due already holds the edited sale's 300.
    SaleEntryState s = stateWith({line(1, 300)}, 2);
    s.creditLimitEnabled = true;
    s.customer = sale_test::customer(1000, 1000, 0);
    s.isEditing = true;
    s.editedSaleDue = 300;
    s.editedSaleCustomerId = s.customer.id;
    // Taking the sale's own 300 out of the balance leaves 1000 − (1000 − 300) = 300 of room, just
    // enough for the 300 due. Counted twice, there would be no room at all.
    EXPECT_FALSE(saleExceedsCreditLimit(s));
    EXPECT_EQ(validateSaleEntry(s), std::nullopt);

    // Another customer at the same balance does not hold that due.
    s.editedSaleCustomerId = QStringLiteral("someone-else");
    // The full balance of 1000 counts again, so the room is 0 and the due of 300 does not fit.
    EXPECT_TRUE(saleExceedsCreditLimit(s));
}

TEST(SaleTotals, ChecksRunInOrder) {
    // No customer at all comes first.
    SaleEntryState s = stateWith({line(1, 100, {}, {}, 120)}, 2);
    s.customer = parties::Party{};
    EXPECT_EQ(validateSaleEntry(s), QStringLiteral("Select a Valid Customer"));

    // Over price: only a payment of exactly the grand total passes; the general customer's due
    // is reported before it.
    s.customer = sale_test::customer(100000, 0, 0);
    s.paidAmount = 100;
    EXPECT_EQ(validateSaleEntry(s), std::nullopt) << "over price fully paid is accepted";
    s.paidAmount = 60;
    EXPECT_EQ(validateSaleEntry(s), QStringLiteral("You cant sell in Due or Advance with over price"));
    // 120 is what the line comes to at its over price, but the payment is measured against the
    // grand total at the normal price, 100. It is therefore an advance of 20 and is refused.
    s.paidAmount = 120;
    EXPECT_EQ(validateSaleEntry(s), QStringLiteral("You cant sell in Due or Advance with over price"));
    s.customer = sale_test::generalCustomer();
    s.paidAmount = 50;
    EXPECT_EQ(validateSaleEntry(s), QStringLiteral("General Customer can't due payment!"));
}

// Every check and message of the tab speaks Bangla when the application does.
TEST(SaleTotals, ChecksAndMessagesSpeakBanglaInBangla) {
    // The language is global to the program. The destructor sets it back however the test ends, or
    // later tests would compare English texts with Bangla ones.
    struct LanguageReset {
        ~LanguageReset() { uikit::setCurrentLanguage(uikit::Language::english); }
    } reset;
    uikit::setCurrentLanguage(uikit::Language::bengali);
    SaleEntryState s = stateWith({line(1, 100, {}, {}, 120)}, 2);
    s.customer = parties::Party{};
    EXPECT_EQ(validateSaleEntry(s), QStringLiteral("সঠিক গ্রাহক নির্বাচন করুন"));
    s.customer = sale_test::customer(100000, 0, 0);
    s.paidAmount = 60;
    EXPECT_EQ(validateSaleEntry(s), QStringLiteral("অতিরিক্ত মূল্যে বাকি বা অগ্রিমে বিক্রয় করা যাবে না"));
    s.customer = sale_test::generalCustomer();
    EXPECT_EQ(validateSaleEntry(s), QStringLiteral("সাধারণ গ্রাহক বাকিতে কিনতে পারবেন না!"));
    // The over price line is still in the cart, so this also shows that the general customer's
    // advance is reported before the over price rule.
    s.paidAmount = 150;
    EXPECT_EQ(validateSaleEntry(s), QStringLiteral("সাধারণ গ্রাহক অগ্রিম পরিশোধ করতে পারবেন না!"));
    // A new state without an over price, as that rule would otherwise refuse the due first. The
    // due of 300 exceeds the limit of 100.
    SaleEntryState credit = stateWith({line(1, 300)}, 2);
    credit.creditLimitEnabled = true;
    credit.customer = sale_test::customer(100, 0, 0);
    EXPECT_EQ(validateSaleEntry(credit), QStringLiteral("ক্রেডিট সীমা অতিক্রম করেছে!"));

    // The status messages of a save and of the sale SMS.
    const uikit::Tx messages[] = {texts::smsSent,    texts::somethingWentWrong, texts::noSmsLeft,
                                  texts::noInternet, texts::saleAdded,          texts::saleUpdated};
    for (const uikit::Tx& tx : messages) {
        const QString bangla = uikit::tr2(tx);
        EXPECT_NE(bangla, QString::fromUtf8(tx.en)) << tx.en;
        // Differing from the English is not enough: at least one character must come from the
        // Unicode block for Bengali, U+0980 to U+09FF.
        EXPECT_TRUE(bangla.contains(QRegularExpression(QStringLiteral("[\\x{0980}-\\x{09FF}]")))) << tx.en;
    }
    EXPECT_TRUE(uikit::tr2(texts::noSmsLeft).endsWith(QLatin1Char(' '))) << "the trailing blank stays";
}

TEST(SaleTotals, LineDiscountFollowsTheGrossAmount) {
    SaleEntryState s = stateWith({}, 2);
    s.lineSalePrice = 50;
    s.lineQuantity = 2;
    // The gross amount is 50 × 2 = 100, so 10 % gives 10; the amounts typed next are turned into a
    // percentage of the same 100.
    s = withLineDiscount(s, {.percentage = 10});
    EXPECT_DOUBLE_EQ(s.lineDiscountAmount, 10);
    EXPECT_DOUBLE_EQ(s.lineDiscountPercentage, 10);
    s = withLineDiscount(s, {.amount = 25});
    EXPECT_DOUBLE_EQ(s.lineDiscountAmount, 25);
    EXPECT_DOUBLE_EQ(s.lineDiscountPercentage, 25);
    // An amount above the gross is kept as typed, but its percentage is set to 0 and not to 150.
    s = withLineDiscount(s, {.amount = 150});
    EXPECT_DOUBLE_EQ(s.lineDiscountAmount, 150);
    EXPECT_DOUBLE_EQ(s.lineDiscountPercentage, 0);

    // A price change recomputes the amount from the kept percentage.
    s = withLineDiscount(s, {.percentage = 10});
    s.lineQuantity = 3;
    // The gross is now 50 × 3 = 150, and 10 % of it is 15. The quantity is set on the state first;
    // the flag just says what changed.
    s = withLineDiscount(s, {.quantityChanged = true});
    EXPECT_DOUBLE_EQ(s.lineDiscountAmount, 15);
    EXPECT_DOUBLE_EQ(s.lineDiscountPercentage, 10);

    // Quantity 0 counts the price once; percentage 100 is the whole, 101 nothing.
    s.lineSalePrice = 40;
    s.lineQuantity = 0;
    // Counted once, the price of 40 is the gross, and the kept 10 % gives 4.
    s = withLineDiscount(s, {.priceChanged = true});
    EXPECT_DOUBLE_EQ(s.lineDiscountAmount, 4);
    s = withLineDiscount(s, {.percentage = 100});
    EXPECT_DOUBLE_EQ(s.lineDiscountAmount, 40);
    s = withLineDiscount(s, {.percentage = 101});
    EXPECT_DOUBLE_EQ(s.lineDiscountAmount, 0);

    // Price 0 clears both, whatever is typed.
    s.lineSalePrice = 0;
    s = withLineDiscount(s, {.amount = 5});
    EXPECT_DOUBLE_EQ(s.lineDiscountAmount, 0);
    EXPECT_DOUBLE_EQ(s.lineDiscountPercentage, 0);
}

TEST(SaleTotals, InvoiceDiscountCouplingAndFollowingTheItems) {
    SaleEntryState s = stateWith({line(1, 200)}, 2);
    // 10 % of the items total of 200. No pay modes are passed, as discount edits do not need them
    // here.
    s = withSaleEntryFields(s, {.discountPercentage = 10}, {});
    EXPECT_DOUBLE_EQ(s.discountAmount, 20);
    // A percentage above 100 gives no discount but stays in the field as typed.
    s = withSaleEntryFields(s, {.discountPercentage = 120}, {});
    EXPECT_DOUBLE_EQ(s.discountAmount, 0);
    EXPECT_DOUBLE_EQ(s.discountPercentage, 120);
    // Works the other way round as well: 50 of 200 is 25 %.
    s = withSaleEntryFields(s, {.discountAmount = 50}, {});
    EXPECT_DOUBLE_EQ(s.discountPercentage, 25);
    // More than the items total: the amount stays as typed and the percentage becomes 0.
    s = withSaleEntryFields(s, {.discountAmount = 300}, {});
    EXPECT_DOUBLE_EQ(s.discountAmount, 300);
    EXPECT_DOUBLE_EQ(s.discountPercentage, 0);

    SaleEntryState empty = stateWith({}, 2);
    // With no items there is nothing to take a discount from, so the amount is dropped at once.
    empty = withSaleEntryFields(empty, {.discountAmount = 50}, {});
    EXPECT_DOUBLE_EQ(empty.discountAmount, 0);

    // A typed percentage follows a changed cart; a typed amount stays.
    s = withSaleEntryFields(s, {.discountPercentage = 10}, {});
    s.lines.push_back(line(1, 100));
    // The items are now 200 + 100 = 300, and 10 % of that is 30. The lines are changed directly,
    // so the discount has to be brought up to date by this call.
    s = withInvoiceDiscountFollowingItems(s);
    EXPECT_DOUBLE_EQ(s.discountAmount, 30);
    s = withSaleEntryFields(s, {.discountAmount = 120}, {});
    s.lines.push_back(line(1, 100));
    // Here the amount was typed last, so it stays at 120 and the percentage is worked out anew:
    // 120 of 400 is 30 %, after 40 % of 300.
    s = withInvoiceDiscountFollowingItems(s);
    EXPECT_DOUBLE_EQ(s.discountAmount, 120);
    EXPECT_DOUBLE_EQ(s.discountPercentage, 30);
}

TEST(SaleTotals, PaidAmountChoosesThePayModeAndDropsThePlan) {
    const std::vector<settings::PayMode> modes = sale_test::payModes();
    // References into modes, in the order payModes() gives them; the vector must outlive them.
    const settings::PayMode& cash = modes[0];
    const settings::PayMode& due = modes[1];
    const settings::PayMode& bank = modes[2];
    SaleEntryState s = stateWith({line(1, 480)}, 2);
    s.payMode = due;
    // Starts as an unpaid sale on due with a plan of one instalment, which the edits below keep or
    // drop.
    s.installments = {SaleInstallment{.id = QStringLiteral("i1")}};

    // The state's paid amount is already 0, so this edit changes nothing.
    SaleEntryState same = withSaleEntryFields(s, {.paidAmount = 0}, modes);
    EXPECT_EQ(same.installments.size(), 1u) << "the same paid amount keeps the plan";
    EXPECT_EQ(same.payMode, due);

    // A payment replaces the due mode with cash and drops the plan, which was made for the old
    // due.
    SaleEntryState paid = withSaleEntryFields(s, {.paidAmount = 480}, modes);
    EXPECT_TRUE(paid.installments.empty());
    EXPECT_EQ(paid.payMode, cash);
    EXPECT_DOUBLE_EQ(paid.paidAmount, 480);

    // Back at 0 the cash mode gives way to due again; the plan dropped earlier is not part of this
    // state.
    SaleEntryState cleared = withSaleEntryFields(paid, {.paidAmount = 0}, modes);
    EXPECT_EQ(cleared.payMode, due);

    // The bank is chosen before the amount is entered, so the automatic choice meets a mode that
    // is neither cash nor due.
    SaleEntryState byBank = withSaleEntryFields(s, {.payMode = bank}, modes);
    byBank = withSaleEntryFields(byBank, {.paidAmount = 100}, modes);
    EXPECT_EQ(byBank.payMode, bank) << "a chosen bank pay mode stays";
}
