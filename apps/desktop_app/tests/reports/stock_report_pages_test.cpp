// The stock report screens walked through their widgets, their exports and PDFs, and their routes;
// the gallery writes their documents in both languages for a person to look at.
#include "reports/ui/brand_wise_stock_report_screen.h"
#include "reports/ui/item_details_report_screen.h"
#include "reports/ui/stock_report_routes.h"
#include "reports/ui/stock_summary_report_screen.h"

#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "stock_report_fixture.h"
#include "report_printer_fixture.h"

#include "uikit/list_views.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace stock_report_test;
using report_test::FakeBusinessStore;
using report_test::layersOf;
using report_test::RecordingPrinter;
using testing_support::waitUntil;

namespace {

// Reads the text the model hands to the view, so the assertions see the formatted and translated
// figure rather than the stored number. Rows and columns count from 0, and a cell without a value
// reads as an empty string.
QString cellText(const uikit::FlexTable& table, int row, int column) {
    return table.model()->data(table.model()->index(row, column), Qt::DisplayRole).toString();
}
// A cell that sets no colour of its own gives an invalid QColor, which differs from the error red.
// A check that a cell is not red therefore holds both for an uncoloured cell and for one in
// another colour.
QColor cellColour(const uikit::FlexTable& table, int row, int column) {
    return table.model()->data(table.model()->index(row, column), Qt::ForegroundRole).value<QColor>();
}
// Searches the whole widget tree below w, hidden labels included, so a match shows that a label
// exists but not that it can be seen. Callers use contains() on the list, which compares a label's
// entire text.
QStringList labelTexts(QWidget* w) {
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
    return texts;
}

// Retypes a picker's text as a person does: the first key opens the list, which selects the text
// again, so the whole text is typed over it; then the first row is chosen with the keyboard.
void retypeAndChooseFirst(uikit::SearchableDropdown* picker, const QString& text) {
    // The assertions in this helper return from the helper alone. After a failure here the calling
    // test carries on, and its own waits for the chosen item then fail as well.
    QLineEdit* edit = picker->lineEdit();
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == edit; }));
    // The picker already holds the name of the current choice. Selecting it lets the first key
    // replace it; otherwise "Z" typed after "Acme" would give "AcmeZ".
    edit->selectAll();
    QTest::keyClicks(edit, text.left(1));
    ASSERT_TRUE(waitUntil([&] { return picker->isListShown(); }));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // All three conditions matter: the text is complete, the search has finished, and it found
    // something. Without them the Down key could land in a list still holding the matches of the
    // first letter.
    ASSERT_TRUE(waitUntil([&] { return edit->text() == text && !picker->isSearching() && !picker->matches().empty(); }))
        << edit->text().toStdString();
    QTest::keyClick(edit, Qt::Key_Down);
    // Return is sent to the list itself, so the focus must have moved there first.
    ASSERT_TRUE(waitUntil([&] { return picker->listView()->hasFocus(); }));
    QTest::keyClick(picker->listView(), Qt::Key_Return);
}

class StockScreensTest : public StockReportTest {
protected:
    // The summaries and the movements are seeded to agree: 10 rice worth 500 and 4 oil worth 80,
    // each product with one purchase of its full stock. Tests that add movements of their own
    // build on these figures.
    void SetUp() override {
        StockReportTest::SetUp();
        riceAndOil();
        summary("s-rice", "p-rice", 10, 500);
        summary("s-oil", "p-oil", 4, 80);
        serverMove("v-rice", "purchase", "p-rice", 10, ms(local(2026, 3, 14, 9)));
        serverMove("v-oil", "purchase", "p-oil", 4, ms(local(2026, 3, 1)));
        // The assertions compare English labels, so the language is fixed before a screen is
        // built.
        uikit::LanguageController::instance().setLanguage(uikit::Language::english);
    }
    void TearDown() override {
        // The language controller is shared by the whole process. A test that ends in Bengali, or
        // stops early at a failed assertion, would otherwise pass its language on to the next
        // test.
        uikit::LanguageController::instance().setLanguage(uikit::Language::english);
        StockReportTest::TearDown();
    }
    ReportPageServices services() { return printer.services(); }
    template <typename Screen>
    void place(Screen& screen) {
        screen.resize(1024, 700);
        screen.show();
    }
    FakeBusinessStore store;
    // Initialised while the fixture is constructed, before SetUp runs, so the base fixture must
    // have its database client ready by the end of its own construction.
    catalogue::ProductBrandRepository brands{*database.client};
    RecordingPrinter printer;
};

}  // namespace

TEST_F(StockScreensTest, TheStockSummaryShowsItsRowsFlagsLowStockAndSearchesAsTyped) {
    StockSummaryReportScreen screen(
        std::make_unique<StockSummaryReportCubit>(ReportSources{*reports, store, kBusiness}), services());
    place(screen);
    // Checked before the event loop gets a chance to deliver the rows. Page 0 is the waiting view,
    // page 1 the export progress and page 2 the report itself.
    EXPECT_EQ(screen.pages()->currentIndex(), 0) << "the query is running";
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 2); }));
    EXPECT_EQ(screen.pages()->currentIndex(), 2);
    EXPECT_EQ(cellText(*screen.table(), 0, 1), "Mustard Oil");
    EXPECT_EQ(cellText(*screen.table(), 0, 2), "4 Piece");
    EXPECT_EQ(cellText(*screen.table(), 1, 1), "Basmati Rice");
    EXPECT_TRUE(cellText(*screen.table(), 1, 3).contains("50")) << cellText(*screen.table(), 1, 3).toStdString();
    EXPECT_EQ(cellColour(*screen.table(), 1, 1), uikit::colors::errorRed) << "10 is at or below 20";
    EXPECT_NE(cellColour(*screen.table(), 0, 1), uikit::colors::errorRed);
    EXPECT_TRUE(labelTexts(screen.totalsBar()).contains("No. of Items")) << labelTexts(screen.totalsBar()).join('|').toStdString();
    // The value tile adds up both products: 500 + 80 = 580.
    EXPECT_TRUE(labelTexts(screen.totalsBar()).contains("580"));

    QLineEdit* search = screen.scaffold()->searchField();
    search->setFocus();
    // Capitals on purpose: "RICE" has to find "Basmati Rice", so the search must ignore case.
    QTest::keyClicks(search, "RICE");
    ASSERT_TRUE(waitUntil([&] { return screen.table()->model()->rowCount() == 1; }));
    EXPECT_EQ(cellText(*screen.table(), 0, 1), "Basmati Rice");
    EXPECT_TRUE(labelTexts(screen.totalsBar()).contains("500")) << "the tiles count the matches";
    // The field now reads "RICEx", which matches nothing. The empty view is a page of the inner
    // body stack; the outer pages() stack is a separate one.
    QTest::keyClicks(search, "x");
    ASSERT_TRUE(waitUntil([&] { return screen.body()->currentIndex() == 0; })) << "no match: the empty view";
    search->clear();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 2); }));

    // The open screen has to retranslate itself in place. There is no wait before the checks, so
    // the labels must have changed by the time setLanguage returns.
    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    EXPECT_TRUE(labelTexts(&screen).contains(QString::fromUtf8("স্টক সামারি প্রতিবেদন")));
    EXPECT_TRUE(labelTexts(screen.totalsBar()).contains(QString::fromUtf8("আইটেমের সংখ্যা")));
}

TEST_F(StockScreensTest, TheStockSummaryExportShowsItsProgressAndPrintsEveryRow) {
    StockSummaryReportScreen screen(
        std::make_unique<StockSummaryReportCubit>(ReportSources{*reports, store, kBusiness}), services());
    place(screen);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 2); }));
    // Narrows the table to one of the two rows, so that an export of the matches could be told
    // from an export of everything.
    QTest::keyClicks(screen.scaffold()->searchField(), "oil");
    bool sawProgress = false;
    // The callback refers to the screen and to sawProgress. The subscription is declared after
    // both and is therefore destroyed before them.
    core::Subscription watch = screen.cubit().subscribe([&](const StockSummaryReportState& s) {
        // A count of finished rows is not enough: the progress page must be the one on display at
        // that same moment.
        if (s.pdfProgress.done >= 1 && screen.pages()->currentIndex() == 1) sawProgress = true;
    });
    QTest::mouseClick(screen.scaffold()->exportButton(), Qt::LeftButton);
    // The click is delivered synchronously, so the export has to enter its loading state before
    // the first wait.
    EXPECT_EQ(screen.cubit().state().status, StockSummaryReportStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return screen.pages()->currentIndex() == 2; }));
    EXPECT_TRUE(sawProgress) << "the progress view while rows were laid out";
    // The cursor must return to its default, or the next export would begin with the old progress.
    EXPECT_EQ(screen.cubit().state().pdfProgress, PdfPageCursor{});

    // Rebuilds the expected document from the same state the screen printed. The period is cleared
    // because this report is printed without one, and a period line could change the layer count.
    const StockSummaryReportState& s = screen.cubit().state();
    ReportPdfContext context = reportPdfContext(s.business, s.period, stock_summary_texts::title, {});
    context.periodStart.reset();
    context.periodEnd.reset();
    std::vector<int> steps;
    const auto all = printing::layout::paginate(
        StockSummaryReportPdf(context, s.rows).build([&](PdfPageCursor c) { steps.push_back(c.done); }));
    // With two rows, the first reports floor(1 / 2 × 90) = 45 and the second floor(2 / 2 × 90) =
    // 90.
    EXPECT_EQ(steps, (std::vector<int>{45, 90})) << "row j of n reports floor(j / n × 90)";
    const auto one = printing::layout::paginate(StockSummaryReportPdf(context, s.filteredRows).build());
    // Counts the drawn layers over all pages, a simple measure of how much a document holds that
    // avoids comparing the drawings one by one.
    auto layers = [](const printing::layout::LaidOutDocument& d) {
        size_t n = 0;
        for (const auto& page : d.pages) n += page.layers.size();
        return n;
    };
    EXPECT_EQ(layers(printer.documents[0]), layers(all)) << "every row, not the matches";
    // Gives the check above its meaning: if the search had not narrowed the rows, both documents
    // would be equally large and the match would prove nothing.
    EXPECT_NE(layers(all), layers(one));

    // The second export runs on the same screen, so this also covers the way back from loading
    // after an earlier success.
    printer.fail = true;
    screen.exportPdf();
    ASSERT_TRUE(waitUntil([&] { return !uikit::visibleStatusToasts(&screen).isEmpty(); }, 20000));
    EXPECT_EQ(uikit::visibleStatusToasts(&screen).front()->message(), "The printer went away.");
    EXPECT_EQ(screen.pages()->currentIndex(), 2) << "a failed export leaves the progress view";
    EXPECT_EQ(screen.cubit().state().status, StockSummaryReportStatus::initial);
}

TEST_F(StockScreensTest, TheBrandPickerLoadsTheChosenBrandAndTheExportPrintsItsTable) {
    product("p-zen", "Zen Soap", "brand-zen", 3);
    // Zen Soap is sold but was never purchased, which gives a stock of -2 and a sold figure of 2
    // further down.
    serverMove("v-zen", "sale", "p-zen", 2, ms(local(2026, 3, 10)));
    BrandWiseStockReportScreen screen(
        std::make_unique<BrandWiseStockReportCubit>(ReportSources{*reports, store, kBusiness}, brands), services());
    place(screen);
    EXPECT_FALSE(screen.frame()->periodControl()->isVisible()) << "no period";
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 2); }));
    EXPECT_EQ(screen.brandPicker()->lineEdit()->text(), "Acme");
    EXPECT_EQ(cellText(*screen.table(), 0, 2), "Mustard Oil");
    EXPECT_EQ(cellText(*screen.table(), 0, 4), "4.0");
    // Oil's only movement is its purchase on 1 March, so purchases must not count towards the sold
    // column.
    EXPECT_EQ(cellText(*screen.table(), 0, 6), "0.0");
    EXPECT_EQ(cellColour(*screen.table(), 1, 4), uikit::colors::errorRed) << "10 is not above 20";

    retypeAndChooseFirst(screen.brandPicker(), "Ze");
    // The cubit's choice is awaited first and its rows second, because the table may still show
    // the two Acme products when the brand changes.
    ASSERT_TRUE(waitUntil([&] { return screen.cubit().state().selectedBrand.name == "Zen"; }));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 1); }));
    EXPECT_EQ(cellText(*screen.table(), 0, 2), "Zen Soap");
    EXPECT_EQ(cellText(*screen.table(), 0, 4), "-2.0");
    EXPECT_EQ(cellText(*screen.table(), 0, 6), "2.0") << "sold within the last 30 days";

    QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    EXPECT_FALSE(screen.frame()->progress()->isBusy());
}

TEST_F(StockScreensTest, TheBrandStockFiguresTakeTheDigitsOfTheLanguage) {
    // Set before the screen is built, so the first rows already arrive with Bengali digits.
    // Product names are data and stay as they were entered.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    BrandWiseStockReportScreen screen(
        std::make_unique<BrandWiseStockReportCubit>(ReportSources{*reports, store, kBusiness}, brands), services());
    place(screen);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 2); }));
    EXPECT_EQ(cellText(*screen.table(), 0, 0), QStringLiteral("১"));
    EXPECT_EQ(cellText(*screen.table(), 0, 2), "Mustard Oil");
    EXPECT_EQ(cellText(*screen.table(), 0, 4), QStringLiteral("৪.০"));
    EXPECT_EQ(cellText(*screen.table(), 0, 6), QStringLiteral("০.০"));
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST_F(StockScreensTest, TheReorderScreenListsOnlyTheLowProducts) {
    ReorderReportScreen screen(std::make_unique<ReorderReportCubit>(ReportSources{*reports, store, kBusiness}, brands),
                               services());
    place(screen);
    // Both seeded products have stock, so a single row shows that the screen filters by the
    // reorder level rather than listing the whole brand.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 1); }));
    EXPECT_EQ(cellText(*screen.table(), 0, 2), "Basmati Rice") << "10 below 20; oil's 4 is above 1";
}

TEST_F(StockScreensTest, TheItemDetailScreenPicksAProductAndShowsItsLedger) {
    // Rice now has 5 bought on the 10th, then 10 bought and 3 sold on the 14th, which is the
    // fixture's today. The running balance should read 5, 15, 12.
    serverMove("v-early", "purchase", "p-rice", 5, ms(local(2026, 3, 10)));
    serverMove("v-sale", "sale", "p-rice", 3, ms(local(2026, 3, 14, 11)));
    product("p-new", "Newest Salt", "brand-acme", 0, 99);
    ItemDetailsReportScreen screen(std::make_unique<ItemDetailsReportCubit>(ReportSources{*reports, store, kBusiness}),
                                   services());
    place(screen);
    // The screen chooses a product by itself when it opens. This one has no movements, which
    // brings up the empty view.
    ASSERT_TRUE(waitUntil([&] { return screen.cubit().state().selectedProduct.id == "p-new"; }));
    ASSERT_TRUE(waitUntil([&] { return screen.frame()->body()->currentIndex() == 1; })) << "no movement today";
    EXPECT_EQ(screen.productPicker()->lineEdit()->text(), "Newest Salt");

    retypeAndChooseFirst(screen.productPicker(), "basm");
    EXPECT_EQ(screen.cubit().state().productSearch, "basm") << "the picker searched the products";
    // The opening row has no date: the type column tells the rows have come.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 3, 2); }));
    const QStringList today{cellText(*screen.table(), 0, 1), cellText(*screen.table(), 0, 2),
                            cellText(*screen.table(), 0, 3), cellText(*screen.table(), 0, 4)};
    EXPECT_EQ(today, (QStringList{"", "Opening Entry", "5", "5"})) << "today opens with the stock before it";
    EXPECT_EQ(cellText(*screen.table(), 1, 2), "Purchase");
    EXPECT_EQ(cellText(*screen.table(), 1, 4), "15");
    EXPECT_EQ(cellText(*screen.table(), 2, 2), "Sales");
    EXPECT_EQ(cellText(*screen.table(), 2, 3), "3");
    EXPECT_EQ(cellText(*screen.table(), 2, 4), "12");
    EXPECT_FALSE(cellText(*screen.table(), 2, 1).isEmpty()) << "the date";

    screen.frame()->periodControl()->scopeFilter()->choose(3);  // "This Month"
    // The row count alone cannot show that the period changed: today gives opening, purchase and
    // sale, while the month gives two purchases and a sale, three rows each time. The first row's
    // type tells them apart, as nothing precedes the month to open it with.
    ASSERT_TRUE(waitUntil([&] {
        return testing_support::rowsShown(screen.table()->model(), 3, 2) && cellText(*screen.table(), 0, 2) == "Purchase";
    }));
    EXPECT_FALSE(cellText(*screen.table(), 0, 1).isEmpty()) << "the 10th's purchase, dated";
    EXPECT_EQ(screen.cubit().state().selectedProduct.id, "p-rice") << "a new period keeps the product";

    QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
}

TEST(StockReportRoutesTest, TheFourRoutesAreTheReportScreensAndTheItemDetailNeedsItsExtras) {
    const core::RouteTable table = testing_support::declaredRoutes();
    for (const char* name : {"/stock_summary", "/brand_wise_stock_report", "/brand_wise_low_stock_report", "/item_details"})
        EXPECT_EQ(core::findRoute(table, QString::fromLatin1(name))->area, "report_screens") << name;
    // parse answers with a variant: an error when the extras are absent, and NoArgs once the
    // expected entry is there.
    EXPECT_TRUE(std::holds_alternative<core::ErrorSpec>(routes::itemDetails.parse(core::RouteExtras::none(), {})));
    QMap<QString, std::any> entry;
    // The value goes into the std::any as a QString. A std::any gives its content back only under
    // the exact stored type, so a plain character literal would not be equivalent.
    entry.insert(QStringLiteral("entry"), QStringLiteral("item_details"));
    EXPECT_TRUE(std::holds_alternative<core::NoArgs>(routes::itemDetails.parse(core::RouteExtras::map(entry), {})));
}

// ---- gallery ----

TEST_F(StockScreensTest, GalleryWritesTheStockReportDocumentsInBothLanguages) {
    const QDir out(testing_support::testOutputDir(QStringLiteral("reports")));
    QList<StockSummaryRow> summaryRows;
    QList<StockListItem> brandRows;
    // Odd rows have Latin names and even rows Bengali ones, so both scripts appear in each
    // language's document. Worth is 50 per unit: row 3 holds 4 kg worth 200.
    for (int i = 0; i < 40; ++i) {
        summaryRows.append({QString::number(i), i % 2 ? QStringLiteral("Rice %1").arg(i) : QString::fromUtf8("চাল %1").arg(i),
                            QStringLiteral("kg"), double(i + 1), 50.0 * (i + 1), 50, 10});
        StockListItem item;
        item.productName = QStringLiteral("Soap %1").arg(i);
        item.categoryName = QStringLiteral("Grocery");
        item.unitName = QStringLiteral("pc");
        item.minStockLevel = 5;
        // Stock runs from -3 to 36 against a minimum of 5, so negative, zero, low and ample
        // figures all get printed.
        item.currentStock = i - 3;
        brandRows.append(item);
    }
    // The balances follow from the movements: open with 12, take out 5 to leave 7, bring in 3 to
    // reach 10. The opening row carries 0 for its time because it has no date.
    const QList<ItemDetailsReportRow> ledger{{0, 12, 0, 0, 12, 0, 0, 0},
                                             {ms(local(2026, 3, 10, 12)), 0, 5, 0, 7, 0, 0, 0},
                                             {ms(local(2026, 3, 11, 9)), 0, 0, 3, 10, 0, 0, 0}};
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        // Must come before the contexts and documents are built, as the titles are resolved in the
        // language current at that moment.
        uikit::LanguageController::instance().setLanguage(language);
        const QString suffix = language == uikit::Language::english ? QStringLiteral("en") : QStringLiteral("bn");
        ReportPdfContext context = reportPdfContext(store.business, {local(2026, 3, 1), local(2026, 3, 14, 23, 59)},
                                                    stock_summary_texts::title, {});
        // The two stock reports are printed without a period; the item ledger below keeps the full
        // context with its dates.
        ReportPdfContext noPeriod = context;
        noPeriod.periodStart.reset();
        noPeriod.periodEnd.reset();
        ReportPdfContext reorder = noPeriod;
        reorder.title = QStringLiteral("Re-Order Report");
        ReportPdfContext item = context;
        item.title = uikit::tr2(item_details_texts::title);
        const std::vector<std::pair<QString, printing::layout::LaidOutDocument>> docs{
            {"stock_summary", printing::layout::paginate(StockSummaryReportPdf(noPeriod, summaryRows).build())},
            {"reorder", printing::layout::paginate(BrandWiseStockReportPdf(reorder, brandRows, "Acme").build())},
            {"item_details", printing::layout::paginate(ItemDetailsReportPdf(item, ledger, "Basmati Rice").build())},
        };
        for (const auto& [name, laid] : docs) {
            ASSERT_FALSE(laid.pages.empty());
            const QString base = name + QLatin1Char('_') + suffix;
            QFile file(out.filePath(base + ".pdf"));
            // Opening for writing only truncates the file, so a repeated run replaces the earlier
            // document.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(printing::layout::writePdf(laid));
            // Each page is also saved as an image, numbered from 1, for example
            // stock_summary_en_p1.png.
            for (size_t i = 0; i < laid.pages.size(); ++i)
                ASSERT_TRUE(printing::layout::rasterizePage(laid.pages[i], 90)
                                .save(out.filePath(base + QStringLiteral("_p%1.png").arg(i + 1)), "PNG"));
        }
        // Entry 0 is the stock summary, so the order of the list above matters here.
        EXPECT_EQ(docs[0].second.pages.size(), 2u) << "40 rows flow onto a second page";
    }
}
