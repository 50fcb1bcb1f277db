// The profit report screens walked through their widgets over the worked month, their exports and
// their documents, and their routes.
#include "reports/ui/invoice_wise_profit_loss_screen.h"
#include "reports/ui/profit_and_loss_screen.h"
#include "reports/ui/profit_loss_by_item_report_screen.h"
#include "reports/ui/profit_report_parts.h"
#include "reports/ui/profit_report_routes.h"

#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "profit_loss_fixture.h"
#include "report_printer_fixture.h"

#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/list_views.h"
#include "uikit/windowed_list.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace profit_test;
using report_test::FakeBusinessStore;
using report_test::layersOf;
using report_test::RecordingPrinter;
using testing_support::waitUntil;

namespace {

// Drives the three profit report screens as a user would, over records written to a test database,
// and compares what they show and print with figures worked out by hand. A test builds a screen
// around its cubit, starts a load for a period, then polls with waitUntil, because rows and the
// business arrive after the call has returned. An export ends in the recording printer, and its
// laid-out pages are compared with a document the test builds itself. The current language is
// shared beyond a single test, so the fixture sets it to English before and after.
class ProfitPagesTest : public ProfitDatabaseTest {
protected:
    // The base fixture goes first because workedMonth() writes its sales, returns and expenses
    // through what the base has set up.
    void SetUp() override {
        ProfitDatabaseTest::SetUp();
        uikit::setCurrentLanguage(uikit::Language::english);
        workedMonth();
    }
    // The language is put back here as well as inside some tests, since a failed ASSERT leaves the
    // test body early and would skip a reset at its end.
    void TearDown() override {
        uikit::setCurrentLanguage(uikit::Language::english);
        ProfitDatabaseTest::TearDown();
    }
    ReportPageServices services() { return printer.services(); }
    template <typename Screen>
    void show(Screen& screen) {
        // A fixed size keeps the checks that depend on layout, such as the card's share of the
        // body or the height of a row, the same from run to run.
        screen.resize(1366, 720);
        screen.show();
    }
    // The invoice table shown with the two invoices of days 1 to 14.
    void showInvoices(InvoiceWiseProfitLossScreen& screen) {
        // The ASSERT below ends only this helper, not the calling test, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop when the rows never come.
        show(screen);
        screen.cubit().loadInvoiceWiseProfitLoss(days(1, 14));
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 2); }));
    }
    // Builds the context for an expected document with default page services, so the comparison
    // document is made apart from the recording printer.
    ReportPdfContext contextOf(const accounts::Business& business, const uikit::DateRange& period, const uikit::Tx& title) {
        return reportPdfContext(business, period, title, ReportPageServices{});
    }

    // Both are fixture members while the screens are locals of the test bodies, so the store and
    // the printer outlive the screens that use them.
    FakeBusinessStore store;
    RecordingPrinter printer;
};

// Labels and amounts are given as UTF-8 literals, because the taka sign and Bangla text lie
// outside ASCII. The order of the list is kept, so an equality check against it also checks the
// order of the lines.
std::vector<StatementLineText> paper(std::initializer_list<std::pair<const char*, const char*>> lines) {
    std::vector<StatementLineText> out;
    for (const auto& [label, amount] : lines) out.push_back({QString::fromUtf8(label), QString::fromUtf8(amount)});
    return out;
}

}  // namespace

// The statement of the worked month as the screen draws it, beside the lines computed on paper.
TEST_F(ProfitPagesTest, TheStatementShowsTheWorkedMonthSectionBySection) {
    ProfitAndLossScreen screen(std::make_unique<ProfitAndLossCubit>(ReportSources{*reports, store, kBusiness}),
                               services());
    show(screen);
    EXPECT_EQ(screen.frame()->body()->currentIndex(), 0) << "loading: the progress ring";
    EXPECT_EQ(screen.frame()->titleLabel()->text(), "Profit and Loss report");
    EXPECT_TRUE(screen.findChild<QLabel*>("reportSubtitle")->isVisible());
    // Nothing is loaded until this call, which is why the body could be seen at index 0 above.
    // Across these tests index 0 is the progress ring, 1 the empty view and 2 the loaded content.
    screen.cubit().loadProfitAndLoss(days(1, 14));
    ASSERT_TRUE(waitUntil([&] { return screen.cubit().state().status == ProfitAndLossStatus::success; }));
    EXPECT_EQ(screen.frame()->body()->currentIndex(), 2);
    // The figures follow from each other: 1,470 - 200 - 50 = 1,220 total sales; 1,220 - 920 + 150
    // = 450 gross profit; 450 - 500 = -50 net. Other income is therefore counted before gross
    // profit, and a negative result carries its minus in front of the taka sign. Headings are
    // lines with an empty amount.
    const auto expected = paper({{"Income", ""},
                                 {"Sales", "৳ 1,470"},
                                 {"Sales Return", " - ৳ 200"},
                                 {"Delivery & Additional Charges", " - ৳ 50"},
                                 {"Total Sales", "৳ 1,220"},
                                 {"Cost of Sales", ""},
                                 {"Cost of Goods Sold", "৳ 920"},
                                 {"Total Cost", "৳ 920"},
                                 {"Other Income", ""},
                                 {"Commission", "৳ 150"},
                                 {"Total Other Income", "৳ 150"},
                                 {"Gross profit", "৳ 450"},
                                 {"Expenses", ""},
                                 {"Rent", "৳ 500"},
                                 {"Total Expense", "৳ 500"},
                                 {"Net Profit", "-৳ 50"}});
    EXPECT_EQ(screen.statement()->shownLines(), expected);
    // The card is 70 % of the body, centred.
    QTest::qWait(50);
    const QWidget* body = screen.frame()->body();
    const double share = double(screen.statementCard()->width()) / body->width();
    EXPECT_NEAR(share, 0.7, 0.04);

    // In Bangla the headings and totals are translated; the query's labels stay.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    const auto& bn = screen.statement()->shownLines();
    ASSERT_EQ(bn.size(), expected.size());
    EXPECT_EQ(bn[0].label, "আয়");
    EXPECT_EQ(bn[1].label, "Sales");
    EXPECT_EQ(bn[10].label, "মোট অন্যান্য আয়");
    EXPECT_EQ(bn[15].label, "নিট লাভ");
}

// The document's own order and texts: charges before returns, "- " as the marker, "Total" and
// "Total Amount" for the first two totals; the export hands it to the printer.
TEST_F(ProfitPagesTest, TheStatementDocumentKeepsItsOwnOrderAndIsExported) {
    ProfitAndLossScreen screen(std::make_unique<ProfitAndLossCubit>(ReportSources{*reports, store, kBusiness}),
                               services());
    show(screen);
    screen.cubit().loadProfitAndLoss(days(1, 14));
    // The rows and the business come separately, and the document needs both. Waiting for success
    // alone could build the expected document, or start the export, with an empty business name.
    ASSERT_TRUE(waitUntil([&] {
        return screen.cubit().state().status == ProfitAndLossStatus::success &&
               !screen.cubit().state().business.businessName.isEmpty();
    }));
    const ProfitAndLossState& state = screen.cubit().state();
    const ProfitAndLossPdf pdf(contextOf(state.business, state.period, profit_and_loss_texts::title), state.rows);
    using K = ProfitAndLossPdf::Piece::Kind;
    // The same amounts as on the screen in another order: 1,470 - 50 - 200 still gives 1,220. Kind
    // tells a total from an ordinary line, so a right amount written as the wrong kind of piece
    // fails too.
    const std::vector<ProfitAndLossPdf::Piece> expected{
        {K::heading, "Income", ""},
        {K::line, "Sales", "৳ 1,470"},
        {K::line, "Delivery & Additional Charges", "- ৳ 50"},
        {K::line, "Sales Return", "- ৳ 200"},
        {K::total, "Total", "৳ 1,220"},
        {K::heading, "Cost of Sales", ""},
        {K::line, "Cost of Goods Sold", "৳ 920"},
        {K::total, "Total Amount", "৳ 920"},
        {K::heading, "Other Income", ""},
        {K::line, "Commission", "৳ 150"},
        {K::total, "Total Other Income", "৳ 150"},
        {K::total, "Gross profit", "৳ 450"},
        {K::heading, "Expenses", ""},
        {K::line, "Rent", "৳ 500"},
        {K::total, "Total Expense", "৳ 500"},
        {K::total, "Net Profit", "-৳ 50"}};
    EXPECT_EQ(pdf.pieces(), expected);

    QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
    // Checked with no wait after the click: the busy sign has to be up before the handler returns,
    // while the document reaches the printer later.
    EXPECT_TRUE(screen.frame()->progress()->isBusy());
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    EXPECT_FALSE(screen.frame()->progress()->isBusy());
    EXPECT_EQ(printer.jobs, QStringList{"Document"});
    EXPECT_EQ(printer.documents[0].pages.size(), 1u);
    // The comparison is made on the laid-out pages, so the printed document must match one built
    // here from the same state, in layout as well as in figures.
    EXPECT_EQ(layersOf(printer.documents[0]), layersOf(printing::layout::paginate(pdf.build())));
}

// Typing into the search narrows the table; the export still takes every row of the period.
TEST_F(ProfitPagesTest, TheInvoiceTableIsSearchedByTypingAndTheExportTakesEveryRow) {
    InvoiceWiseProfitLossScreen screen(
        std::make_unique<InvoiceWiseProfitLossCubit>(ReportSources{*reports, store, kBusiness}), services());
    ASSERT_NO_FATAL_FAILURE(showInvoices(screen));
    QAbstractItemModel* model = screen.table()->model();
    // Reads the display text through the model, so the checks see the formatted figure and not the
    // number behind it.
    const auto cell = [&](int row, int column) { return model->index(row, column).data().toString(); };
    EXPECT_EQ(cell(0, 0), "INV-001");
    EXPECT_EQ(cell(0, 2), "1200.0") << "plain figures with a decimal point";
    EXPECT_EQ(cell(0, 5), "950.0");
    EXPECT_EQ(cell(0, 7), "770.0");
    EXPECT_EQ(cell(0, 8), "130.0");
    EXPECT_EQ(model->headerData(7, Qt::Horizontal).toString(), "net Product Cost");

    screen.searchField()->setFocus();
    // Lower case is typed on purpose: "inv-002" has to find "INV-002", so the search ignores case.
    // The wait checks the cell as well as the count, so that the one row left is known to be the
    // right one.
    QTest::keyClicks(screen.searchField(), "inv-002");
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1 && cell(0, 0) == "INV-002"; }));
    // The key is added to the text already there, making "inv-0029", which no invoice carries. The
    // export below is started in this state, with the table empty, to show that the search does
    // not reach it.
    QTest::keyClicks(screen.searchField(), "9");
    ASSERT_TRUE(waitUntil([&] { return screen.frame()->body()->currentIndex() == 1; })) << "no match: the empty view";

    ASSERT_TRUE(waitUntil([&] { return !screen.cubit().state().business.businessName.isEmpty(); }));
    QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    const InvoiceWiseProfitLossState& state = screen.cubit().state();
    // The expected rows come from the fixture's own invoices() for the same period, not from the
    // table, which is empty at this point.
    const auto every = printing::layout::paginate(
        InvoiceWiseProfitLossPdf(contextOf(state.business, state.period, invoice_wise_texts::title), invoices(state.period))
            .build());
    const auto none = printing::layout::paginate(
        InvoiceWiseProfitLossPdf(contextOf(state.business, state.period, invoice_wise_texts::title), {}).build());
    EXPECT_EQ(layersOf(printer.documents[0]), layersOf(every));
    // Guards the equality above: if a document with rows compared the same as one without, an
    // export that lost its rows would pass unnoticed.
    EXPECT_GT(layersOf(every), layersOf(none));

    screen.searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 2; }));
}

// On a Bangla screen the figures take Bangla digits; the figure columns' titles stay English.
TEST_F(ProfitPagesTest, TheInvoiceFiguresTakeTheDigitsOfTheLanguage) {
    // Set before the screen is built, so this covers a screen that starts in Bangla, where the
    // statement test covers a switch on a screen already open.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    InvoiceWiseProfitLossScreen screen(
        std::make_unique<InvoiceWiseProfitLossCubit>(ReportSources{*reports, store, kBusiness}), services());
    ASSERT_NO_FATAL_FAILURE(showInvoices(screen));
    QAbstractItemModel* model = screen.table()->model();
    // The same 1200.0 as on the English screen: the digits change, while the point and the single
    // decimal stay and no grouping is added.
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("১২০০.০"));
    EXPECT_EQ(model->index(0, 8).data().toString(), QStringLiteral("১৩০.০"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Gross Amt");
    uikit::setCurrentLanguage(uikit::Language::english);
}

// A voucher number as the entry makes it is shown whole: its suffix tells the invoices apart.
TEST_F(ProfitPagesTest, TheInvoiceNumberIsShownWhole) {
    const QString number = QStringLiteral("f3a-20260303-1kz9x2q8");
    // Written before the screen loads, and at the same hour as INV-001. It makes a third row, so
    // showInvoices(), which waits for exactly two, cannot be used here.
    sale("s-long", number, ms(local(2026, 3, 3, 11)), {{"sd-long", "pr-rice", 1, 80, 60}});
    InvoiceWiseProfitLossScreen screen(
        std::make_unique<InvoiceWiseProfitLossCubit>(ReportSources{*reports, store, kBusiness}), services());
    show(screen);
    screen.cubit().loadInvoiceWiseProfitLoss(days(1, 14));
    // The worked month's two invoices and this one.
    ASSERT_TRUE(waitUntil([&] { return screen.table()->model()->rowCount() == 3; }))
        << screen.table()->model()->rowCount();
    for (const QSize size : {QSize(1366, 720), QSize(1024, 720)}) {
        screen.resize(size);
        // Lets the resize reach the table before the column width is read; otherwise the width
        // could still belong to the previous size.
        QCoreApplication::processEvents();
        QFont bold = screen.table()->view()->font();
        bold.setWeight(QFont::Bold);
        // The number is measured in the view's font at bold weight, with 8 pixels to spare, so the
        // column must hold it even when drawn bold, at the narrower window too.
        EXPECT_GE(screen.table()->view()->columnWidth(0), QFontMetrics(bold).horizontalAdvance(number) + 8)
            << size.width();
    }
}

TEST_F(ProfitPagesTest, TheInvoiceDocumentWritesAmountsAndLocalDates) {
    accounts::Business business;
    business.businessName = QStringLiteral("Karim Store");
    const QList<InvoiceWiseProfitLossRow> rows = invoices(days(1, 14));
    ASSERT_EQ(rows.size(), 2);
    ReportPdfContext context = contextOf(business, days(1, 14), invoice_wise_texts::title);
    // The date type is set explicitly, so the expected date below does not depend on the default
    // in the context.
    context.dateType = uikit::DateType::simpleDate;
    const InvoiceWiseProfitLossPdf pdf(context, rows);
    const QStringList cells = pdf.cellTexts(rows[0]);
    ASSERT_EQ(cells.size(), 9);
    EXPECT_EQ(cells[0], "INV-001");
    EXPECT_EQ(cells[1], uikit::formatDateByType(uikit::localeOf(uikit::Language::english), local(2026, 3, 3, 11),
                                                uikit::DateType::simpleDate));
    // The document writes the amount with the taka sign and grouping, where the table shows the
    // same value as the plain figure 1200.0.
    EXPECT_EQ(cells[2], "৳ 1,200");
    EXPECT_EQ(cells[8], "৳ 130");
    EXPECT_EQ(printing::layout::paginate(pdf.build()).pages.size(), 1u);
}

// A card per product; the profit filter narrows them, and the export takes the cards shown.
TEST_F(ProfitPagesTest, TheItemCardsAreFilteredAndTheExportTakesTheShownRows) {
    ProfitLossByItemReportScreen screen(
        std::make_unique<ProfitLossByItemReportCubit>(ReportSources{*reports, store, kBusiness}), services());
    show(screen);
    screen.cubit().loadProfitLossByItemReport(days(1, 14));
    ASSERT_TRUE(waitUntil([&] { return screen.model()->rowCount() == 3; }));
    EXPECT_EQ(screen.frame()->body()->currentIndex(), 2);
    EXPECT_GE(screen.list()->visualRect(screen.model()->index(0, 0)).height(), ProfitLossItemCard::kHeight);
    EXPECT_EQ(screen.profitFilter()->current(), uikit::OptionKey::all);
    // The profit filter stands after "Export PDF".
    EXPECT_GT(screen.profitFilter()->mapTo(&screen, QPoint()).x(),
              reinterpret_cast<QWidget*>(screen.frame()->exportButton())->mapTo(&screen, QPoint()).x());

    screen.searchField()->setFocus();
    QTest::keyClicks(screen.searchField(), "TEER");
    ASSERT_TRUE(waitUntil([&] { return screen.model()->rowCount() == 1; }));
    EXPECT_EQ(screen.model()->rows()[0].productName, "Teer Oil") << "the brand matches";
    screen.searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return screen.model()->rowCount() == 3; }));

    screen.profitFilter()->choose(2);  // "Loss"
    // The state takes the choice at once, but the view follows later, hence the plain check here
    // and the wait on the next line.
    EXPECT_EQ(screen.cubit().state().profitFilter, uikit::OptionKey::loss);
    ASSERT_TRUE(waitUntil([&] { return screen.frame()->body()->currentIndex() == 1; })) << "no loss this month";
    screen.profitFilter()->choose(1);  // "Profit"
    ASSERT_TRUE(waitUntil([&] { return screen.model()->rowCount() == 3; }));
    // The profit filter is still on, so the search and the filter work together: of the three
    // profitable products, two have an "o" in their name.
    QTest::keyClicks(screen.searchField(), "o");  // Soap, Teer Oil
    ASSERT_TRUE(waitUntil([&] { return screen.model()->rowCount() == 2; }));

    ASSERT_TRUE(waitUntil([&] { return screen.cubit().state().business.has_value(); }));
    QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    const ProfitLossByItemReportState& state = screen.cubit().state();
    const ReportPdfContext context = contextOf(*state.business, state.period, item_wise_texts::title);
    const ProfitLossByItemReportPdf shown(context, state.shownRows());
    EXPECT_EQ(layersOf(printer.documents[0]), layersOf(printing::layout::paginate(shown.build())));
    // Proves that the narrowing shows in the print: the document of the two shown rows must differ
    // from that of the full three, or the equality above would say nothing about which rows were
    // taken.
    EXPECT_NE(layersOf(printer.documents[0]),
              layersOf(printing::layout::paginate(ProfitLossByItemReportPdf(context, state.rows).build())));
    const auto totals = shown.totals();
    ASSERT_EQ(totals.size(), 5u);
    EXPECT_EQ(totals[0], (std::pair<QString, QString>{"Total Quantity", "7"})) << "the shown rows only: 5 soaps, 2 oils";
    EXPECT_EQ(totals[1].second, "৳ 389.83");
    EXPECT_EQ(totals[4], (std::pair<QString, QString>{"Total Profit", "৳ 52.88"}));
}

// Past a page of products the cards are read in pages beside the window, searched and filtered
// in SQL, and the export reads every card of the search and filter on the workers.
class ProfitManyItemsPagesTest : public ProfitPagesTest {
protected:
    // The many products alone (their downloads come before any local write).
    void SetUp() override {
        // Calls the base of the parent fixture and skips ProfitPagesTest::SetUp(), so the worked
        // month is not written and the item counts below stay exact. The language must then be set
        // here, while the parent's TearDown() still applies.
        ProfitDatabaseTest::SetUp();
        uikit::setCurrentLanguage(uikit::Language::english);
        // Ten more than a page, so the list has to be read in pages and the second page is only
        // partly filled.
        manyItemsSold(ProfitLossByItemReportCubit::kPageSize + 10);
    }
};

TEST_F(ProfitManyItemsPagesTest, TheItemCardsPastAPageAreReadInPagesAndTheExportTakesEveryShownCard) {
    ProfitLossByItemReportScreen screen(
        std::make_unique<ProfitLossByItemReportCubit>(ReportSources{*reports, store, kBusiness}), services());
    show(screen);
    screen.cubit().loadProfitLossByItemReport(days(1, 14));
    const int items = ProfitLossByItemReportCubit::kPageSize + 10;
    // The list changes from the plain model to the window model for this many items, so the wait
    // covers the change of model and the row count together.
    ASSERT_TRUE(waitUntil([&] { return screen.list()->model() == screen.window() && screen.window()->rowCount() == items; }));
    EXPECT_EQ(screen.frame()->body()->currentIndex(), 2);
    // Asks for one row more than expected, so a surplus row would show up in the size check
    // instead of being cut off by the limit.
    const QList<ProfitLossByItemReportRow> every =
        profitLossByItemRowsOf(screen.cubit().pages().rows(0, items + 1));
    ASSERT_EQ(every.size(), items);
    // The last card comes with its page.
    screen.list()->scrollToBottom();
    // rowAt() is empty until the page holding that row has been read, so the row must be waited
    // for after the scroll. Its key must equal the last product of the full read, which ties both
    // to the same order.
    ASSERT_TRUE(waitUntil([&] { return screen.window()->rowAt(items - 1).has_value(); }));
    EXPECT_EQ(screen.window()->rowAt(items - 1)->key, every.last().productId);

    screen.searchField()->setFocus();
    QTest::keyClicks(screen.searchField(), "ITEM 01");
    ASSERT_TRUE(waitUntil([&] { return screen.window()->rowCount() == 10; })) << "Item 010 to Item 019";
    screen.profitFilter()->choose(2);  // "Loss"
    // The expected rows are picked in memory from the full read, a separate route from the paged
    // query behind the window, so the two ways of matching check each other.
    const QList<ProfitLossByItemReportRow> losing =
        profitLossItemMatchesOf(every, QStringLiteral("ITEM 01"), uikit::OptionKey::loss);
    // With no losing item in the range the screen would go to the empty view, and the count below
    // would no longer show that filter and search combine.
    ASSERT_FALSE(losing.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return screen.window()->rowCount() == losing.size(); }));
    screen.searchField()->clear();
    QTest::keyClicks(screen.searchField(), "nothing");
    ASSERT_TRUE(waitUntil([&] { return screen.frame()->body()->currentIndex() == 1; })) << "no card matches";
    screen.searchField()->clear();
    // Clearing the search leaves the filter on "Loss", so what should remain is every losing item
    // of the period. This list is also what the export must contain.
    const QList<ProfitLossByItemReportRow> losses = profitLossItemMatchesOf(every, QString(), uikit::OptionKey::loss);
    ASSERT_TRUE(waitUntil([&] {
        return screen.frame()->body()->currentIndex() == 2 && screen.window()->rowCount() == losses.size();
    }));

    ASSERT_TRUE(waitUntil([&] { return screen.cubit().state().business.has_value(); }));
    QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    const ProfitLossByItemReportState& state = screen.cubit().state();
    const ReportPdfContext context = contextOf(*state.business, state.period, item_wise_texts::title);
    EXPECT_EQ(layersOf(printer.documents[0]), layersOf(printing::layout::paginate(ProfitLossByItemReportPdf(context, losses).build())))
        << "every loss, not the first page";
}

TEST_F(ProfitPagesTest, ExportingBeforeTheBusinessHasArrivedDoesNothing) {
    ProfitLossByItemReportScreen screen(
        std::make_unique<ProfitLossByItemReportCubit>(ReportSources{*reports, store, kBusiness}), services());
    // Holds because the event loop has not run since the screen was built, so the business cannot
    // have arrived yet. A wait placed before this line would undo the case under test.
    ASSERT_FALSE(screen.cubit().state().business.has_value());
    screen.exportPdf();
    EXPECT_FALSE(screen.frame()->progress()->isBusy());
    ASSERT_TRUE(waitUntil([&] { return screen.cubit().state().business.has_value(); }));
    // Gives an export that had merely been put off until the business arrived time to reach the
    // printer, so the empty list below means that the request was dropped.
    QTest::qWait(50);
    EXPECT_TRUE(printer.documents.empty());
}

TEST(ProfitLossItemCardTest, TheCardShowsItsTilesColoursAndMargin) {
    uikit::setCurrentLanguage(uikit::Language::english);
    ProfitLossByItemReportRow row;
    row.soldQty = 3;
    row.netSales = 300;
    row.productCost = 200;
    row.totalSalesDiscount = 10;
    // Zero is the edge between profit and loss. It counts as the good side: green, trending up,
    // and a margin of "0.00%".
    row.netProfit = 0;
    row.profitMarginPercentage = 0;
    std::vector<QString> labels;
    for (const auto& tile : ProfitLossItemCard::tilesOf(row)) labels.push_back(tile.label);
    EXPECT_EQ(labels, (std::vector<QString>{"Sales Qty", "Total Sales", "Product Total Cost", "Total Discount"}))
        << "no expense tile for a share of 0";
    EXPECT_EQ(ProfitLossItemCard::profitColour(row), uikit::colors::successGreen) << "break-even is green";
    EXPECT_TRUE(ProfitLossItemCard::trendsUp(row));
    EXPECT_EQ(ProfitLossItemCard::marginText(row), "0.00%");
    // A share other than 0 adds the fifth tile at the end, so the first four keep their positions.
    // Its value reads "৳ 12.5", with no padding to two decimals.
    row.additionalChargeMyExpense = 12.5;
    row.netProfit = -1;
    // The field already holds a percentage, not a fraction: -0.333 is written as "-0.33%", rounded
    // to two decimals, and not as -33.30%.
    row.profitMarginPercentage = -0.333;
    const auto tiles = ProfitLossItemCard::tilesOf(row);
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_EQ(tiles[4].label, "Expense");
    EXPECT_EQ(tiles[4].value, "৳ 12.5");
    EXPECT_EQ(ProfitLossItemCard::profitColour(row), uikit::colors::errorRed);
    EXPECT_FALSE(ProfitLossItemCard::trendsUp(row));
    EXPECT_EQ(ProfitLossItemCard::marginText(row), "-0.33%");
    uikit::setCurrentLanguage(uikit::Language::bengali);
    // The labels are looked up on each call to tilesOf(), so the same row gives Bangla labels
    // straight after the switch.
    EXPECT_EQ(ProfitLossItemCard::tilesOf(row)[2].label, "পণ্য মোট ব্যয়");
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST(ProfitFiguresTest, PlainFiguresKeepADecimalPoint) {
    // A whole number gets one decimal, 1250 to "1250.0", and further decimals are kept, 13.68 to
    // "13.68". The last case shows that a large figure has neither grouping nor an exponent.
    const std::vector<std::pair<double, const char*>> cases{
        {1250, "1250.0"}, {99.5, "99.5"}, {0, "0.0"}, {-30, "-30.0"}, {13.68, "13.68"}, {1234567.25, "1234567.25"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(plainRealText(value), text) << value;
}

TEST(ProfitRoutesTest, TheThreeRoutesBelongToTheReportScreens) {
    const core::RouteTable table = testing_support::declaredRoutes();
    for (const char16_t* path : {u"/profit_loss", u"/invoice_wise_profit_loss", u"/item_wise_profit_loss_report"}) {
        const core::RouteEntry* route = core::findRoute(table, QStringView(path));
        // Must be fatal, since the next line reads through the pointer, and a path missing from
        // the table would give null.
        ASSERT_TRUE(route);
        EXPECT_EQ(route->area, "report_screens") << QString::fromUtf16(path).toStdString();
    }
    // With no extras at all the route still parses, to the "no arguments" alternative, so it can
    // be opened by its path alone.
    EXPECT_TRUE(std::holds_alternative<core::NoArgs>(routes::profitLoss.parse(core::RouteExtras::map({}), {})));
}

// Pictures of the three screens over the worked month, at both window widths and in both
// languages, for a person to look at (build/<preset>/test-output/profit_reports).
TEST_F(ProfitPagesTest, PicturesOfTheWorkedMonth) {
    const QString dir = testing_support::testOutputDir(QStringLiteral("profit_reports"));
    ProfitAndLossScreen pl(std::make_unique<ProfitAndLossCubit>(ReportSources{*reports, store, kBusiness}), services());
    InvoiceWiseProfitLossScreen iw(
        std::make_unique<InvoiceWiseProfitLossCubit>(ReportSources{*reports, store, kBusiness}), services());
    ProfitLossByItemReportScreen it(
        std::make_unique<ProfitLossByItemReportCubit>(ReportSources{*reports, store, kBusiness}), services());
    pl.cubit().loadProfitAndLoss(days(1, 14));
    iw.cubit().loadInvoiceWiseProfitLoss(days(1, 14));
    it.cubit().loadProfitLossByItemReport(days(1, 14));
    // The three loads run side by side, and pictures taken before the last one finishes could show
    // a progress ring in place of rows.
    ASSERT_TRUE(waitUntil([&] {
        return pl.cubit().state().status == ProfitAndLossStatus::success && iw.cubit().state().rows.size() == 2 &&
               it.model()->rowCount() == 3;
    }));
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        for (const QSize size : {QSize(1024 - 72, 768 - 56), QSize(1366 - 72, 768 - 56)}) {
            // The file name carries the full window width: 72 is taken off the widget's size and
            // added back here, so a widget 952 wide is saved as "_en_1024.png".
            const QString tail = QStringLiteral("_%1_%2.png")
                                     .arg(language == uikit::Language::english ? "en" : "bn")
                                     .arg(size.width() + 72);
            for (const auto& [name, widget] : std::vector<std::pair<QString, QWidget*>>{
                     {"profit_loss", &pl}, {"invoice_wise", &iw}, {"item_wise", &it}}) {
                widget->resize(size);
                widget->show();
                QTest::qWait(30);
                const QImage shot = widget->grab().toImage();
                EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name + tail)) << name.toStdString();
                // A coarse check that the screen is not blank: a point halfway across and a third
                // of the way down must differ in colour from one near the top left corner.
                EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 3), shot.pixelColor(5, 5))
                    << name.toStdString() << ": something is drawn in the body";
            }
        }
    }
    // And the three documents, first pages, in both languages; twice over.
    for (int round = 0; round < 2; ++round) {
        // The item screen's business is optional and is dereferenced below, so it has to be there
        // first.
        ASSERT_TRUE(waitUntil([&] { return it.cubit().state().business.has_value(); }));
        for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
            uikit::setCurrentLanguage(language);
            const QString tail = language == uikit::Language::english ? "_en_pdf.png" : "_bn_pdf.png";
            const auto page = [&](const printing::layout::PdfDocument& document, const QString& name) {
                const auto laid = printing::layout::paginate(document);
                // Guards the use of pages[0]. Inside the lambda a failed ASSERT leaves only the
                // lambda, so the remaining documents are still drawn.
                ASSERT_FALSE(laid.pages.empty());
                EXPECT_TRUE(printing::layout::rasterizePage(laid.pages[0], 96).save(dir + QLatin1Char('/') + name + tail));
            };
            page(ProfitAndLossPdf(contextOf(pl.cubit().state().business, days(1, 14), profit_and_loss_texts::title),
                                  pl.cubit().state().rows)
                     .build(),
                 "profit_loss");
            page(InvoiceWiseProfitLossPdf(contextOf(iw.cubit().state().business, days(1, 14), invoice_wise_texts::title),
                                          iw.cubit().state().rows)
                     .build(),
                 "invoice_wise");
            page(ProfitLossByItemReportPdf(contextOf(*it.cubit().state().business, days(1, 14), item_wise_texts::title),
                                           it.cubit().state().rows)
                     .build(),
                 "item_wise");
        }
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}
