/*
 * Builds sale entry states and their parts in memory, so that totals and checks can be tested
 * without a database. Lines and charges are made first and handed to stateWith, which puts them
 * into a state with a plain customer; a test then overwrites fields such as the paid amount or the
 * customer before calling the code under test.
 */
#pragma once
// Shared pieces of the sale entry's state tests.
#include "sale_test_print.h"

#include "sales/data/sale_models.h"
#include "sales/state/sale_entry_state.h"
#include "settings/data/pay_mode_models.h"
#include "testing/pay_mode_rows.h"

#include <optional>
#include <vector>

namespace sale_test {

inline sales::SaleLine line(double quantity, double price, std::optional<double> discount = {},
                            std::optional<double> vat = {}, std::optional<double> overPrice = {}) {
    sales::SaleLine l;
    // The id is derived from quantity and price, so line(1, 100) gives "line-1-100" and two lines
    // with equal figures share an id.
    l.id = QStringLiteral("line-%1-%2").arg(quantity).arg(price);
    l.quantity = quantity;
    l.price = price;
    l.discount = discount;
    l.vat = vat;
    l.overPrice = overPrice;
    l.businessId = QStringLiteral("b1");
    l.stamp.createdBy = QStringLiteral("u1");
    return l;
}

inline sales::SaleAdditionalCharge charge(double amount, bool isPercentage, bool isMyExpense = false) {
    sales::SaleAdditionalCharge c;
    c.id = QStringLiteral("charge-%1").arg(amount);
    c.amount = amount;
    c.additionalChargeId = QStringLiteral("template");
    c.isMyExpense = isMyExpense;
    // Whether the amount is a percentage is held by the template, while isMyExpense is held by the
    // charge itself. Both ids must agree.
    settings::AdditionalCharge t;
    t.id = c.additionalChargeId;
    t.name = QStringLiteral("Delivery");
    t.isPercentage = isPercentage;
    c.additionalCharge = t;
    return c;
}

inline parties::Party customer(double creditLimit, double totalDue, double totalAdvance) {
    parties::Party p;
    p.id = QStringLiteral("customer-1");
    p.partyName = QStringLiteral("Rahim");
    p.mobileNumber = QStringLiteral("01711000000");
    p.creditLimit = creditLimit;
    p.totalDue = totalDue;
    p.totalAdvance = totalAdvance;
    return p;
}

inline parties::Party generalCustomer() {
    parties::Party p;
    p.id = QStringLiteral("general");
    p.partyName = QStringLiteral("Walk-in");
    p.mobileNumber = QStringLiteral("N/A");
    return p;
}

inline sales::SaleEntryState stateWith(std::vector<sales::SaleLine> lines, int decimalPoint,
                                       std::vector<sales::SaleAdditionalCharge> charges = {}) {
    sales::SaleEntryState s;
    s.status = sales::SaleEntryTabStatus::initial;
    s.decimalPoint = decimalPoint;
    s.lines = std::move(lines);
    s.additionalCharges = std::move(charges);
    // This customer has a credit limit of 0, which refuses any due once the limit is enabled;
    // tests of the limit put in their own customer.
    s.customer = customer(0, 0, 0);
    return s;
}

// Cash (global), due and a bank pay mode, in that order.
inline std::vector<settings::PayMode> payModes() {
    std::vector<settings::PayMode> modes = testing_support::builtInCashAndDue();
    settings::PayMode bank{.id = QStringLiteral("pm-bank"), .stamp = {.createdBy = QStringLiteral("u1")}};
    bank.name = QStringLiteral("City Bank");
    bank.contentKey = QStringLiteral("bank");
    bank.bankAccountNo = QStringLiteral("1234");
    // Appended last because tests pick the modes by index, with the bank at 2.
    modes.push_back(bank);
    return modes;
}

}  // namespace sale_test
