// The sale panel's figures and field checks on a tab's state.
#include <gtest/gtest.h>

#include <random>

#include "sale_state_fixture.h"

#include "sales/state/sale_panel_rules.h"
#include "sales/state/sale_totals.h"

using namespace sales;
using namespace sale_test;

// The balance is grand total − paid + the customer's balance, less the edited sale's due when that
// sale is being edited for the same customer. The last two rows trace as 300 − 100 + 500 − 200 =
// 500 and 300 − 1000 + 500 − 200 = −400.
TEST(SalePanelRules, TheBalanceLineAddsTheSaleToTheCustomersBalance) {
    struct Case {
        double paid;
        bool editing;
        double editedDue;
        // The first figure is what the customer owes and the second what is owed to the customer.
        // A negative balance goes into the second without its sign, and the other figure is 0.
        SalePanelBalances expected;
    };
    const Case cases[] = {
        {100, false, 0, {700, 0}},   // 300 − 100 + 500
        {1000, false, 0, {0, 200}},  // 300 − 1000 + 500
        {100, true, 200, {500, 0}},  // the edited sale's own due is already in the balance
        {1000, true, 200, {0, 400}},
    };
    for (const Case& c : cases) {
        SaleEntryState s = stateWith({line(1, 300)}, 2);
        s.customer = customer(0, 500, 0);
        s.paidAmount = c.paid;
        s.isEditing = c.editing;
        s.editedSaleDue = c.editedDue;
        // The due is taken off only when this id matches the chosen customer's; without it the
        // third row would give 700, not 500.
        if (c.editing) s.editedSaleCustomerId = s.customer.id;
        EXPECT_EQ(salePanelBalances(s), c.expected) << c.paid << " editing " << c.editing;
    }
    // Another customer than the edited sale's: its due is not taken off.
    SaleEntryState other = stateWith({line(1, 300)}, 2);
    other.customer = customer(0, 500, 0);
    other.paidAmount = 100;
    other.isEditing = true;
    other.editedSaleDue = 200;
    other.editedSaleCustomerId = QStringLiteral("someone-else");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(salePanelBalances(other), (SalePanelBalances{700, 0}));
    // Given the grand total already worked out, the same balances.
    for (const SaleEntryState& s : {other, stateWith({line(3, 33.333)}, 2)})
        EXPECT_EQ(salePanelBalances(s, saleGrandTotal(s)), salePanelBalances(s));
    // The loop above passes the same total the state gives, so it can't show that the argument is
    // used. 1000 against the lines' own 300 does.
    EXPECT_EQ(salePanelBalances(other, 1000), (SalePanelBalances{1400, 0}));  // 1000 − 100 + 500
}

// In doubles, 0.3 − 0.4 + 0.1 taken left to right leaves about −3e-17, which unrounded would count
// as a tiny amount owed to the customer.
TEST(SalePanelRules, TheBalanceIsRoundedToTheTabsPlaces) {
    SaleEntryState s = stateWith({line(1, 0.3)}, 2);
    s.customer = customer(0, 0.1, 0);
    s.paidAmount = 0.4;
    EXPECT_EQ(salePanelBalances(s), (SalePanelBalances{0, 0}));
}

TEST(SalePanelRules, CashReturnableIsWhatWasReceivedAboveThePaidAmount) {
    SaleEntryState s = stateWith({line(1, 480)}, 2);
    s.paidAmount = 480;
    s.receiveAmount = 500;
    EXPECT_EQ(cashReturnable(s), 20);
    // 400 − 480 is −80, and a shortfall is returned as 0, never as a negative figure.
    s.receiveAmount = 400;
    EXPECT_EQ(cashReturnable(s), 0);
    s.receiveAmount = 480;
    EXPECT_EQ(cashReturnable(s), 0);
}

TEST(SalePanelRules, AnInvoiceNumberIsTakenWhenItEqualsAStoredOneInLowerCase) {
    struct Case {
        const char16_t* typed;
        const char16_t* stored;
        bool taken;
    };
    // The match is on lowered text, with no trimming, digit conversion or full case folding: a
    // trailing space makes a different number, and "ß" stays one letter instead of becoming "ss".
    const Case cases[] = {
        {u"INV-0007", u"INV-0007", true},
        {u"inv-0007", u"INV-0007", true},
        {u"Inv-0007", u"iNV-0007", true},
        {u"INV-007", u"INV-0007", false},
        {u"INV-0007 ", u"INV-0007", false},
        {u"INV-00070", u"INV-0007", false},
        {u"INV-\u09E7", u"inv-\u09E7", true},  // a Bangla digit
        {u"INV-\u09E7", u"INV-1", false},
        {u"k-1", u"\u212A-1", true},  // the Kelvin sign lowers to "k"
        {u"\u212A-1", u"K-1", true},
        {u"\u0130-1", u"i-1", false},  // a dotted capital I lowers to "i" and a combining dot
        {u"\u0130-1", u"\u0130-1", true},
        {u"\u03A3A", u"\u03C3a", true},  // Greek capital and small sigma
        {u"STRASSE", u"stra\u00DFe", false},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        // The number sought sits between two others, so a check that reads only the first or last
        // entry fails.
        const QStringList stored{QStringLiteral("OTHER-1"), QString::fromUtf16(c.stored), QStringLiteral("OTHER-2")};
        EXPECT_EQ(validateSaleInvoiceNo(typed, stored).has_value(), c.taken) << typed.toStdString();
    }
    // Against lowering every stored number, on texts from letters that lower in every way.
    const QString letters = QString::fromUtf16(u"aAbBkK\u212A\u0130i\u00DF\u03A3\u03C3\u09E7-1");
    // The fixed seed gives the same words on every run, so a failure can be repeated.
    std::mt19937 random(7);
    auto word = [&] {
        QString w;
        // One to four letters keeps matches frequent. A word is never empty or blank, which
        // matters because the validator also returns an error for a blank number, and the loop
        // below would mistake that for a taken one.
        const int length = 1 + int(random() % 4);
        for (int i = 0; i < length; ++i) w += letters.at(qsizetype(random() % letters.size()));
        return w;
    };
    for (int i = 0; i < 2000; ++i) {
        const QStringList stored{word(), word(), word()};
        const QString typed = word();
        bool expected = false;
        for (const QString& s : stored) expected = expected || s.toLower() == typed.toLower();
        EXPECT_EQ(validateSaleInvoiceNo(typed, stored).has_value(), expected)
            << typed.toStdString() << " against " << stored.join(QStringLiteral(",")).toStdString();
    }
}

TEST(SalePanelRules, FieldChecks) {
    const QStringList stored{QStringLiteral("INV-0007")};
    EXPECT_EQ(validateSaleInvoiceNo(QStringLiteral("   "), stored), QStringLiteral("Sales Invoice number is Required"));
    EXPECT_EQ(validateSaleInvoiceNo(QStringLiteral("inv-0007"), stored),
              QStringLiteral("Sales Invoice number already existed!"));
    EXPECT_EQ(validateSaleInvoiceNo(QStringLiteral("INV-0008"), stored), std::nullopt);

    struct Case {
        const char* text;
        // An empty optional means the text is accepted. The rows below fill these in declaration
        // order.
        std::optional<QString> percent, amount, paid, fixedCharge, percentCharge;
    };
    const std::optional<QString> ok;
    // Empty text passes for both discounts and a percentage charge, but not for the paid amount or
    // a fixed charge. 150 and 300 lie on either side of the amount limit of 250 used below, while
    // both exceed 100%.
    const Case cases[] = {
        {"", ok, ok, QStringLiteral("Invalid Amount!"), QStringLiteral("Invalid Amount!"), ok},
        {"abc", QStringLiteral("Invalid Value"), QStringLiteral("Invalid Value"), QStringLiteral("Invalid Amount!"),
         QStringLiteral("Invalid Amount!"), QStringLiteral("Invalid amount!")},
        {"0", ok, ok, ok, ok, ok},
        {"10", ok, ok, ok, ok, ok},
        {"150", QStringLiteral("Discount can not be greater than 100%"), ok, ok, ok,
         QStringLiteral("Percentage should be less than or equal 100!")},
        {"300", QStringLiteral("Discount can not be greater than 100%"),
         QStringLiteral("Discount price can not be greater than MRP"), ok, ok,
         QStringLiteral("Percentage should be less than or equal 100!")},
        {"-5", QStringLiteral("Discount can not be less than 0%"), QStringLiteral("Discount can not be less than 0"),
         QStringLiteral("Paid Amount should be greater than or equal 0!"), QStringLiteral("Amount should be greater than 0!"),
         QStringLiteral("Percentage should be greater than 0!")},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(validateInvoiceDiscountPercent(text), c.percent) << c.text;
        EXPECT_EQ(validateInvoiceDiscountAmount(text, 250), c.amount) << c.text;
        EXPECT_EQ(paidAmountValidator(text), c.paid) << c.text;
        EXPECT_EQ(validateChargeAmount(text, false), c.fixedCharge) << c.text;
        // The flag selects the percentage rules, with their limit of 100; a fixed charge of 300
        // passes.
        EXPECT_EQ(validateChargeAmount(text, true), c.percentCharge) << c.text;
    }
    // Empty text reads as 0, although the fixed charge check refuses it.
    EXPECT_EQ(chargeAmountOf(QStringLiteral("")), 0);
    EXPECT_EQ(chargeAmountOf(QStringLiteral("12.5")), 12.5);
}

TEST(SalePanelRules, APercentageChargeAbove100AddsNothingAndAnOwnExpenseIsLeftOut) {
    SaleEntryState s = stateWith({line(1, 400)}, 2, {charge(150, true)});
    // The 150% charge is dropped whole, not cut to 100%, which would have given 800.
    EXPECT_EQ(saleGrandTotal(s), 400);
    s.additionalCharges = {charge(10, true), charge(50, false, true)};
    // 10% of 400 adds 40. The fixed 50 is marked as an own expense and stays out; counting it
    // would give 490.
    EXPECT_EQ(saleGrandTotal(s), 440);
}
