#pragma once
// A small shop's money for the Cash Book and the Day Book: a sale partly due, a fully due sale, a
// purchase on the bank, a due collection, owner cash out, an expense, other income and fund
// transfers, with vouchers just before and exactly at the period's start (10 March), and another
// business's sale and transfer inside it.
#include "reports/data/book_report_queries.h"
#include "reports/state/report_cubit.h"

#include "report_fixture.h"

#include <optional>

namespace report_test {

class BookReportTest : public ReportDatabaseTest {
protected:
    void SetUp() override {
        ReportDatabaseTest::SetUp();
        const std::pair<const char*, std::pair<const char*, int>> types[] = {
            {"sale", {"Sales", 1}},          {"purchase", {"Purchase", 0}},
            {"payment_received", {"Payment Received", 1}}, {"party_payment", {"Party Payment", 0}},
            {"cash_in", {"Cash In", 1}},     {"cash_out", {"Cash Out", 0}},
            {"expense", {"Expense", 0}},     {"other_income", {"Other Income", 1}},
            {"fund_transfer", {"Fund Transfer", 1}}};
        for (const auto& [key, nameCredit] : types)
            database.download("transaction_type", QStringLiteral("tt-") + key,
                              QJsonObject{{"name", nameCredit.first}, {"content_key", key},
                                          {"is_credit", nameCredit.second}, {"is_stock_change", 0}});
        payMode("pm-cash", "Cash", "cash");
        payMode("pm-bank", "Bank", "bank");
        payMode("pm-due", "Due", "due");

        // Before the period (10 March 00:00).
        money("s0", "sale", local(2026, 3, 5, 12), "pm-cash", {{"cash", 70}});
        transfer("t0", local(2026, 3, 6, 12), "pm-bank", "pm-cash", 100);
        money("ci0", "cash_in", local(2026, 3, 9, 23, 59, 59, 999), "pm-cash", {{"cash", 5}});
        // The period, its first and last moments included.
        money("co1", "cash_out", local(2026, 3, 10), "pm-cash", {{"cash", 10}});
        money("s1", "sale", local(2026, 3, 10, 9), "pm-cash", {{"cash", 60}, {"receivable", 40}});
        money("s2", "sale", local(2026, 3, 10, 10), "pm-due", {{"cash", 0}, {"receivable", 80}});
        money("p1", "purchase", local(2026, 3, 10, 11), "pm-bank", {{"cash", 200}, {"payable", 50}});
        money("r1", "payment_received", local(2026, 3, 11, 9), "pm-cash", {{"cash", 30}});
        money("e1", "expense", local(2026, 3, 11, 10), "pm-cash", {{"cash", 15}, {"expenses", 15}});
        transfer("t1", local(2026, 3, 11, 11), "pm-cash", "pm-bank", 500);
        money("o1", "other_income", local(2026, 3, 12, 23, 59, 59, 999), "pm-cash",
              {{"cash", 25}, {"others_income", 25}});
        // After the period, and another business's sale inside it.
        money("s9", "sale", local(2026, 3, 13, 9), "pm-cash", {{"cash", 1000}});
        money("sx", "sale", local(2026, 3, 11, 12), "pm-cash", {{"cash", 999}, {"receivable", 1}}, "b-2");
        transfer("tx", local(2026, 3, 11, 12), "pm-cash", "pm-bank", 999, "b-2");
    }

    void payMode(const QString& id, const QString& name, const QString& key) {
        database.download("mst_tbl_payment_mode", id,
                          QJsonObject{{"name", name}, {"content_key", key}, {"is_global", 1},
                                      {"created_by", "system"}, {"created_at", 1}});
    }
    void money(const QString& ref, const QString& kind, const QDateTime& at, const QString& payMode,
               const QJsonObject& amounts, const QString& business = kBusiness) {
        QJsonObject row{{"transaction_type_id", "tt-" + kind}, {"transaction_date", double(ms(at))},
                        {"reference_no", ref}, {"payment_mode_id", payMode}, {"business_id", business},
                        {"created_by", "u-1"}, {"created_at", 1}};
        for (auto it = amounts.begin(); it != amounts.end(); ++it) row.insert(it.key(), it.value());
        database.download("transaction", "tr-" + ref, row);
    }
    void transfer(const QString& id, const QDateTime& at, const QString& from, const QString& to, double amount,
                  const QString& business = kBusiness) {
        database.download("contra", id,
                          QJsonObject{{"date", double(ms(at))}, {"from_payment_mode_id", from},
                                      {"to_payment_mode_id", to}, {"amount", amount}, {"business_id", business},
                                      {"created_by", "u-1"}, {"created_at", 1}});
    }

    QList<reports::DayAndCashBookRow> book(bool isDayBook, const uikit::DateRange& period) {
        const reports::PeriodBounds b = reports::periodBounds(period);
        std::optional<QList<reports::DayAndCashBookRow>> rows;
        auto watch = reports::watchDayAndCashBookRows(*reports, b.end, isDayBook, b.start, kBusiness,
                                             [&](const QList<reports::DayAndCashBookRow>& r) { rows = r; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return rows.has_value(); }));
        return rows.value_or(QList<reports::DayAndCashBookRow>{});
    }

    const uikit::DateRange period = reports::customReportPeriod({local(2026, 3, 10), local(2026, 3, 12)});
};

}  // namespace report_test
