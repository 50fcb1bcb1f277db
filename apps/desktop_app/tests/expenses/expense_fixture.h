/*
 * Prepares the ledger test database for the expense tests and supplies short builders for records.
 * Lookup rows and sales are put in through database.download, while expenses and incomes go
 * through the repository, so they meet the same checks as a real entry. SetUp has to run before
 * the helpers that write or read through repositories, because it creates those repositories.
 * Results are read back through firstList, idsOf and balance.
 */
#pragma once
// A database with the transaction types, a cash and a bank pay mode, three expense types (one
// global) and two income types, and the two repositories over it.
#include "expenses/data/expense_repository.h"
#include "expenses/data/expense_type_repository.h"
#include "settings/data/pay_mode_repository.h"

#include "core/foundation/logger.h"
#include "ledger_fixture.h"
#include "testing/event_loop.h"
#include "testing/log_capture.h"

#include <QJsonObject>

namespace expense_test {

using ledger_test::kBusiness;
using ledger_test::kUser;
using testing_support::waitUntil;

// Each record as its message followed straight by its error.
struct LogCapture : testing_support::LogCapture {
    LogCapture() : testing_support::LogCapture([](const core::LogRecord& r) { return r.message + r.error; }) {}
};

// The time is in the machine's own zone and defaults to midnight, so local(2026, 3, 4) is the
// start of that local day. Its epoch value differs between zones, which is why tests compute it
// rather than write it out.
inline QDateTime local(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
inline qint64 ms(const QDateTime& t) { return t.toMSecsSinceEpoch(); }

// Base of the data and state tests; each test starts with the same lookup rows and no expenses or
// incomes.
class ExpenseDatabaseTest : public ledger_test::LedgerDatabaseTest {
protected:
    void SetUp() override {
        // The base class goes first, since the steps below use the database and client it
        // provides.
        LedgerDatabaseTest::SetUp();
        // The money rows refer to these two types as tt-expense and tt-other_income; without them
        // an entry form cannot give its money row a type.
        insertTypes({"expense", "other_income"});
        payMode("pm-cash", "Cash", "cash");
        // The account number is what sets this mode apart in the funds check: a pay mode with an
        // account may be overdrawn.
        payMode("pm-bank", "Bank", "bank", "1234");
        type("expense_types", "et-rent", "rent", false);
        type("expense_types", "et-office", "Office Rent", false);
        type("expense_types", "et-others", "Others", true);
        type("others_income_types", "it-interest", "Interest", false);
        type("others_income_types", "it-global", "Commission", true);
        expenses = std::make_unique<expenses::ExpenseRepository>(*client);
        types = std::make_unique<expenses::ExpenseTypeRepository>(*client);
        payModes = std::make_unique<settings::PayModeRepository>(*client);
    }

    void payMode(const QString& id, const QString& name, const QString& kind, const QString& accountNo = {}) {
        QJsonObject data{{"name", name}, {"content_key", kind}, {"is_global", 1}, {"created_by", kUser}, {"created_at", 1}};
        // The field is left out when empty, so a cash mode has no account number at all rather
        // than a blank one.
        if (!accountNo.isEmpty()) data.insert("bank_account_no", accountNo);
        database.download("mst_tbl_payment_mode", id, data);
    }
    void type(const QString& table, const QString& id, const QString& name, bool global,
              const QString& business = kBusiness) {
        QJsonObject data{{"name", name}, {"is_global", global ? 1 : 0}, {"created_by", kUser}, {"created_at", 1}};
        // A global row gets no business id, so the business argument has no effect when global is
        // true.
        if (!global) data.insert("business_id", business);
        database.download(table, id, data);
    }
    // A sale with one shop-borne (or not) charge.
    void saleCharge(const QString& id, double amount, bool myExpense = true, qint64 invoiceDate = 1000) {
        // The ids of the three rows are derived from one. For "sac-open" the kind of charge is
        // ac-sac-open, the sale s-sac-open with invoice INV-sac-open, and the charge row keeps
        // sac-open, the id that an expense's additionalChargeId refers to.
        database.download("mst_tbl_additional_charges", "ac-" + id,
                          QJsonObject{{"name", "Delivery"}, {"is_global", 0}, {"created_by", kUser}, {"created_at", 1},
                                      {"is_percentage", 0}, {"is_enabled", 1}, {"is_purchase_enabled", 0},
                                      {"is_purchase_return_enabled", 0}, {"is_sale_enabled", 1},
                                      {"is_sale_return_enabled", 0}});
        database.download("sales", "s-" + id,
                          QJsonObject{{"created_by", kUser}, {"created_at", 1}, {"business_id", kBusiness},
                                      {"invoice_no", "INV-" + id}, {"invoice_date", invoiceDate},
                                      {"total_invoice_amount", 1000.0}, {"is_quick_sale", 0}, {"customer_id", "pa-1"},
                                      {"payment_mode_id", "pm-cash"}});
        // is_my_expense decides whether the charge is borne by the shop and so offered as an
        // expense.
        database.download("sale_additional_charges", id,
                          QJsonObject{{"created_by", kUser}, {"created_at", 1}, {"business_id", kBusiness},
                                      {"amount", amount}, {"additional_charge_id", "ac-" + id}, {"sale_id", "s-" + id},
                                      {"is_my_expense", myExpense ? 1 : 0}});
    }

    static expenses::ExpenseIncomeEntry entry(const QString& id, double amount, qint64 date,
                                              const QString& typeId = "et-rent", const QString& payModeId = "pm-cash",
                                              const QString& note = {}) {
        // Carries ids only; the joined type and pay mode are not set, unlike in a record read from
        // a list. The default type is an expense type, so an income must pass its own.
        return expenses::ExpenseIncomeEntry{.id = id,
                                            .date = date,
                                            .amount = amount,
                                            .note = note,
                                            .typeId = typeId,
                                            .paymentModeId = payModeId,
                                            .businessId = kBusiness,
                                            .stamp = {.createdBy = kUser, .createdAt = date},
                                            .attachment = QString()};
    }
    books::VoucherTransaction money(const expenses::ExpenseIncomeEntry& e, expenses::EntryKind kind) {
        return expenses::expenseIncomeMoneyRow(std::nullopt,
                                               kind == expenses::EntryKind::expense ? "tt-expense" : "tt-other_income",
                                               e, kind, kBusiness, kUser);
    }
    // Written as the entries write them: the record with its money row.
    void expense(const QString& id, double amount, qint64 date, const QString& typeId = "et-rent",
                 const QString& payModeId = "pm-cash", const QString& note = {}) {
        const auto e = entry(id, amount, date, typeId, payModeId, note);
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // without the record.
        ASSERT_TRUE(expenses->insertExpense(e, money(e, expenses::EntryKind::expense)));
    }
    void income(const QString& id, double amount, qint64 date, const QString& typeId = "it-interest",
                const QString& payModeId = "pm-cash") {
        const auto e = entry(id, amount, date, typeId, payModeId);
        // The kind is otherIncome here, so the money row brings the amount in and raises the
        // balance of the pay mode.
        ASSERT_TRUE(expenses->insertIncome(e, money(e, expenses::EntryKind::otherIncome)));
    }

    template <typename Watch>
    std::vector<expenses::ExpenseIncomeEntry> firstList(Watch watch) {
        // Declared before the watch so that it outlives the callback that writes to it. The watch
        // ends on return, so the caller gets a snapshot and later changes do not reach it. A list
        // that never comes fails the test and yields an empty one.
        std::optional<std::vector<expenses::ExpenseIncomeEntry>> list;
        auto w = watch([&](const std::vector<expenses::ExpenseIncomeEntry>& l) { list = l; });
        EXPECT_TRUE(waitUntil([&] { return list.has_value(); }));
        return list.value_or(std::vector<expenses::ExpenseIncomeEntry>{});
    }
    static QStringList idsOf(const std::vector<expenses::ExpenseIncomeEntry>& list) {
        QStringList ids;
        // Keeps the order of the list, so comparing ids also checks the sorting.
        for (const auto& e : list) ids << e.id;
        return ids;
    }
    double balance(const QString& payModeId) { return payModes->payModeBalance(payModeId).value(); }

    // The member has the name of the namespace. Before :: the compiler looks for namespaces and
    // types only, so expenses::ExpenseRepository still names the class. All three pointers are
    // empty until SetUp has run.
    std::unique_ptr<expenses::ExpenseRepository> expenses;
    std::unique_ptr<expenses::ExpenseTypeRepository> types;
    std::unique_ptr<settings::PayModeRepository> payModes;
};

}  // namespace expense_test
