// The profit reports' state objects over the real database: when they re-read, what a new
// period shows before its answer, and the searches and the profit filter.
#include "reports/state/invoice_wise_profit_loss_cubit.h"
#include "reports/state/profit_and_loss_cubit.h"
#include "reports/state/profit_loss_by_item_report_cubit.h"

#include "profit_loss_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace profit_test;
using report_test::FakeBusinessStore;
using testing_support::waitUntil;

namespace {

// Adds to the database fixture what the tests of this file share: a way to let pending re-reads
// finish, and a business store that answers only once the event loop runs.
class ProfitStateTest : public ProfitDatabaseTest {
protected:
    // A test that expects no change has nothing to wait for, so this lets a re-read happen if one
    // is coming. The first wait finishes the running work, the pause lets the watches fire, the
    // second wait finishes the queries they started, and the last call delivers what was posted to
    // this thread.
    void settle() {
        database.client->waitForWorkers();
        QTest::qWait(120);  // longer than the watches' coalescing
        database.client->waitForWorkers();
        QCoreApplication::processEvents();
    }
    FakeBusinessStore store;
};

// The report's order is kept, so comparing with a QStringList checks the order as well as the
// members.
QStringList invoiceNumbers(const QList<InvoiceWiseProfitLossRow>& rows) {
    return report_test::textsOf(rows, &InvoiceWiseProfitLossRow::invoiceNo);
}

QStringList productNames(const QList<ProfitLossByItemReportRow>& rows) {
    return report_test::textsOf(rows, &ProfitLossByItemReportRow::productName);
}

}  // namespace

// The statement answers once per load: a later sale changes it only at the next load.
TEST_F(ProfitStateTest, TheStatementIsReadOncePerLoad) {
    workedMonth();
    ProfitAndLossCubit cubit(ReportSources{*reports, store, kBusiness});
    // Constructing the cubit already starts a load of today. No event loop has run yet, so neither
    // the rows nor the business can have arrived.
    EXPECT_EQ(cubit.state().status, ProfitAndLossStatus::loading);
    EXPECT_EQ(cubit.state().period, initialReportPeriod(ReportPeriodKind::today));
    cubit.loadProfitAndLoss(days(1, 14));
    EXPECT_EQ(cubit.state().status, ProfitAndLossStatus::loading) << "every new period passes through loading";
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ProfitAndLossStatus::success; }));
    EXPECT_DOUBLE_EQ(netProfitOf(cubit.state().rows), -50);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().business.businessName == "Karim Store"; }));

    // One soap sold at 100 with a cost of 30 adds 70 to the profit, on a day inside the loaded
    // period, so a statement that followed saves would change here.
    sale("s-late", "INV-LATE", ms(local(2026, 3, 13, 10)), {{"l-late", "pr-soap", 1, 100, 30}});
    settle();
    EXPECT_DOUBLE_EQ(netProfitOf(cubit.state().rows), -50) << "unchanged until the next load";
    cubit.loadProfitAndLoss(days(1, 14));
    // Waiting for success is enough because a load goes back to loading before it returns.
    // Otherwise the earlier success would end the wait at once, with the old rows.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ProfitAndLossStatus::success; }));
    // The earlier -50 plus the late sale's 70.
    EXPECT_DOUBLE_EQ(netProfitOf(cubit.state().rows), 20);
}

// A new period shows no loading state: the old rows and period stay until its first answer,
// which brings both; voucher saves re-run the query.
TEST_F(ProfitStateTest, InvoiceWiseKeepsTheShownPeriodUntilTheNewOneAnswersAndFollowsSaves) {
    workedMonth();
    InvoiceWiseProfitLossCubit cubit(ReportSources{*reports, store, kBusiness});
    // No period has been asked for yet: unlike the statement, this cubit reaches its first settled
    // status through the business alone.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == InvoiceWiseProfitLossStatus::initial; }))
        << "the business brings initial";
    cubit.loadInvoiceWiseProfitLoss(days(1, 14));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 2; }));
    EXPECT_EQ(cubit.state().period, days(1, 14));
    EXPECT_EQ(cubit.state().status, InvoiceWiseProfitLossStatus::success);

    std::vector<InvoiceWiseProfitLossState> seen;
    // Subscribed only after the first period has answered, so everything collected belongs to the
    // second load.
    auto watch = cubit.subscribe([&](const InvoiceWiseProfitLossState& s) { seen.push_back(s); });
    cubit.loadInvoiceWiseProfitLoss(days(10, 14));
    // Checked before the event loop runs, so it covers exactly what the load publishes by itself.
    EXPECT_TRUE(seen.empty()) << "nothing changes at the start of a load";
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].period, days(10, 14)) << "the rows and their period arrive together";
    // The shorter period leaves out the first invoice, so the old rows cannot pass for the new
    // ones.
    EXPECT_EQ(invoiceNumbers(seen[0].rows), QStringList{"INV-002"});
    for (const auto& s : seen) EXPECT_NE(s.status, InvoiceWiseProfitLossStatus::loading);

    // The 13th lies within the shown 10th to 14th, so the single row becomes two without another
    // load.
    sale("s-3", "INV-003", ms(local(2026, 3, 13, 10)), {{"l-3", "pr-soap", 1, 100, 30}});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 2; })) << "a voucher save re-runs it";
}

// The matches follow every answer: a deleted invoice never stays listed, a new matching one
// joins; clearing the text shows every row again.
TEST_F(ProfitStateTest, TheInvoiceSearchIsRenewedOnEveryAnswer) {
    workedMonth();
    InvoiceWiseProfitLossCubit cubit(ReportSources{*reports, store, kBusiness});
    cubit.loadInvoiceWiseProfitLoss(days(1, 14));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 2 && cubit.state().count == 2; }));
    // Applies a text and waits for its matches. The searching flag is checked at once because it
    // changes within the call, while the rows and their count come with a later answer and must
    // both agree with the expected list.
    const auto searched = [&](const QString& text, const QStringList& expected) {
        cubit.applyInvoiceWiseSearch(text);
        EXPECT_EQ(cubit.state().searching, !text.isEmpty());
        EXPECT_TRUE(waitUntil([&] {
            return invoiceNumbers(cubit.state().shownRows()) == expected && cubit.state().count == expected.size();
        }, 20000)) << text.toStdString() << ": " << invoiceNumbers(cubit.state().shownRows()).join(',').toStdString();
    };
    searched(QStringLiteral("inv-00"), {"INV-001", "INV-002"});
    searched(QStringLiteral("002"), {"INV-002"});
    // The search still shows one invoice here, yet these pages count both: with false they leave
    // the search out.
    EXPECT_EQ(cubit.pages(false).count(), 2) << "the PDF's rows: every invoice";

    // Deletes the invoice that the current text matches, together with its detail lines and its
    // transaction, while the search stays on.
    const auto deleted = saleRepository.deleteSale(inv2.sale, std::nullopt, inv2.detailIds, {inv2.transactionId});
    ASSERT_TRUE(deleted.ok()) << deleted.failureText().toStdString();
    // The first invoice still exists in the period, yet the rows become empty: during a search
    // this state's rows are the matches themselves, not the whole list.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.isEmpty() && cubit.state().count == 0; }))
        << "the deleted invoice is gone from the matches";

    // INV-0020 contains "002", so it matches the text still applied, and no new search call is
    // made.
    sale("s-4", "INV-0020", ms(local(2026, 3, 13, 10)), {{"l-4", "pr-soap", 1, 100, 30}});
    EXPECT_TRUE(waitUntil([&] {
        return cubit.state().count == 1 && invoiceNumbers(cubit.state().shownRows()) == QStringList{"INV-0020"};
    })) << "a new matching invoice joins";

    searched(QString(), {"INV-001", "INV-0020"});
}

// A long period's invoices come a page at a time: the state holds the first page and the count,
// and the pages read after it follow in the report's order.
TEST_F(ProfitStateTest, TheInvoicesArePagedInTheReportsOrder) {
    // Seven more than a page, so there is a second page and it is a short one.
    const int invoices = InvoiceWiseProfitLossCubit::kPageSize + 7;
    // The dates cycle through three neighbouring milliseconds, so many invoices share a date and
    // the number has to break the tie. P-000 and P-003 share the first millisecond and both come
    // before P-001, which is one millisecond later. Padding to three digits makes the text order
    // agree with the numeric order.
    for (int i = 0; i < invoices; ++i)
        sale(QStringLiteral("s-p%1").arg(i), QStringLiteral("P-%1").arg(i, 3, 10, QLatin1Char('0')),
             ms(local(2026, 3, 5, 10)) + (i % 3), {{QStringLiteral("l-p%1").arg(i), "pr-soap", 1, 100, 30}});
    InvoiceWiseProfitLossCubit cubit(ReportSources{*reports, store, kBusiness});
    cubit.loadInvoiceWiseProfitLoss(days(1, 14));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().count == invoices; }));
    ASSERT_EQ(cubit.state().rows.size(), InvoiceWiseProfitLossCubit::kPageSize);
    // Asks for one row more than was sold, so the size check below would also notice a surplus
    // row.
    const QList<InvoiceWiseProfitLossRow> whole = invoiceWiseProfitLossRowsOf(cubit.pages().rows(0, invoices + 1));
    ASSERT_EQ(whole.size(), invoices);
    EXPECT_EQ(whole.mid(0, InvoiceWiseProfitLossCubit::kPageSize), cubit.state().rows);
    // The limit is larger than the remainder, so the seven rows after the first page are expected
    // and nothing else.
    EXPECT_EQ(invoiceWiseProfitLossRowsOf(cubit.pages().rows(InvoiceWiseProfitLossCubit::kPageSize, 50)),
              whole.mid(InvoiceWiseProfitLossCubit::kPageSize));
    for (int i = 1; i < whole.size(); ++i) {
        const auto& a = whole[i - 1];
        const auto& b = whole[i];
        // The comparison is strict, so an invoice repeated across a page boundary fails as well as
        // one out of order.
        EXPECT_TRUE(a.invoiceDate < b.invoiceDate || (a.invoiceDate == b.invoiceDate && a.invoiceNo < b.invoiceNo)) << i;
    }
}

// Runs the in-memory filter alone, without a database. The paged test further down uses the same
// function as its reference for the SQL search.
TEST(ProfitItemFilterTest, TheTextMatchesNameBrandOrBarcodeAndBreakEvenCountsAsLoss) {
    const auto row = [](const char* name, const char* brand, const char* barcode, double profit) {
        ProfitLossByItemReportRow r;
        r.productName = QString::fromUtf8(name);
        r.brandName = QString::fromUtf8(brand);
        r.barcode = QString::fromUtf8(barcode);
        r.netProfit = profit;
        return r;
    };
    struct Case {
        const char* text;
        uikit::OptionKey choice;
        QStringList expected;
    };
    // One row each above, at and below zero. The soap has no brand, so an empty brand is covered
    // too.
    const QList<ProfitLossByItemReportRow> rows{row("Chashi Rice", "Chashi", "111", 12), row("Teer Oil", "Teer", "222", 0),
                                                row("Soap", "", "3330", -4)};
    const std::vector<Case> cases{
        {"", uikit::OptionKey::all, {"Chashi Rice", "Teer Oil", "Soap"}},
        {"", uikit::OptionKey::profit, {"Chashi Rice"}},
        {"", uikit::OptionKey::loss, {"Teer Oil", "Soap"}},  // break-even under "Loss"
        {"TEER", uikit::OptionKey::all, {"Teer Oil"}},       // the brand, any case
        {"333", uikit::OptionKey::all, {"Soap"}},            // the barcode
        {"rice", uikit::OptionKey::loss, {}},
        {"o", uikit::OptionKey::loss, {"Teer Oil", "Soap"}},
    };
    // The matches keep the order of the given rows, which the expected lists rely on.
    for (const Case& c : cases)
        EXPECT_EQ(productNames(profitLossItemMatchesOf(rows, QString::fromUtf8(c.text), c.choice)), c.expected)
            << c.text << " " << int(c.choice);
}

TEST_F(ProfitStateTest, TheItemFilterAndSearchCombineAndFollowEveryAnswer) {
    workedMonth();
    ProfitLossByItemReportCubit cubit(ReportSources{*reports, store, kBusiness});
    // The store answers through a timer, so the business cannot be present before the event loop
    // runs.
    EXPECT_FALSE(cubit.state().business.has_value());
    ASSERT_TRUE(waitUntil([&] { return cubit.state().business.has_value(); }));
    EXPECT_EQ(cubit.state().status, ProfitLossByItemReportStatus::initial);
    cubit.loadProfitLossByItemReport(days(11, 14));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 1; }));

    cubit.applyItemSearchAndFilter(uikit::OptionKey::loss, QString());
    // Read without waiting: every row of this short period is already held, so the filter applies
    // within the call.
    EXPECT_TRUE(cubit.state().filtering);
    EXPECT_FALSE(cubit.state().searching);
    EXPECT_EQ(productNames(cubit.state().shownRows()), QStringList{"Teer Oil"});
    // Text and choice are set together in one call, so a caller that changes only the text has to
    // pass the current choice again.
    cubit.applyItemSearchAndFilter(cubit.state().profitFilter, QStringLiteral("soap"));
    EXPECT_EQ(cubit.state().profitFilter, uikit::OptionKey::loss) << "a new text keeps the choice";
    EXPECT_TRUE(cubit.state().shownRows().isEmpty());

    // A soap sold at its cost: break-even, so listed under "Loss" at the next answer.
    sale("s-be", "BE-1", ms(local(2026, 3, 13, 10)), {{"l-be", "pr-soap", 2, 30, 30}});
    // The rows grow to two although the search shows less: here the whole list and the matches are
    // kept apart.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 2; }));
    // Two soaps sold at 30 with a cost of 30 give zero, which counts as a loss, and the search for
    // soap is still on, so Teer Oil stays hidden.
    EXPECT_EQ(productNames(cubit.state().shownRows()), QStringList{"Soap"});

    cubit.applyItemSearchAndFilter(uikit::OptionKey::all, QString());
    EXPECT_FALSE(cubit.state().filtering);
    // With neither text nor choice the matches are dropped and the shown rows fall back to the
    // full list.
    EXPECT_TRUE(cubit.state().filteredRows.isEmpty());
    EXPECT_EQ(cubit.state().shownRows().size(), 2);
}

namespace {

// The case's search and profit choice, for the failure message.
std::string caseText(const QString& text, uikit::OptionKey choice) {
    return QStringLiteral("\"%1\" %2").arg(text).arg(int(choice)).toStdString();
}

}  // namespace

// Past a page of products the state holds the first page and the count; the search and the
// profit filter are read in SQL and give the rows (and the pages after them) that the filter in
// memory gives over every row, and they follow the saves.
TEST_F(ProfitStateTest, TheItemsPastAPageAreSearchedAndFilteredInTheReportsOrder) {
    // Ten products beyond a page, so the state cannot hold the whole report.
    const int items = ProfitLossByItemReportCubit::kPageSize + 10;
    manyItemsSold(items);
    ProfitLossByItemReportCubit cubit(ReportSources{*reports, store, kBusiness});
    cubit.loadProfitLossByItemReport(days(1, 14));
    // The rows and their count can arrive apart. Comparing countOfList with list makes sure that
    // the count belongs to the rows now held and not to an earlier answer.
    ASSERT_TRUE(waitUntil([&] {
        const ProfitLossByItemReportState& s = cubit.state();
        return s.status == ProfitLossByItemReportStatus::success && s.countOfList == s.list && s.count == items;
    }));
    const PeriodBounds bounds = periodBounds(days(1, 14));
    const ReportQuery report = profitLossByItemQuery(bounds.start, bounds.end);
    // Reads the whole report directly, past the cubit and its paging, as the reference for what
    // follows. It is called again after a save because its result is a snapshot.
    const auto everyRow = [&] {
        QList<ProfitLossByItemReportRow> rows;
        const database::engine::QueryResult result = database.db->getAll(report.sql, report.params);
        for (int i = 0; i < result.size(); ++i) rows << profitLossByItemRowOf(ResultRow(result, i));
        return rows;
    };
    QList<ProfitLossByItemReportRow> every = everyRow();
    ASSERT_EQ(every.size(), items);
    EXPECT_FALSE(cubit.state().holdsEveryRow());
    EXPECT_EQ(cubit.state().rows, every.mid(0, ProfitLossByItemReportCubit::kPageSize));
    EXPECT_EQ(profitLossByItemRowsOf(cubit.pages().rows(ProfitLossByItemReportCubit::kPageSize, 50)),
              every.mid(ProfitLossByItemReportCubit::kPageSize));

    // Applies a search and compares the cubit with the in-memory filter over the reference rows.
    // Both markers must equal the current list, or the count or matches of the previous search
    // could end the wait. The reference rows are captured by reference, so reassigning them
    // changes what later calls expect.
    const auto matched = [&](const QString& text, uikit::OptionKey choice) {
        cubit.applyItemSearchAndFilter(choice, text);
        const QList<ProfitLossByItemReportRow> expected = profitLossItemMatchesOf(every, text, choice);
        EXPECT_TRUE(waitUntil([&] {
            const ProfitLossByItemReportState& s = cubit.state();
            return s.countOfList == s.list && s.matchesOfList == s.list && s.count == expected.size() &&
                   s.shownRows() == expected.mid(0, ProfitLossByItemReportCubit::kPageSize);
        })) << caseText(text, choice) << ": " << cubit.state().count << " of " << expected.size();
        // Reads the matches from the first one on with room for a surplus row, so the pages have
        // to follow the search as the state does.
        EXPECT_EQ(profitLossByItemRowsOf(cubit.pages().rows(0, items + 1)), expected) << caseText(text, choice);
        return expected.size();
    };
    // The lower bounds on the results matter: two empty lists would agree with each other and
    // prove nothing.
    EXPECT_GT(matched(QString(), uikit::OptionKey::profit), 0);
    EXPECT_GT(matched(QString(), uikit::OptionKey::loss), 0);
    EXPECT_EQ(matched(QStringLiteral("item 01"), uikit::OptionKey::all), 10) << "the name, any case";
    EXPECT_GT(matched(QStringLiteral("NORTH"), uikit::OptionKey::profit), 0) << "the brand";
    EXPECT_EQ(matched(QStringLiteral("bc-10"), uikit::OptionKey::all), 11) << "the barcode: 10, 100-109";
    EXPECT_EQ(matched(QStringLiteral("nothing"), uikit::OptionKey::all), 0);

    // A save: the matches and their count follow it.
    const int losses = matched(QString(), uikit::OptionKey::loss);
    // Fifty pieces sold at 1 with a cost of 30 lose 1450, enough to turn this product's profit
    // into a loss.
    sale("s-loss", "LOSS-1", ms(local(2026, 3, 6, 10)), {{"l-loss", "pr-m001", 50, 1, 30}});
    every = everyRow();
    const QList<ProfitLossByItemReportRow> losing = profitLossItemMatchesOf(every, QString(), uikit::OptionKey::loss);
    // Exactly one more also confirms that the product was not already counted among the losses.
    ASSERT_EQ(losing.size(), losses + 1) << "a product at a profit turns to a loss";
    EXPECT_TRUE(waitUntil([&] {
        return cubit.state().count == losses + 1 &&
               cubit.state().shownRows() == losing.mid(0, ProfitLossByItemReportCubit::kPageSize);
    })) << "the matches follow the save";
    // Back to no filter, now against the reference rows read after the save.
    matched(QString(), uikit::OptionKey::all);
    EXPECT_EQ(cubit.state().rows, every.mid(0, ProfitLossByItemReportCubit::kPageSize));
}
