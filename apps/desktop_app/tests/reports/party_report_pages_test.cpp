// The party report screens walked through their widgets: the all-party filters, search and
// totals, the statement's party picker, opening balance and running balance, the details' cards,
// the item reports' pickers, the exports and the routes.
#include "reports/ui/party_item_report_screens.h"
#include "reports/ui/party_report_parts.h"
#include "reports/ui/party_report_routes.h"
#include "reports/ui/party_report_screens.h"
#include "reports/ui/party_statement_screens.h"

#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "party_report_fixture.h"
#include "report_printer_fixture.h"

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/filters.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// How tall the laid-out content is, over every page.
double contentHeight(const printing::layout::LaidOutDocument& document) {
    // Adds up the height of every layer on every page, so layers that overlap or lie side by side
    // each count in full. The sum is no page length; the tests use it to tell which of two
    // documents holds more content.
    double h = 0;
    for (const auto& page : document.pages)
        for (const auto& [at, laid] : page.layers) h += laid.size.height();
    return h;
}

QString cellText(const uikit::FlexTable* table, int row, int column) {
    // The text comes from the model as displayed, already formatted, so expectations are built
    // with the same uikit format functions. An invalid index gives an empty string, so a missing
    // row shows up as a failed comparison.
    return table->model()->index(row, column).data().toString();
}

QString emptyText(ReportPageFrame* frame) {
    // Page 1 of the body stack carries the empty text. If another kind of widget sits there, the
    // cast gives null and the empty string returned makes the caller's comparison fail without a
    // crash.
    auto* view = dynamic_cast<uikit::EmptyRecordsView*>(frame->body()->widget(1));
    return view ? view->shownText() : QString();
}

// Types into the picker and chooses the first answer with the keyboard.
void pickFirst(ReportPickerLine* picker, const QString& typed) {
    QLineEdit* line = picker->field()->lineEdit();
    line->setFocus();
    QTest::keyClicks(line, typed);
    // The arrow key needs a list to move in, so the search must have settled with matches first. A
    // failed ASSERT leaves this helper alone and the calling test goes on; its next wait on the
    // state shows whether a party was really chosen.
    ASSERT_TRUE(waitUntil([&] { return !picker->field()->isSearching() && !picker->field()->matches().empty(); }));
    QTest::keyClick(line, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return picker->field()->highlightedIndex() == 0; }));
    // The arrow key went to the line edit, but Return goes to the list that holds the highlight.
    // Row 0 has to be highlighted by then, which the wait above makes sure of.
    QTest::keyClick(picker->field()->listView(), Qt::Key_Return);
}

// Rahim (c-1) has an opening of 500, a sale with 300 due and a payment worth 120 (100 cash and 20
// discount), so he owes 500 + 300 - 120 = 680. Rahima Begum (c-2) owes 100, Karim Traders (s-1) is
// owed 250, and Zero Ltd gets no voucher and balances at 0. The tests below expect these numbers.
class PartyReportPagesTest : public PartyLedgerTest {
protected:
    void SetUp() override {
        PartyLedgerTest::SetUp();
        fourParties();
        product("p-1", "Rice", 5);
        const qint64 day = ms(local(2026, 3, 2, 10));
        money("t-open", "tt-customer_opening", ms(local(2025, 1, 1)), {{"customer_id", "c-1"}, {"receivable", 500}});
        sale("sale-1", "INV-1", "c-1", day);
        // Cash of 400 and a due of 300 make the sale's 700, the same as its goods line of 2 at
        // 350. The money sits on this ledger row and the goods on the line, so a report can draw
        // on either.
        money("t-1", "tt-sale", day, {{"customer_id", "c-1"}, {"reference_no", "sale-1"}, {"cash", 400}, {"receivable", 300}});
        line("d-1", "t-1", "p-1", 2, 350, "B1");
        money("t-2", "tt-sale", day, {{"customer_id", "c-2"}, {"receivable", 100}});
        money("t-3", "tt-purchase", day, {{"supplier_id", "s-1"}, {"payable", 250}});
        // Batch B1 is bought here at 125 and sold above at 350. A report that values sales at the
        // purchase price shows 2 x 125 = 250 for Rahim, which can't be mistaken for the selling
        // value of 700.
        line("d-2", "t-3", "p-1", 10, 125, "B1");
        // One minute after the sale, so the payment sorts behind it and the running balance goes
        // 800, then 680.
        money("t-4", "tt-payment_received", day + 60000,
              {{"customer_id", "c-1"}, {"cash", 100}, {"payment_discount", 20}});
        // Exports reach the recording printer through this function, so it is set before a test
        // builds a screen with these services.
        services.print = printer.function();
    }
    // A screen whose state object reads the parties.
    template <typename Screen, typename Cubit>
    std::unique_ptr<Screen> partiesScreen() {
        return std::make_unique<Screen>(
            std::make_unique<Cubit>(ReportSources{*reports, store, kBusiness}, *partyRepository), services);
    }
    // The same with its state object given Rahim through `choose`.
    template <typename Screen, typename Cubit, typename Choose>
    Screen* rahimsScreen(Choose choose) {
        std::unique_ptr<Screen> screen = partiesScreen<Screen, Cubit>();
        // std::invoke takes a member function pointer as well as a lambda, so state objects whose
        // selecting methods differ in signature share this helper. Calling value() relies on c-1
        // being among the four parties.
        std::invoke(choose, screen->cubit(), partyRepository->getPartyWithBalance("c-1").value());
        // Ownership passes to the caller as a raw pointer, which the gallery wraps in a unique_ptr
        // of QWidget.
        return screen.release();
    }
    template <typename Screen>
    std::unique_ptr<Screen> shown(std::unique_ptr<Screen> screen) {
        screen->resize(1366, 768);
        screen->show();
        return screen;
    }

    FakeBusinessStore store;
    // services.print comes from this printer. Members are destroyed in reverse order, so the
    // printer has to stay declared before services to outlive it.
    RecordingPrinter printer;
    ReportPageServices services;
};

}  // namespace

TEST_F(PartyReportPagesTest, AllPartiesFilterBySwitchMenuAndSearchAndExportWhatIsShown) {
    auto screen = shown(std::make_unique<AllPartyReportScreen>(
        std::make_unique<AllPartyReportCubit>(ReportSources{*reports, store, kBusiness}), services));
    ReportDataTable* table = screen->table();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(table->model(), 3); }));
    EXPECT_EQ(cellText(table, 0, 1), "Karim Traders");
    EXPECT_EQ(cellText(table, 0, 2), "Payable");
    EXPECT_EQ(cellText(table, 1, 1), "Rahim");
    EXPECT_EQ(cellText(table, 1, 2), "Receivable");
    EXPECT_EQ(cellText(table, 1, 3), uikit::formatTakaAmount(680, uikit::currentLocale()));

    // Switching zero balances on adds Zero Ltd, which comes last because the rows are sorted by
    // name.
    QTest::mouseClick(screen->zeroSwitch()->toggle(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(table->model(), 4); }));
    EXPECT_EQ(cellText(table, 3, 1), "Zero Ltd");

    screen->typeMenu()->choose(2);  // "Payable"
    // Two rows, not one: with zero balances shown, Zero Ltd is listed as payable beside Karim
    // Traders.
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 2; }));
    EXPECT_EQ(screen->cubit().state().partyType, uikit::OptionKey::payable);

    screen->typeMenu()->choose(0);
    // The Payable list had two rows, just as the search result will. Waiting for all four here
    // keeps the wait after the typing from passing on the old list.
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 4; }));
    screen->searchField()->setFocus();
    QTest::keyClicks(screen->searchField(), "rahim");
    // Letter case is ignored and part of a name is enough, so "rahim" finds both Rahim and Rahima
    // Begum.
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 2; }));
    EXPECT_EQ(cellText(table, 1, 1), "Rahima Begum");

    screen->exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    const AllPartyReportState& s = screen->cubit().state();
    ReportPdfContext context = reportPdfContext(s.business, s.period, all_party_texts::title, {});
    // The expected document is built from the same state and the rows the search left, then
    // compared layer by layer with the printed one. The nullopt stands for no party type, as the
    // menu is back on its first entry.
    const auto twoRows =
        printing::layout::paginate(AllPartyReportPdf(context, shownAllPartyRows(s), std::nullopt).build());
    // A document without rows is the control: if it had the same layers as the two-row one, the
    // equality below would prove nothing about the rows.
    const auto noRows = printing::layout::paginate(AllPartyReportPdf(context, {}, std::nullopt).build());
    EXPECT_EQ(layersOf(printer.documents[0]), layersOf(twoRows));
    EXPECT_NE(layersOf(twoRows), layersOf(noRows));
    // The rows are the same as in twoRows and just the type argument differs, so the smaller
    // height comes from the totals and not from fewer rows.
    const auto payableOnly =
        printing::layout::paginate(AllPartyReportPdf(context, shownAllPartyRows(s), false).build());
    EXPECT_LT(contentHeight(payableOnly), contentHeight(twoRows)) << "one totals line fewer";
    EXPECT_GT(contentHeight(twoRows), contentHeight(noRows));
}

TEST_F(PartyReportPagesTest, TheStatementAsksForAPartyThenShowsItsRunningBalance) {
    auto screen = shown(partiesScreen<PartyStatementScreen, PartyStatementCubit>());
    ASSERT_TRUE(waitUntil([&] { return screen->cubit().state().status == PartyStatementStatus::initial; }));
    EXPECT_EQ(screen->frame()->body()->currentIndex(), 1);
    EXPECT_EQ(emptyText(screen->frame()), "Please select a party to continue.");

    // These digits are part of a phone number, not of a name, so the pick shows that the picker
    // searches phones too. Rahima Begum has no opening and one due of 100, so her running balance
    // is 100.
    pickFirst(screen->picker(), "0199");
    ASSERT_TRUE(waitUntil([&] { return screen->cubit().state().party.has_value(); }));
    EXPECT_EQ(screen->cubit().state().party->partyName, "Rahima Begum");
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 1); }));
    EXPECT_EQ(cellText(screen->table(), 0, 6), uikit::formatTakaAmount(100, uikit::currentLocale()));

    // Typed keys are added to the text already in the field, so the first search has to go before
    // the second.
    screen->picker()->field()->lineEdit()->clear();
    pickFirst(screen->picker(), "Rahim");
    // The party, the rows and the opening balance arrive separately. Waiting for the row count
    // alone could read a balance column that still counts from zero: 300 - 120 = 180 in place of
    // 680.
    ASSERT_TRUE(waitUntil([&] {
        return screen->cubit().state().party && screen->cubit().state().party->id == "c-1" &&
               testing_support::rowsShown(screen->table()->model(), 2) &&
               openingBalanceOf(screen->cubit().state().openingBalance) == 500 &&
               cellText(screen->table(), 1, 6) == uikit::formatTakaAmount(680, uikit::currentLocale());
    }));
    EXPECT_EQ(screen->openingLabel()->text(), "Opening Balance: 500.00");
    EXPECT_EQ(cellText(screen->table(), 0, 2), "Sale");
    // Column 3 holds the whole sale, 400 cash + 300 due = 700, and column 4 the 400 that was paid.
    EXPECT_EQ(cellText(screen->table(), 0, 3), uikit::formatAmountPlain(700, uikit::currentLocale()));
    EXPECT_EQ(cellText(screen->table(), 0, 4), uikit::formatAmountPlain(400, uikit::currentLocale()));
    EXPECT_EQ(cellText(screen->table(), 1, 2), "Payment Received");
    EXPECT_EQ(cellText(screen->table(), 1, 6), uikit::formatTakaAmount(680, uikit::currentLocale()));

    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(cellText(screen->table(), 1, 2), "Payment Received") << "type labels stay English";
    // The language is shared by the whole process, so it is put back before the export and the
    // tests that follow.
    uikit::setCurrentLanguage(uikit::Language::english);

    screen->exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    EXPECT_EQ(printer.documents[0].pages.size(), 1u);
}

TEST_F(PartyReportPagesTest, TheDetailsShowOneCardPerTransactionWithItsGoods) {
    auto screen = shown(partiesScreen<PartyStatementDetailsScreen, PartyStatementDetailsCubit>());
    ASSERT_TRUE(waitUntil([&] { return screen->cubit().state().status == PartyStatementDetailsStatus::initial; }));
    EXPECT_EQ(emptyText(screen->frame()), "Please select a party to continue.");
    pickFirst(screen->picker(), "Rahim");
    // The rows, the goods lines and the opening balance come by their own answers: all three are
    // on the cards (the balance column counts from the opening).
    ASSERT_TRUE(waitUntil([&] {
        return screen->cards().size() == 2 && !screen->cards()[0]->findChildren<QFrame*>("statementItems").isEmpty() &&
               screen->cubit().state().status == PartyStatementDetailsStatus::initial &&
               openingBalanceOf(screen->cubit().state().openingBalance) == 500;
    }));
    // Page 2 of the body stack holds the cards, where page 1 held the request to select a party.
    EXPECT_EQ(screen->frame()->body()->currentIndex(), 2);
    QStringList texts;
    // Gathers the label texts of the sale's card, so the checks don't depend on where a label
    // sits. "2.0" is the quantity and "800.00" the balance after the sale, 500 + 300.
    for (QLabel* l : screen->cards()[0]->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Sale INV-1"));
    EXPECT_TRUE(texts.contains("Rice"));
    EXPECT_TRUE(texts.contains("2.0"));
    EXPECT_TRUE(texts.contains("800.00")) << texts.join("|").toStdString();
    EXPECT_TRUE(screen->cards()[1]->findChildren<QFrame*>("statementItems").isEmpty()) << "a payment has no goods";

    // A saved voucher re-runs the cards.
    money("t-9", "tt-sale", ms(local(2026, 3, 9)), {{"customer_id", "c-1"}, {"receivable", 5}});
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 3; }));

    screen->exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    const PartyStatementDetailsState& s = screen->cubit().state();
    ReportPdfContext context = reportPdfContext(s.business, s.period, party_statement_details_texts::title, {});
    const auto empty = printing::layout::paginate(PartyStatementDetailsPdf(context, {}, Party{}, {}, 0).build());
    // The comparison asks for more than 60 above the document without transactions, so a slightly
    // taller heading wouldn't be enough to pass.
    EXPECT_GT(contentHeight(printer.documents[0]), contentHeight(empty) + 60) << "three blocks";
}

TEST_F(PartyReportPagesTest, TheItemReportsPickTheirSubject) {
    auto items = shown(partiesScreen<PartyWiseItemReportScreen, PartyWiseItemReportCubit>());
    ASSERT_TRUE(waitUntil([&] { return items->cubit().state().status == PartyWiseItemReportStatus::initial; }));
    EXPECT_EQ(emptyText(items->frame()), "Please select a party to continue.");
    pickFirst(items->picker(), "Karim");
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(items->table()->model(), 1); }));
    EXPECT_EQ(cellText(items->table(), 0, 1), "Rice");
    // Karim Traders is a supplier, so the 10 seen here are the purchased quantity from line d-2.
    EXPECT_EQ(cellText(items->table(), 0, 2), uikit::formatAmountPlain(10, uikit::currentLocale(), 2));

    auto parties = shown(std::make_unique<ItemWisePartyReportScreen>(
        std::make_unique<ItemWisePartyReportCubit>(ReportSources{*reports, store, kBusiness}), services));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(parties->table()->model(), 2); }));
    EXPECT_EQ(parties->picker()->field()->lineEdit()->text(), "Rice") << "the newest product, chosen by itself";
    EXPECT_EQ(cellText(parties->table(), 0, 2), "Purchase");
    EXPECT_EQ(cellText(parties->table(), 1, 2), "Sales");
    // 2 x 125 = 250. The selling price of 350 would give 700.
    EXPECT_EQ(cellText(parties->table(), 1, 4), uikit::formatTakaAmount(250, uikit::currentLocale()))
        << "two of batch B1 at its purchase price";
    QLineEdit* line = parties->picker()->field()->lineEdit();
    line->setFocus();
    // Selecting the text makes the typed letters replace "Rice".
    line->selectAll();
    QTest::keyClicks(line, "zzz");
    ASSERT_TRUE(waitUntil([&] { return !parties->picker()->field()->isSearching() && parties->picker()->field()->showsEmptyText(); }));
    EXPECT_EQ(parties->picker()->field()->emptyText(), "No Product Found!");

    // The export still works while the search shows no match, because the chosen product is kept
    // apart from the typed text.
    parties->exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
}


TEST_F(PartyReportPagesTest, SalePurchaseByPartyShowsEachPartysQuantitiesAndValues) {
    auto screen = shown(std::make_unique<SalePurchaseByPartyScreen>(
        std::make_unique<SalePurchaseByPartyCubit>(ReportSources{*reports, store, kBusiness}), services));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 2); }));
    const QLocale loc = uikit::currentLocale();
    EXPECT_EQ(cellText(screen->table(), 0, 1), "Karim Traders");
    // 10 x 125 = 1250 comes from the goods line; the ledger row of the same purchase carries just
    // 250 payable.
    EXPECT_EQ(cellText(screen->table(), 0, 3), uikit::formatTakaAmount(1250, loc));
    EXPECT_EQ(cellText(screen->table(), 1, 1), "Rahim");
    EXPECT_EQ(cellText(screen->table(), 1, 4), uikit::formatAmountPlain(2, loc, 2));
    EXPECT_EQ(cellText(screen->table(), 1, 5), uikit::formatTakaAmount(250, loc));
    screen->frame()->periodControl()->scopeFilter()->choose(0);  // "Today": nothing
    // Both conditions are needed: the status tells that the load has ended, and the empty rows
    // that it was the load for the new period.
    ASSERT_TRUE(waitUntil([&] { return screen->cubit().state().status == SalePurchaseByPartyStateStatus::initial &&
                                       screen->cubit().state().rows.isEmpty(); }));
    EXPECT_EQ(screen->frame()->body()->currentIndex(), 1);
    screen->exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    EXPECT_EQ(printer.documents[0].pages.size(), 1u) << "the header row alone";
}

// Writes the six screens (1024x768 and 1366x768, English and Bangla) and their PDFs' first pages
// as PNGs for a person to look at.
TEST_F(PartyReportPagesTest, GalleryWritesTheScreensAndDocuments) {
    const QDir out(testing_support::testOutputDir(QStringLiteral("reports_party")));
    using Made = std::pair<std::unique_ptr<QWidget>, std::function<void()>>;
    // Keeps a screen as a plain QWidget together with a function that exports it, since QWidget
    // has no exportPdf. The function holds a bare pointer, so it may be called just as long as the
    // widget in the same pair lives.
    const auto made = [](auto* screen) { return Made{std::unique_ptr<QWidget>(screen), [screen] { screen->exportPdf(); }}; };
    // The list holds functions that build screens, not finished screens, so each language and size
    // gets a new one made after the language was set.
    const std::vector<std::pair<QString, std::function<Made()>>> screens{
        {"all_parties",
         [&] {
             return made(new AllPartyReportScreen(
                 std::make_unique<AllPartyReportCubit>(ReportSources{*reports, store, kBusiness}), services));
         }},
        {"sale_purchase_by_party",
         [&] {
             return made(new SalePurchaseByPartyScreen(
                 std::make_unique<SalePurchaseByPartyCubit>(ReportSources{*reports, store, kBusiness}), services));
         }},
        {"party_statement",
         [&] {
             return made(
                 rahimsScreen<PartyStatementScreen, PartyStatementCubit>(&PartyStatementCubit::selectStatementParty));
         }},
        {"party_statement_details",
         [&] {
             return made(rahimsScreen<PartyStatementDetailsScreen, PartyStatementDetailsCubit>(
                 &PartyStatementDetailsCubit::selectStatementDetailsParty));
         }},
        {"party_by_item",
         [&] {
             return made(rahimsScreen<PartyWiseItemReportScreen, PartyWiseItemReportCubit>(
                 [](PartyWiseItemReportCubit& c, const Party& rahim) {
                     // This method takes the period before the party, so a lambda adapts it and
                     // passes on the period the state already has.
                     c.loadPartyWiseItemReport(c.state().period, rahim);
                 }));
         }},
        {"items_wise_party",
         [&] {
             return made(new ItemWisePartyReportScreen(
                 std::make_unique<ItemWisePartyReportCubit>(ReportSources{*reports, store, kBusiness}), services));
         }},
    };
    for (const bool bangla : {false, true}) {
        uikit::setCurrentLanguage(bangla ? uikit::Language::bengali : uikit::Language::english);
        for (const QSize size : {QSize(1024, 768), QSize(1366, 768)}) {
            for (const auto& [name, make] : screens) {
                Made screen = make();
                screen.first->resize(size);
                screen.first->show();
                // Runs the event loop so the queries can answer and the screen can paint. The loop
                // handles different state types through QWidget, so it waits a fixed time and not
                // for a status.
                QTest::qWait(500);
                const QString lang = bangla ? QStringLiteral("bn") : QStringLiteral("en");
                const QString file = QStringLiteral("%1_%2_%3.png").arg(name, lang).arg(size.width());
                EXPECT_TRUE(screen.first->grab().save(out.filePath(file))) << file.toStdString();
                // The document's file name has no width in it, so it is exported once per
                // language, at the wider size. A name such as party_statement_en_pdf.png would
                // otherwise be written twice.
                if (size.width() != 1366) continue;
                // The printer keeps each document it receives, so the list is emptied for the wait
                // for exactly one to hold for this screen.
                printer.documents.clear();
                screen.second();
                ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000)) << name.toStdString();
                EXPECT_TRUE(printing::layout::rasterizePage(printer.documents[0].pages[0], 100)
                                .save(out.filePath(QStringLiteral("%1_%2_pdf.png").arg(name, lang))));
            }
        }
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST(PartyReportRoutesTest, TheSixRoutesHaveTheirScreens) {
    const core::RouteTable table = testing_support::declaredRoutes();
    for (const char* name : {"all_parties_report", "sale_purchase_by_party", "party_statement", "party_statement_details",
                             "party_by_item_report", "item_by_party_report"})
        EXPECT_EQ(core::findRoute(table, QString::fromLatin1(name))->area, "report_screens") << name;
    // A whole number keeps one decimal, which is why the details card shows "2.0", and thousands
    // get no separator.
    EXPECT_EQ(shortestDecimal(2), "2.0");
    EXPECT_EQ(shortestDecimal(12.5), "12.5");
    EXPECT_EQ(shortestDecimal(1250.5), "1250.5");
}
