/*
 * Three layered test fixtures fill a local database with a small, fixed set of vouchers, so that
 * report tests can compare whole tables and balances with sums worked out by hand. The base
 * fixture writes money rows and transfers; one fixture on top adds the vouchers behind those rows,
 * the other adds registers, counters and users. Both call the base SetUp() first, so the base rows
 * are present in them too and count in their totals. The reading helpers start a watch, wait for
 * its first answer and return that as a plain list.
 */
#pragma once
// A small shop's money for the Cash Book and the Day Book: a sale partly due, a fully due sale, a
// purchase on the bank, a due collection, owner cash out, an expense, other income and fund
// transfers, with vouchers just before and exactly at the period's start (10 March), and another
// business's sale and transfer inside it.
#include "reports/data/book_report_queries.h"
#include "cash/data/cash_register_repository.h"
#include "reports/state/report_cubit.h"

#include "report_fixture.h"
#include "testing/master_rows.h"

#include <optional>

namespace report_test {

// With these rows the Cash Book opens at 175 and closes at -235, and the Day Book opens at 75 and
// closes at 35. A changed amount, time or pay mode moves those numbers in the tests of the books
// and can move the register totals as well.
class BookReportTest : public ReportDatabaseTest {
protected:
    void SetUp() override {
        ReportDatabaseTest::SetUp();
        // money() forms the type id as "tt-" plus the kind, so a kind used in a money row has to
        // be in this list.
        testing_support::downloadTransactionTypes(
            *database.db, {"sale", "purchase", "payment_received", "party_payment", "cash_in", "cash_out", "expense",
                           "other_income", "fund_transfer"});
        testing_support::downloadMasterRows(*database.db, "mst_tbl_payment_mode",
                                            testing_support::globalPayModeRows({"cash", "bank", "due"}));

        // Before the period (10 March 00:00).
        money("s0", "sale", local(2026, 3, 5, 12), "pm-cash", {{"cash", 70}});
        // Into cash, so the Cash Book opens 100 higher: 70 + 100 + 5 = 175. The Day Book leaves
        // transfers out of its opening and starts at 75.
        transfer("t0", local(2026, 3, 6, 12), "pm-bank", "pm-cash", 100);
        // The last millisecond before the period, so it belongs to the opening balance; co1 below
        // is one millisecond later and is a row of its own.
        money("ci0", "cash_in", local(2026, 3, 9, 23, 59, 59, 999), "pm-cash", {{"cash", 5}});
        // The period, its first and last moments included.
        money("co1", "cash_out", local(2026, 3, 10), "pm-cash", {{"cash", 10}});
        // The Cash Book takes the 60 received, the Day Book the full 60 + 40 = 100.
        money("s1", "sale", local(2026, 3, 10, 9), "pm-cash", {{"cash", 60}, {"receivable", 40}});
        // No money came in and the pay mode is due, so the Cash Book has no row for it, while the
        // Day Book shows 80.
        money("s2", "sale", local(2026, 3, 10, 10), "pm-due", {{"cash", 0}, {"receivable", 80}});
        // Paid from the bank: absent from the Cash Book, and 200 + 50 = 250 going out in the Day
        // Book.
        money("p1", "purchase", local(2026, 3, 10, 11), "pm-bank", {{"cash", 200}, {"payable", 50}});
        money("r1", "payment_received", local(2026, 3, 11, 9), "pm-cash", {{"cash", 30}});
        money("e1", "expense", local(2026, 3, 11, 10), "pm-cash", {{"cash", 15}, {"expenses", 15}});
        // One stored transfer gives one row of 500 out in the Cash Book, but two rows in the Day
        // Book, out of cash and into the bank, which cancel out.
        transfer("t1", local(2026, 3, 11, 11), "pm-cash", "pm-bank", 500);
        money("o1", "other_income", local(2026, 3, 12, 23, 59, 59, 999), "pm-cash",
              {{"cash", 25}, {"others_income", 25}});
        // After the period, and another business's sale inside it.
        money("s9", "sale", local(2026, 3, 13, 9), "pm-cash", {{"cash", 1000}});
        // The amounts are large, so a query that forgets the business shifts the balances by an
        // obvious step: 999 in the Cash Book and 1000 in the Day Book.
        money("sx", "sale", local(2026, 3, 11, 12), "pm-cash", {{"cash", 999}, {"receivable", 1}}, "b-2");
        transfer("tx", local(2026, 3, 11, 12), "pm-cash", "pm-bank", 999, "b-2");
    }

    // Adds a pay mode beyond the three from SetUp(). Tests also call it while a screen state is
    // alive, to cause a change of the pay mode table.
    void payMode(const QString& id, const QString& name, const QString& key) {
        database.download("mst_tbl_payment_mode", id,
                          QJsonObject{{"name", name}, {"content_key", key}, {"is_global", 1},
                                      {"created_by", "system"}, {"created_at", 1}});
    }
    // Writes one row of the transaction table. The row id is "tr-" + ref, so one ref stands for
    // one id, and a further row of the same voucher needs an id of its own, as tr-s1-second has.
    // The books report the bare ref as their transactionId.
    void money(const QString& ref, const QString& kind, const QDateTime& at, const QString& payMode,
               const QJsonObject& amounts, const QString& business = kBusiness) {
        // The time goes into JSON as a double, which holds whole milliseconds exactly up to 2^53,
        // far beyond these dates. The exact period limits depend on that.
        QJsonObject row{{"transaction_type_id", "tt-" + kind}, {"transaction_date", double(ms(at))},
                        {"reference_no", ref}, {"payment_mode_id", payMode}, {"business_id", business},
                        {"created_by", "u-1"}, {"created_at", 1}};
        // The keys are column names, so columns other than amounts can be passed too, as pp1 does
        // with supplier_id. insert() replaces an existing key, so a value given here wins over the
        // defaults above.
        for (auto it = amounts.begin(); it != amounts.end(); ++it) row.insert(it.key(), it.value());
        database.download("transaction", "tr-" + ref, row);
    }
    // A transfer is a single contra row naming both pay modes, with no row in the transaction
    // table. Its id has no prefix, and the books show it unchanged as transactionId.
    void transfer(const QString& id, const QDateTime& at, const QString& from, const QString& to, double amount,
                  const QString& business = kBusiness) {
        database.download("contra", id,
                          QJsonObject{{"date", double(ms(at))}, {"from_payment_mode_id", from},
                                      {"to_payment_mode_id", to}, {"amount", amount}, {"business_id", business},
                                      {"created_by", "u-1"}, {"created_at", 1}});
    }

    // Returns the first answer of the watch as a snapshot. Vouchers saved afterwards need another
    // call, since the watch ends when this method returns.
    QList<reports::DayAndCashBookRow> book(bool isDayBook, const uikit::DateRange& period) {
        const reports::PeriodBounds b = reports::periodBounds(period);
        // The optional tells "no answer yet" from an answer with an empty list. It is declared
        // before the watch and so destroyed after it, which keeps the callback's target alive as
        // long as the watch.
        std::optional<QList<reports::DayAndCashBookRow>> rows;
        // The end of the period comes before its start in this argument list.
        auto watch = reports::watchDayAndCashBookRows(*reports, b.end, isDayBook, b.start, kBusiness,
                                             [&](const QList<reports::DayAndCashBookRow>& r) { rows = r; });
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand
        // in a method with a result. After a timeout the caller gets an empty list.
        EXPECT_TRUE(testing_support::waitUntil([&] { return rows.has_value(); }));
        return rows.value_or(QList<reports::DayAndCashBookRow>{});
    }

    // Covers 10 March 00:00 up to the last millisecond of 12 March, the times of co1 and o1.
    const uikit::DateRange period = reports::customReportPeriod({local(2026, 3, 10), local(2026, 3, 12)});
};

// The book fixture with the vouchers themselves: a sale with two money rows, a sale of a missing
// customer, a due collection and a party payment through bKash, an expense, other income at the
// period's last moment and owner cash out.
class CashReportsTest : public BookReportTest {
protected:
    // The vouchers added here carry the ids that the base money rows hold as reference_no, such as
    // s1, r1 and co1. Keep both sides equal when adding or renaming one.
    void SetUp() override {
        BookReportTest::SetUp();
        // Must be present for pp1 below, the one voucher here that is paid through this mode.
        payMode("pm-bkash", "bKash", "mobile_banking");
        database.download("parties", "cu-1",
                          QJsonObject{{"name", "Karim"}, {"phone", "01711111111"}, {"business_id", kBusiness}});
        database.download("sales", "s1",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 10, 9)))}, {"customer_id", "cu-1"},
                                      {"total_invoice_amount", 100}, {"total_paid", 60}, {"payment_mode_id", "pm-cash"},
                                      {"business_id", kBusiness}});
        money("s1", "sale", local(2026, 3, 10, 9), "pm-cash", {{"cash", 0}});  // a second money row of s1
        database.download("transaction", "tr-s1-second",
                          QJsonObject{{"transaction_type_id", "tt-sale"}, {"transaction_date", double(ms(local(2026, 3, 10, 9)))},
                                      {"reference_no", "s1"}, {"business_id", kBusiness}});
        // The customer cu-gone is never downloaded, so this sale points at a party that cannot be
        // found.
        database.download("sales", "s2",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 10, 10)))}, {"customer_id", "cu-gone"},
                                      {"total_invoice_amount", 80}, {"total_paid", 0}, {"business_id", kBusiness}});
        // payment_type 1 goes with the payment_received money row of the same id; pp1 below has 0
        // and a party_payment row.
        database.download("party_receive_payments", "r1",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 11, 9)))}, {"party_id", "cu-1"},
                                      {"payment_type", 1}, {"amount", 30}, {"payment_mode_id", "pm-cash"},
                                      {"invoice_no", "PR-1"}, {"business_id", kBusiness}});
        database.download("party_receive_payments", "pp1",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 11, 12)))}, {"party_id", "cu-1"},
                                      {"payment_type", 0}, {"amount", 40}, {"payment_mode_id", "pm-bkash"},
                                      {"invoice_no", "PP-1"}, {"business_id", kBusiness}});
        money("pp1", "party_payment", local(2026, 3, 11, 12), "pm-bkash",
              {{"cash", 40}, {"total_amount", 40}, {"supplier_id", "cu-1"}});
        expense("e1", 15, ms(local(2026, 3, 11, 10)));
        database.download("others_income_types", "ot-1", QJsonObject{{"name", "Commission"}, {"business_id", kBusiness}});
        database.download("others_income", "o1",
                          QJsonObject{{"date", double(ms(local(2026, 3, 12, 23, 59, 59, 999)))}, {"amount", 25},
                                      {"others_income_type_id", "ot-1"}, {"business_id", kBusiness}});
        database.download("transaction_cash_out", "co1",
                          QJsonObject{{"date", double(ms(local(2026, 3, 10)))}, {"amount", 10},
                                      {"payment_mode_id", "pm-cash"}, {"business_id", kBusiness}});
        // Another business's sale of the same customer id in the period.
        database.download("sales", "sx",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 11, 12)))}, {"customer_id", "cu-1"},
                                      {"total_invoice_amount", 999}, {"total_paid", 999}, {"business_id", "b-2"}});
    }
};

// Registers at three counters of two users, and some that the report never lists, with the
// users' cash money rows.
class CashRegisterReportTest : public BookReportTest {
protected:
    // Needs the base rows as well: s1 was made by u-1 in cash at 09:00 on 10 March, inside the
    // hours of r-1, so its 60 count there.
    void SetUp() override {
        BookReportTest::SetUp();
        for (const auto& [id, name] : {std::pair{"u-1", "Karim"}, std::pair{"u-2", "Rahima"}})
            database.download("users", id, QJsonObject{{"user_name", name}, {"user_phone", "017"}});
        for (const auto& [id, no] : {std::pair{"cc-1", 1}, std::pair{"cc-10", 10}, std::pair{"cc-3", 3}})
            database.download("cash_counter", id,
                              QJsonObject{{"counter_no", no}, {"business_id", kBusiness}, {"created_by", "u-1"},
                                          {"created_at", 1}});
        // Karim at counter 1 on 10 March, closed with 60 short; Rahima at counter 10 on 11 March,
        // still open; Karim at counter 3 on 12 March, closed exactly.
        reg("r-1", "cc-1", "u-1", local(2026, 3, 10, 8), local(2026, 3, 10, 20), 100, 180);
        // Without a closing time the last argument is not stored; the 0 is no counted balance.
        reg("r-2", "cc-10", "u-2", local(2026, 3, 11, 8), std::nullopt, 50, 0);
        reg("r-3", "cc-3", "u-1", local(2026, 3, 12, 8), local(2026, 3, 12, 20), 0, 40);
        // Not listed: opened before the period, deleted, at a missing counter, another business's.
        reg("r-old", "cc-1", "u-1", local(2026, 3, 9, 20), local(2026, 3, 10, 9), 0, 0);
        // Opened inside the period at an existing counter, so the deletion mark alone keeps it off
        // the list.
        reg("r-deleted", "cc-1", "u-1", local(2026, 3, 11, 9), local(2026, 3, 11, 10), 0, 0, true);
        reg("r-nocounter", "cc-gone", "u-1", local(2026, 3, 11, 9), local(2026, 3, 11, 10), 0, 0);
        reg("r-other", "cc-1", "u-1", local(2026, 3, 11, 9), local(2026, 3, 11, 10), 0, 0, false, "b-2");
        // The users' cash money rows inside and outside their registers' times.
        cashRow("m-1", "sale", "u-1", local(2026, 3, 10, 9), 100);
        // The expected cash of r-1 is 100 opening + 60 from s1 + 100 from m-1 - 20 here = 240. Its
        // counted 180 is therefore 60 short.
        cashRow("m-2", "expense", "u-1", local(2026, 3, 10, 10), 20);
        cashRow("m-3", "sale", "u-1", local(2026, 3, 10, 21), 999);   // after r-1 closed
        cashRow("m-4", "payment_received", "u-2", local(2026, 3, 11, 9), 30);
        cashRow("m-5", "sale", "u-2", local(2026, 3, 13, 9), 70);      // r-2 is still open: counted
        cashRow("m-6", "sale", "u-1", local(2026, 3, 12, 9), 40);
    }
    // Stores one register. An empty close makes it an open one: status 1, and neither close_at nor
    // closing_balance in the row.
    void reg(const QString& id, const QString& counter, const QString& user, const QDateTime& open,
             std::optional<QDateTime> close, double opening, double closing, bool deleted = false,
             const QString& business = kBusiness) {
        QJsonObject row{{"cash_counter_id", counter}, {"created_by", user}, {"updated_by", user},
                        {"open_at", double(ms(open))}, {"opening_balance", opening}, {"business_id", business},
                        {"status", close ? 0 : 1}, {"created_at", 1}};
        if (close) {
            row.insert("close_at", double(ms(*close)));
            row.insert("closing_balance", closing);
        }
        if (deleted) row.insert("deleted_at", 5);
        database.download("cash_register", id, row);
    }
    // Writes a cash row for a chosen user, where money() fixes the user to u-1. Nothing in the row
    // names a register; the link is the user together with the time.
    void cashRow(const QString& id, const QString& kind, const QString& user, const QDateTime& at, double cash) {
        database.download("transaction", id,
                          QJsonObject{{"transaction_type_id", "tt-" + kind}, {"transaction_date", double(ms(at))},
                                      {"payment_mode_id", "pm-cash"}, {"cash", cash}, {"created_by", user},
                                      {"business_id", kBusiness}, {"created_at", 1}});
    }
    // Reads the register report for the period once, as book() does for the books. An argument
    // left empty means no filter on that column.
    std::vector<cash::CashRegisterReportRow> rows(std::optional<QString> counter = {}, std::optional<bool> open = {},
                                                  std::optional<QString> user = {}) {
        const PeriodBounds b = periodBounds(period);
        std::optional<std::vector<cash::CashRegisterReportRow>> got;
        auto watch = registers.watchCashRegisterReportRows(
            kBusiness, counter, b.end, b.start, open, user,
            [&](const std::vector<cash::CashRegisterReportRow>& r) { got = r; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(std::vector<cash::CashRegisterReportRow>{});
    }
    static QStringList ids(const std::vector<cash::CashRegisterReportRow>& list) {
        return textsOf(list, &cash::CashRegisterReportRow::id);
    }

    // Built with the fixture object, before SetUp() runs, so database.client must already be set
    // when the base class has been constructed.
    cash::CashRegisterRepository registers{*database.client};
    cash::CashCounterRepository counters{*database.client};
};

}  // namespace report_test
