/*
 * Fills a test database with pairs of rows and reads the report's rows back from it. Each pair is
 * a voucher, which holds the number and the party, and a money row, which points to it by
 * reference_no and carries the date, kind and user. SetUp writes the pairs through voucher() and
 * money(), and rows() then queries them for the fixed period. The screen tests build on the same
 * data, so a changed amount, date or user here also changes their counts, totals and row numbers.
 */
#pragma once
// Two users' vouchers and money movements in a period (10 to 12 March): sales due and in
// advance, a sale without its customer row (left out), a sale return without its customer (kept),
// a purchase, a purchase return, owner's cash in and out, an expense, other income, a payment to
// a party and one received, with a sale after the period and another business's sale inside it.
#include "reports/state/user_wise_transaction_report_cubit.h"

#include "report_fixture.h"
#include "testing/master_rows.h"

#include <optional>

namespace report_test {

class UserWiseReportTest : public ReportDatabaseTest {
protected:
    // The base class comes first, since it prepares the database. The pairs are written in date
    // order, the order in which the tests expect the rows.
    void SetUp() override {
        ReportDatabaseTest::SetUp();
        testing_support::downloadTransactionTypes(
            *database.db, {"sale", "sale_return", "purchase", "purchase_return", "cash_in", "cash_out", "expense",
                           "other_income", "party_payment", "payment_received"});
        database.download("parties", "cu-1", QJsonObject{{"name", "Karim"}, {"phone", "017"}, {"business_id", kBusiness}});
        database.download("parties", "su-1", QJsonObject{{"name", "Rafiq Traders"}, {"phone", "018"}, {"business_id", kBusiness}});

        // A sale's and a purchase's total holds their charges, as the entries store them.
        voucher("sales", "s1", {{"customer_id", "cu-1"}, {"invoice_no", "INV-1"}});
        // 600 of 1,040 paid leaves 440 due. The charge of 40 is already inside the total and must
        // not be added again.
        money("s1", "sale", local(2026, 3, 10, 9), "u-1", {{"total_amount", 1040}, {"sales_additional_charges", 40}, {"cash", 600}});
        voucher("sales", "s2", {{"customer_id", "cu-1"}, {"invoice_no", "INV-2"}});
        // 60 more than the total, which makes this row an advance.
        money("s2", "sale", local(2026, 3, 10, 10), "u-2", {{"total_amount", 1040}, {"cash", 1100}});
        voucher("sales", "s3", {{"customer_id", "cu-gone"}, {"invoice_no", "INV-3"}});
        // Its customer has no row in parties. The amount is large, so totals that wrongly took it
        // in would be off by 5,000.
        money("s3", "sale", local(2026, 3, 10, 11), "u-1", {{"total_amount", 5000}, {"cash", 5000}});
        voucher("sale_returns", "sr1", {{"customer_id", "cu-gone"}, {"return_no", "SR-1"}, {"total_amount", 100}});
        money("sr1", "sale_return", local(2026, 3, 11, 9), "u-1", {{"total_amount", 100}, {"cash", 100}});
        voucher("purchases", "p1", {{"supplier_id", "su-1"}, {"bill_no", "B-1"}});
        // 300 of 520 paid leaves 220 due, with the charge of 20 already in the 520.
        money("p1", "purchase", local(2026, 3, 11, 10), "u-2", {{"total_amount", 520}, {"purchase_additional_charges", 20}, {"cash", 300}});
        voucher("purchase_returns", "pr1", {{"supplier_id", "su-1"}, {"return_no", "PR-1"}, {"total_amount", 50}});
        money("pr1", "purchase_return", local(2026, 3, 11, 11), "u-1", {{"total_amount", 50}, {"cash", 50}});
        voucher("transaction_cash_in", "ci1", {{"amount", 70}, {"date", 1}});
        // From here on the money rows carry no amounts, so the report has to take them from the
        // vouchers. The voucher dates of 1 lie far outside the period, so only the money row's
        // date can bring these rows in.
        money("ci1", "cash_in", local(2026, 3, 12, 8), "u-1", {});
        voucher("transaction_cash_out", "co1", {{"amount", 30}, {"date", 1}});
        money("co1", "cash_out", local(2026, 3, 12, 9), "u-2", {});
        expense("e1", 15, 1);
        money("e1", "expense", local(2026, 3, 12, 10), "u-1", {});
        voucher("others_income", "o1", {{"amount", 25}, {"date", 1}});
        money("o1", "other_income", local(2026, 3, 12, 11), "u-2", {});
        voucher("party_receive_payments", "pp1", {{"party_id", "su-1"}, {"invoice_no", "PP-1"}, {"amount", 40}});
        money("pp1", "party_payment", local(2026, 3, 12, 12), "u-1", {});
        voucher("party_receive_payments", "rp1", {{"party_id", "cu-1"}, {"invoice_no", "RP-1"}, {"amount", 60}});
        // The last millisecond of 12 March: the period has to include its whole last day.
        money("rp1", "payment_received", local(2026, 3, 12, 23, 59, 59, 999), "u-2", {});
        // After the period, and another business's sale inside it.
        voucher("sales", "s9", {{"customer_id", "cu-1"}, {"invoice_no", "INV-9"}});
        money("s9", "sale", local(2026, 3, 13), "u-1", {{"total_amount", 7}, {"cash", 7}});
        voucher("sales", "sx", {{"customer_id", "cu-1"}, {"invoice_no", "INV-X"}}, "b-2");
        // Voucher and money row both name b-2; the date and the customer would fit, so only the
        // business keeps this sale out.
        money("sx", "sale", local(2026, 3, 11, 12), "u-1", {{"total_amount", 9}, {"cash", 9}}, "b-2");
    }

    // Takes the fields by value so that it can add the common ones. The creator is u-1 for every
    // voucher, even where the money row names u-2.
    void voucher(const QString& table, const QString& id, QJsonObject fields, const QString& business = kBusiness) {
        fields.insert("business_id", business);
        fields.insert("created_by", "u-1");
        fields.insert("created_at", 1);
        database.download(table, id, fields);
    }
    // Links the row to its voucher through ref and to its kind through the id "tt-" plus the kind,
    // so "s1" and "sale" give the row tr-s1 of type tt-sale. The amounts go in last and would
    // replace a common field of the same name.
    void money(const QString& ref, const QString& kind, const QDateTime& at, const QString& user,
               const QJsonObject& amounts, const QString& business = kBusiness) {
        QJsonObject row{{"transaction_type_id", "tt-" + kind}, {"transaction_date", double(ms(at))},
                        {"reference_no", ref}, {"business_id", business}, {"created_by", user}, {"created_at", 1}};
        for (auto it = amounts.begin(); it != amounts.end(); ++it) row.insert(it.key(), it.value());
        database.download("transaction", "tr-" + ref, row);
    }

    // Runs the report's query once for the fixed period and hands back its first answer; an empty
    // filter leaves that side open.
    QList<reports::UserWiseTransactionRow> rows(const std::optional<QString>& typeKey,
                                                const std::optional<QString>& userId) {
        const reports::PeriodBounds b = reports::periodBounds(period);
        // An optional, so that an answer without rows can be told from no answer yet. It is
        // declared before the watch and outlives it, because the callback writes to it by
        // reference.
        std::optional<QList<reports::UserWiseTransactionRow>> answer;
        auto watch = reports::watchUserWiseTransactionRows(
            *reports, b.end, b.start, typeKey, userId, kBusiness,
            [&](const QList<reports::UserWiseTransactionRow>& r) { answer = r; });
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a timeout the test is marked as failed and the caller gets an empty list.
        EXPECT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(QList<reports::UserWiseTransactionRow>{});
    }

    // Both days count in full, from the start of 10 March to the end of 12 March.
    const uikit::DateRange period = reports::customReportPeriod({local(2026, 3, 10), local(2026, 3, 12)});
};

}  // namespace report_test
