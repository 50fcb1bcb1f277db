// The sales and purchase report screens walked through their widgets, their exports and routes.
#include "reports/ui/brand_wise_report_screen.h"
#include "reports/ui/discount_report_screen.h"
#include "reports/ui/item_wise_report_screen.h"
#include "reports/ui/reports_area.h"
#include "reports/ui/sale_and_purchase_report_screen.h"
#include "reports/ui/sale_details_report_screen.h"

#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "sale_purchase_fixture.h"
#include "report_page_actions.h"
#include "report_printer_fixture.h"
#include "testing/screen_driver.h"

#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/searchable_dropdown.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// Objects at namespace scope in one file are initialised from top to bottom, so this has to stay
// above kNoon, which turns a local time into milliseconds and would otherwise use the machine's
// own zone. The comma expression only gives the call a value to store.
const bool kZonePinned = (pinTimeZone(), true);
// The base instant of the sales below. Tests add a few milliseconds to it where rows need a
// definite date order.
const qint64 kNoon = ms(local(2026, 3, 14, 12));

// Gathers the labels at any depth below root, hidden ones included, because findChildren searches
// recursively and does not ask about visibility. A text found here proves that a label holds it,
// not that it is in view.
QStringList labelTexts(const QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// Reads the text from the model and not from the painted view, so the formatted form is what gets
// compared: a quantity of 3 may read "3.00".
QString cellText(const ReportDataTable* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

// Adds two products of different brands, a business store and a recording printer to the base
// fixture. The tests make their screens as locals, so these members outlive them.
class SalePurchasePages : public SalePurchaseReportTest {
protected:
    // The base set-up runs first because the product rows go into what it prepares. The brand ids
    // br-acme and br-zen show up on the screens as "Acme" and "Zen".
    void SetUp() override {
        SalePurchaseReportTest::SetUp();
        product("p-alpha", "Alpha soap", "br-acme");
        product("p-zeta", "Zeta rice", "br-zen");
    }
    // Shows a screen at a fixed size and activates its window. A widget holds the keyboard focus
    // only while its window is active, which matters to the test that types into the search field.
    template <typename Screen>
    void place(Screen& screen) {
        // The height limits how many cards fit in view. The scrolling test depends on that, since
        // it expects some cards to be still unread before it scrolls.
        screen.resize(1024, 700);
        screen.show();
        screen.activateWindow();
    }
    // Each call gives a new services object, yet they print into the one printer member, so its
    // document count runs on across the screens of a test.
    ReportPageServices services() { return printer.services(); }
    FakeBusinessStore store;
    // The print function captures a pointer to this object, so it must live longer than any screen
    // that can still export.
    RecordingPrinter printer;
};

}  // namespace

// The sign of the balance decides: above zero is owed, zero is settled, and below zero is settled
// with the excess kept as an advance. A balance of -20.5 therefore gives two badges, and the
// advance is written without its minus sign as "Advance: 20.5".
TEST(PaymentStatusBadgeTest, DuePaidAndAdvanceFollowTheBalance) {
    // The two lists run in parallel: the tone at an index belongs to the text at the same index.
    struct Case {
        double balance;
        QStringList texts;
        std::vector<uikit::ConditionTextType> tones;
    };
    const std::vector<Case> cases{
        {45, {"Due: 45"}, {uikit::ConditionTextType::negative}},
        {0, {"Paid"}, {uikit::ConditionTextType::positive}},
        {-20.5, {"Paid", "Advance: 20.5"}, {uikit::ConditionTextType::positive, uikit::ConditionTextType::neutral}},
    };
    // Texts and tones are compared as whole lists, so a missing, extra or misplaced badge fails as
    // well as a wrong one.
    for (const Case& c : cases) {
        const std::vector<PaymentStatusBadge> badges = paymentStatusBadges(c.balance);
        QStringList texts;
        std::vector<uikit::ConditionTextType> tones;
        for (const PaymentStatusBadge& b : badges) {
            texts << b.text;
            tones.push_back(b.tone);
        }
        EXPECT_EQ(texts, c.texts) << c.balance;
        EXPECT_EQ(tones, c.tones) << c.balance;
    }
}

TEST_F(SalePurchasePages, TheTransactionScreenShowsBadgesAndTheTypeFilterBringsTheDueTotal) {
    // A total of 100 with 60 paid leaves 40 due. The return of 50 added below does not lower that
    // figure; it stands as a row of its own.
    sale("s-due", "INV-1", kNoon, {{"p-alpha", 2, 50}}, 0, 0, "c-rahim", 100, 60);
    sale("s-paid", "INV-2", kNoon + 1, {{"p-alpha", 1, 30}});
    // Paying 50 for a total of 40 gives a balance of -10, so this row's cell joins both badges:
    // "Paid · Advance: 10".
    sale("s-adv", "INV-3", kNoon + 2, {{"p-zeta", 1, 40}}, 0, 0, "c-karim", 40, 50);
    // A return names the sale line it takes back. The line's id is the sale's id, then "-l" and
    // the line's index from 0, so "s-due-l0" is the first line of s-due.
    saleReturn("r-1", "s-due-l0", "p-alpha", kNoon + 3, 1, 50);
    // The first argument chooses the face of the report: true lists sales and their returns, false
    // lists purchases.
    SaleAndPurchaseScreen screen(
        std::make_unique<SaleAndPurchaseCubit>(true, ReportSources{*reports, store, kBusiness}), services());
    place(screen);
    // The rows arrive through the event loop. The wait is an ASSERT because the cell checks below
    // need the four rows to be there.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 4); }));
    EXPECT_EQ(cellText(screen.table(), 0, 5), "Due: 40");
    EXPECT_EQ(cellText(screen.table(), 1, 5), "Paid");
    EXPECT_EQ(cellText(screen.table(), 2, 5), "Paid · Advance: 10");
    EXPECT_EQ(cellText(screen.table(), 3, 1), "Sale Return");
    // While sales and returns are listed together the bar has no due total. Joining the labels
    // lets the text be looked for without knowing which label holds it.
    EXPECT_FALSE(labelTexts(screen.frame()->totalsBar()).join('|').contains("Total Due"));

    // The type menu: sales only.
    screen.typeMenu()->choose(1);
    // Leaving out the return takes the table from four rows to three. Waiting for the status and
    // the row count together accepts neither the old rows nor a load that is still running.
    ASSERT_TRUE(waitUntil([&] {
        return screen.cubit().state().status == SaleAndPurchaseStatus::initial &&
               testing_support::rowsShown(screen.table()->model(), 3);
    }));
    // Awaited on its own, so the test does not depend on whether the table or the totals bar is
    // refreshed first.
    ASSERT_TRUE(waitUntil([&] { return labelTexts(screen.frame()->totalsBar()).join('|').contains("Total Due"); }));

    // The export ends in the recording printer, where the document can be examined. The wait
    // allows for a document that is handed over after exportPdf() has returned.
    screen.exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }));
    EXPECT_EQ(printer.documents[0].pages.size(), 1u);
}

// The types' stored names and the sale details' figures in the words and digits of the language;
// the sale details' labels stay English.
TEST_F(SalePurchasePages, TheTypesAndTheSaleDetailsFiguresFollowTheLanguage) {
    // The invoice discount of 10 and the charge of 15 are shown with two decimals, while the
    // line's quantity 2, price 40 and discount 5 are shown with one. The figures in the cases
    // below are these same numbers in both scripts.
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 2, 40, 5}}, 10, 0, "c-rahim", -1, -1, 15);
    saleReturn("r-1", "s-1-l0", "p-alpha", kNoon + 1, 1, 40);
    struct Case {
        uikit::Language language;
        QString sale, saleReturn;
        QStringList figures;  // the discount, the charges, the quantity, the unit price and the line discount
    };
    const Case cases[] = {
        {uikit::Language::english, "Sale", "Sale Return", {"10.00", "15.00", "2.0", "40.0", "5.0"}},
        {uikit::Language::bengali, "বিক্রয়", "বিক্রয় ফেরত", {"১০.০০", "১৫.০০", "২.০", "৪০.০", "৫.০"}},
    };
    // The language is set before the two screens are made, and both are made anew in each pass, so
    // no text is left over from the previous language.
    for (const Case& c : cases) {
        uikit::setCurrentLanguage(c.language);
        SaleAndPurchaseScreen transactions(
            std::make_unique<SaleAndPurchaseCubit>(true, ReportSources{*reports, store, kBusiness}), services());
        place(transactions);
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(transactions.table()->model(), 2); }));
        EXPECT_EQ(cellText(transactions.table(), 0, 1), c.sale);
        EXPECT_EQ(cellText(transactions.table(), 1, 1), c.saleReturn);
        SaleDetailsReportScreen details(
            std::make_unique<SaleDetailsReportCubit>(ReportSources{*reports, store, kBusiness}), services());
        place(details);
        // One card for two vouchers: the return is a row among the transactions but gets no card
        // here.
        ASSERT_TRUE(waitUntil([&] { return details.cardsBuilt() == 1; }));
        // The list's contains() compares whole label texts, so "5.0" is not satisfied by a label
        // such as "15.00".
        const QStringList shown = labelTexts(&details);
        for (const QString& figure : c.figures) EXPECT_TRUE(shown.contains(figure)) << figure.toStdString();
        for (const char* label : {"Particulars", "Additional Charges", "Customer Details", "Unit Price"})
            EXPECT_TRUE(shown.contains(QString::fromLatin1(label))) << label;
    }
    // The language is not part of the fixture and would stay Bengali for the tests that run after
    // this one.
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST_F(SalePurchasePages, TheBrandScreenOpensOnTheFirstBrandAndATypedBrandLoadsIt) {
    // Each brand gets one product on the same invoice, so each brand's table has exactly one row.
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 2, 10}, {"p-zeta", 3, 30}});
    catalogue::ProductBrandRepository brands(*database.client);
    BrandWiseReportScreen screen(std::make_unique<BrandWiseReportCubit>(
                                     BrandWiseReportKind::sales, ReportSources{*reports, store, kBusiness}, brands),
                                 services());
    place(screen);
    // Nothing has been chosen yet: the screen itself picks Acme, the first brand by name, and
    // loads its row.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 1); }));
    EXPECT_EQ(screen.brandDropdown()->lineEdit()->text(), "Acme");
    EXPECT_EQ(cellText(screen.table(), 0, 2), "Alpha soap");

    testing_support::ScreenDriver driver([&] { return &screen; }, QStringLiteral("brand_wise_report"));
    pickDropdownEntry(driver, screen.brandDropdown(), QStringLiteral("Zen"));
    QLineEdit* field = screen.brandDropdown()->lineEdit();
    // Both brands show a single row, so the row count alone could be met by Acme's old row. The
    // product name in the cell is what proves that Zen's rows have arrived.
    ASSERT_TRUE(waitUntil([&] {
        return screen.cubit().state().status == BrandWiseReportStatus::success &&
               testing_support::rowsShown(screen.table()->model(), 1) &&
               cellText(screen.table(), 0, 2) == "Zeta rice";
    }));
    EXPECT_EQ(screen.cubit().state().selectedBrand.name, "Zen");
    EXPECT_EQ(field->text(), "Zen");
    // Three units of Zeta rice were sold; this table writes quantities with two decimals.
    EXPECT_EQ(cellText(screen.table(), 0, 3), "3.00");

    screen.exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }));
}

TEST_F(SalePurchasePages, TheDiscountScreenShowsTwoDecimalPercentagesAndExports) {
    // The discount amount is 25 on goods of 300, which is 8.333 percent, and the stored percentage
    // is 8.333 too. That is why both percentage columns read "8.33%".
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 1, 300}}, 25, 8.333);
    DiscountReportScreen screen(std::make_unique<DiscountReportCubit>(ReportSources{*reports, store, kBusiness}),
                                services());
    place(screen);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 1); }));
    EXPECT_EQ(cellText(screen.table(), 0, 0), "INV-1");
    EXPECT_EQ(cellText(screen.table(), 0, 2), "1.0") << "a count reads with its fraction";
    EXPECT_EQ(cellText(screen.table(), 0, 9), "8.33%");
    EXPECT_EQ(cellText(screen.table(), 0, 10), "8.33%");
    EXPECT_EQ(discountPercentText(8.33, 1, QLocale(QLocale::English)), "8.3%") << "the PDF's one decimal";
    screen.exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }));
}

TEST_F(SalePurchasePages, TheSaleDetailsSearchNarrowsTheCardsWhileThePdfHoldsEverySale) {
    sale("s-1", "inv-101", kNoon, {{"p-alpha", 2, 40}}, 0, 0, "c-rahim");
    sale("s-2", "inv-202", kNoon + 1, {{"p-zeta", 1, 30}}, 0, 0, "c-karim");
    SaleDetailsReportScreen screen(std::make_unique<SaleDetailsReportCubit>(ReportSources{*reports, store, kBusiness}),
                                   services());
    place(screen);
    // The number in the state and the cards built on the screen are separate things, so both are
    // awaited.
    ASSERT_TRUE(waitUntil([&] { return screen.cardsBuilt() == 2 && screen.cubit().state().count == 2; }));
    EXPECT_TRUE(labelTexts(screen.cardList()->widget()).contains("2.0")) << "a quantity of two";

    // The field is given the focus first, as when a person clicks into it and types.
    screen.searchField()->setFocus();
    QTest::keyClicks(screen.searchField(), "ZETA");
    // The keys arrive one at a time, so the state may pass through "Z", "ZE" and "ZET". The wait
    // asks for the finished text, its single card and the end of the load. The match is on the
    // item name "Zeta rice", with case ignored.
    ASSERT_TRUE(waitUntil([&] {
        return screen.cubit().state().searchText == "ZETA" && screen.cardsBuilt() == 1 &&
               screen.cubit().state().status == SaleDetailsReportStatus::initial;
    }));
    // value(0) gives an empty card when the list is empty, so a failure here is reported as a
    // wrong number and does not stop the program.
    EXPECT_EQ(screen.shownCards().value(0).header.invoiceNo, "inv-202");
    EXPECT_TRUE(labelTexts(screen.cardList()->widget()).contains("inv-202"));
    EXPECT_FALSE(labelTexts(screen.cardList()->widget()).contains("inv-101"));

    screen.exportPdf();
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }));
    // Two sales: more drawn than for the one the search leaves.
    const size_t both = printer.documents[0].pages.front().layers.size();
    // Builds the same document by hand from the one card the search leaves, with the same period
    // and title, to have something to measure the exported one against.
    SaleDetailsReportPdf one(reportPdfContext(store.business, screen.cubit().state().period, sale_details_texts::title, {}),
                             screen.shownCards());
    // The number of layers on the first page stands for how much is drawn. If the export had
    // followed the search, the two numbers would be equal.
    EXPECT_GT(both, printing::layout::paginate(one.build()).pages.front().layers.size());

    screen.searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return screen.cardsBuilt() == 2; }));
}

// A long period builds the cards of the first page; scrolling to the end reads the next page
// beside the window, and so on to the last card.
TEST_F(SalePurchasePages, TheSaleDetailsCardsAreReadPageByPageAsTheListIsScrolled) {
    // Two full pages and three cards more, so the last page is only partly filled.
    const int sales = SaleDetailsReportCubit::kPageSize * 2 + 3;
    // The dates rise with i, so INV-i is the card at position i. The position checks at the end of
    // the test rest on this.
    for (int i = 0; i < sales; ++i)
        sale(QStringLiteral("s-%1").arg(i), QStringLiteral("INV-%1").arg(i), kNoon + i, {{"p-alpha", 1, 40}});
    SaleDetailsReportScreen screen(std::make_unique<SaleDetailsReportCubit>(ReportSources{*reports, store, kBusiness}),
                                   services());
    place(screen);
    // At least one page, not exactly one, since the list may already have read further to fill its
    // view.
    ASSERT_TRUE(waitUntil([&] {
        return screen.cubit().state().count == sales && screen.cardsBuilt() >= SaleDetailsReportCubit::kPageSize;
    }));
    EXPECT_LT(screen.cardsBuilt(), sales) << "only the pages reached are read";
    QScrollBar* bar = screen.cardList()->verticalScrollBar();
    // The condition scrolls each time it is tried. New cards make the list longer and move the
    // bar's maximum, so a single jump to the end would reach only the end of what was built by
    // then.
    ASSERT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        return screen.cardsBuilt() == sales;
    }));
    EXPECT_EQ(screen.shownCards().last().header.invoiceNo, QStringLiteral("INV-%1").arg(sales - 1));
    // The first card of the second page must follow directly on the first page, with no card
    // skipped or shown twice where they meet.
    EXPECT_EQ(screen.shownCards().value(SaleDetailsReportCubit::kPageSize).header.invoiceNo,
              QStringLiteral("INV-%1").arg(SaleDetailsReportCubit::kPageSize));
}

TEST_F(SalePurchasePages, TheItemWiseScreenOpensOnTheNewestProductOfItsFace) {
    sale("s-1", "INV-1", kNoon, {{"p-zeta", 4, 25}});
    purchase("pu-1", "BILL-1", kNoon, {{"p-zeta", 6, 20}});
    products::ProductRepository products(*database.client);
    // The same product has one sale and one purchase, so each face has one row to show. True is
    // the sales face and gives INV-1, false is the purchase face and gives BILL-1.
    for (const bool isSales : {true, false}) {
        ItemWiseSaleAndPurchaseScreen screen(std::make_unique<ItemWiseSaleAndPurchaseCubit>(
                                                 isSales, ReportSources{*reports, store, kBusiness}, products),
                                             services());
        place(screen);
        ASSERT_TRUE(waitUntil([&] {
            return !screen.cubit().state().products.isEmpty() &&
                   screen.cubit().state().status == ItemWiseSaleAndPurchaseStatus::initial;
        }));
        // The test does not fix which product comes first. It checks that the field shows
        // whichever one the state lists first, and picks Zeta rice by typing only when that is
        // another product.
        const QString first = screen.cubit().state().products.first().name;
        EXPECT_EQ(screen.productDropdown()->lineEdit()->text(), first);
        if (first != "Zeta rice") {
            testing_support::ScreenDriver driver([&] { return &screen; }, QStringLiteral("item_wise_report"));
            pickDropdownEntry(driver, screen.productDropdown(), QStringLiteral("Zeta"));
        }
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 1); })) << isSales;
        EXPECT_EQ(cellText(screen.table(), 0, 1), isSales ? "INV-1" : "BILL-1");
        EXPECT_EQ(screen.frame()->titleLabel()->text(),
                  isSales ? "Item Wise Sales Report" : "Item Wise Purchase Report");
    }
}

// The picker holds a page of the newest products, never every one: a typed text finds one beyond it.
TEST_F(SalePurchasePages, TheItemWisePickerHoldsAPageAndFindsAProductBeyondIt) {
    // Read from a default search, so the test follows the page size if that changes.
    const int page = products::ProductPickSearch{}.limit;
    std::vector<std::pair<QString, QJsonObject>> fillers;
    // Ten more products than a page holds, each created one unit later than the one before. The
    // last, with index page + 9, is therefore the newest filler.
    for (int i = 0; i < page + 10; ++i)
        fillers.push_back({QStringLiteral("p-fill-%1").arg(i),
                           {{"name", QStringLiteral("Filler %1").arg(i)},
                            {"barcode", QStringLiteral("F-%1").arg(i)},
                            {"category_id", "cat-soap"},
                            {"unit_id", "u-pc"},
                            {"is_manage_stock", 1},
                            {"business_id", kBusiness},
                            {"created_by", "u-1"},
                            {"created_at", 100 + i}}});
    database.downloadAll("products", fillers);
    sale("s-1", "INV-1", kNoon, {{"p-zeta", 4, 25}});
    products::ProductRepository products(*database.client);
    auto cubit =
        std::make_unique<ItemWiseSaleAndPurchaseCubit>(true, ReportSources{*reports, store, kBusiness}, products);
    // Keeps the longest product list that any delivered state has held, so a list that was too
    // long for a moment is caught even if a later state is shorter.
    int most = 0;
    auto sizes =
        cubit->subscribe([&](const ItemWiseSaleAndPurchaseState& s) { most = std::max(most, int(s.products.size())); });
    // Moving the pointer hands over ownership but leaves the cubit where it is, so the
    // subscription made above stays valid and also sees the states sent while the screen is being
    // built.
    ItemWiseSaleAndPurchaseScreen screen(std::move(cubit), services());
    place(screen);
    ASSERT_TRUE(waitUntil([&] {
        return screen.cubit().state().selectedProduct.id == QStringLiteral("p-fill-%1").arg(page + 9) &&
               screen.cubit().state().status == ItemWiseSaleAndPurchaseStatus::initial;
    })) << "the newest product is chosen first";
    EXPECT_EQ(most, page) << "the first answer is one page";

    testing_support::ScreenDriver driver([&] { return &screen; }, QStringLiteral("item_wise_report"));
    pickDropdownEntry(driver, screen.productDropdown(), QStringLiteral("Zeta"));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 1); }));
    EXPECT_EQ(screen.cubit().state().selectedProduct.id, "p-zeta");
    EXPECT_EQ(cellText(screen.table(), 0, 1), "INV-1");
    EXPECT_EQ(most, page) << "never more than a page";
    // Ended while the cubit is still alive. Locals are destroyed in reverse order, so the screen,
    // with the cubit it owns, goes before the subscription does.
    sizes.cancel();
}

TEST(SalePurchaseRoutesTest, TheReportsHaveTheirScreensAndTheEntryChoosesTheFace) {
    const core::RouteTable table = testing_support::declaredRoutes();
    for (const char16_t* route : {u"/brand_wise_sales_report", u"/brand_wise_purchase_report", u"/total_discount_report",
                                  u"/item_wise_sales_purchase_report", u"/sale_and_purchase_report",
                                  u"/sale_details_report"})
        EXPECT_EQ(core::findRoute(table, QStringView(route))->area, "report_screens") << QString::fromUtf16(route).toStdString();
    // Parses the route's extras with or without an "entry" value and returns the resulting flag.
    // If parsing gives an error in place of the arguments, std::get throws and the test fails.
    const auto flag = [](const auto& handle, std::optional<QString> entry) {
        QMap<QString, std::any> extras;
        if (entry) extras.insert(QStringLiteral("entry"), *entry);
        const auto parsed = handle.parse(core::RouteExtras::map(extras), {});
        return std::get<reports::ReportFlagArgs>(parsed).flag;
    };
    // Only the sales entry sets the flag. A purchase entry clears it, and for the item-wise route
    // a map without any entry does the same.
    EXPECT_TRUE(flag(routes::itemWiseSalesPurchaseReport, QStringLiteral("item_wise_sales_report")));
    EXPECT_FALSE(flag(routes::itemWiseSalesPurchaseReport, QStringLiteral("item_wise_purchase_report")));
    EXPECT_FALSE(flag(routes::itemWiseSalesPurchaseReport, std::nullopt));
    EXPECT_TRUE(flag(routes::saleAndPurchaseReport, QStringLiteral("sales_report")));
    EXPECT_FALSE(flag(routes::saleAndPurchaseReport, QStringLiteral("purchase_report")));
    // Extras that hold no map at all are refused with an error, which is a different case from a
    // map that merely lacks the entry.
    EXPECT_TRUE(std::holds_alternative<core::ErrorSpec>(routes::saleAndPurchaseReport.parse(core::RouteExtras{}, {})));
}

// Writes the five reports' PDFs as pictures, in English and Bangla, for a person to look at.
TEST_F(SalePurchasePages, GalleryOfTheReportDocuments) {
    const QDir out(testing_support::testOutputDir(QStringLiteral("reports_sale_purchase")));
    const uikit::DateRange period{local(2026, 3, 14), local(2026, 3, 14, 23, 59, 59, 999)};
    // The rows are written by hand, so the documents do not depend on the queries. The second row
    // has no category or unit and a long name, to show how the layout copes with gaps and width.
    const QList<BrandWiseReportRow> brandRows{{"p-1", "Soap", "Alpha soap", "Piece", 12, 41.5, 498},
                                              {"p-2", "", "Beta oil with a long name", "", 3, 120, 360}};
    // The figures agree with each other: 160 gross less 10 on items and 20 on the invoice leaves
    // 130. The percentages are 20/160 = 12.5 and 30/160 = 18.75.
    const QList<DiscountReportRow> discounts{{"INV-1", ms(local(2026, 3, 14, 10)), 2, 5, 160, 10, 20, 30, 130, 12.5, 18.75}};
    const QList<ItemWiseSaleAndPurchaseRow> itemRows{{"INV-1", "Alpha soap", 7, 87}, {"INV-2", "Alpha soap", 4, 48}};
    // One balance above zero and one below, so the picture holds both a due and an advance.
    const QList<SaleAndPurchaseRow> transactions{
        {"s-1", "INV-1", ms(local(2026, 3, 14, 10)), "Rahim Traders", "Sale", 2, 0, 5, 100, 105, 45},
        {"s-2", "INV-2", ms(local(2026, 3, 14, 11)), "Karim", "Sale", 0, 0, 0, 40, 40, -10}};
    const QList<SaleDetailsReportCard> cards{
        {{"s-1", "INV-1", ms(local(2026, 3, 14, 10)), "Rahim Traders", "01811222333", "Uttara", "Sale", "sale", 0, 20,
          15, 495, "Cash"},
         {{"Alpha soap", "", 2, 40, 0, "INV-1", 495, 0}, {"Zeta rice", "", 1, 420, 5, "INV-1", 495, 0}}}};
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        const QString tag = language == uikit::Language::english ? QStringLiteral("en") : QStringLiteral("bn");
        // Sets the language on the context itself and leaves the application's language alone. The
        // title is chosen again here so that it matches that language.
        auto context = [&](const uikit::Tx& title) {
            ReportPdfContext c = reportPdfContext(store.business, period, title, {});
            c.language = language;
            c.title = QString::fromUtf8(language == uikit::Language::english ? title.en : title.bn);
            return c;
        };
        const std::vector<std::pair<QString, printing::layout::PdfDocument>> docs{
            {"brand_wise_sales",
             BrandWiseReportPdf(context(brand_wise_texts::salesTitle), BrandWiseReportKind::sales, "Acme", brandRows)
                 .build()},
            {"discount", DiscountReportPdf(context(discount_texts::title), discounts).build()},
            {"item_wise_sales",
             ItemWiseSaleAndPurchasePdf(context(item_wise_sale_purchase_texts::salesTitle), itemRows, "Alpha soap")
                 .build()},
            {"sales_transactions",
             SaleAndPurchasePdf(context(sale_and_purchase_texts::salesTitle), transactions,
                                saleAndPurchasePdfTotals(transactions, uikit::OptionKey::sales), true)
                 .build()},
            {"sale_details", SaleDetailsReportPdf(context(sale_details_texts::title), cards).build()},
        };
        for (const auto& [name, doc] : docs) {
            const printing::layout::LaidOutDocument laid = printing::layout::paginate(doc);
            // Stops before pages[0] is read from an empty document.
            ASSERT_FALSE(laid.pages.empty()) << name.toStdString();
            // Only the first page is drawn, and the check covers only that the picture could be
            // written; how it looks is left to the person who opens it.
            EXPECT_TRUE(printing::layout::rasterizePage(laid.pages[0], 110)
                            .save(out.filePath(QStringLiteral("%1_%2.png").arg(name, tag)), "PNG"));
        }
    }
}

// Pictures of the screens with rows, in both languages and at both window widths.
TEST_F(SalePurchasePages, GalleryOfTheReportScreens) {
    const QDir out(testing_support::testOutputDir(QStringLiteral("reports_sale_purchase")));
    // Alpha soap is on both sales but makes one row for its brand, and only this sale has a
    // discount. Hence the waits below expect one row, one row, two rows and two cards.
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 2, 110, 20}, {"p-zeta", 1, 300}}, 50, 10);
    sale("s-2", "INV-2", kNoon + 1, {{"p-alpha", 1, 110}}, 0, 0, "c-karim", 110, 150);
    catalogue::ProductBrandRepository brands(*database.client);
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        // The screens follow the application's language, so it is set before they are made.
        uikit::setCurrentLanguage(language);
        const QString tag = language == uikit::Language::english ? QStringLiteral("en") : QStringLiteral("bn");
        for (const int width : {1024, 1366}) {
            auto save = [&](QWidget& w, const QString& name) {
                w.resize(width - 78, 712);  // the frame's side panel and app bar take the rest
                // Lets the pending resize and layout events run, so the picture shows the screen
                // at its new size.
                QCoreApplication::processEvents();
                // The two-argument arg() fills name and tag in one step and the second call adds
                // the width, giving for example "brand_wise_screen_en_1024.png".
                EXPECT_TRUE(w.grab().save(out.filePath(QStringLiteral("%1_%2_%3.png").arg(name, tag).arg(width)), "PNG"));
            };
            BrandWiseReportScreen brand(
                std::make_unique<BrandWiseReportCubit>(BrandWiseReportKind::sales,
                                                       ReportSources{*reports, store, kBusiness}, brands),
                services());
            place(brand);
            // Each screen is pictured only after its rows have arrived; otherwise the file could
            // show an empty table.
            ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(brand.table()->model(), 1); }));
            save(brand, "brand_wise_screen");
            DiscountReportScreen discount(
                std::make_unique<DiscountReportCubit>(ReportSources{*reports, store, kBusiness}), services());
            place(discount);
            ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(discount.table()->model(), 1); }));
            save(discount, "discount_screen");
            SaleAndPurchaseScreen transactions(
                std::make_unique<SaleAndPurchaseCubit>(true, ReportSources{*reports, store, kBusiness}), services());
            place(transactions);
            ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(transactions.table()->model(), 2); }));
            save(transactions, "transactions_screen");
            SaleDetailsReportScreen details(
                std::make_unique<SaleDetailsReportCubit>(ReportSources{*reports, store, kBusiness}), services());
            place(details);
            ASSERT_TRUE(waitUntil([&] { return details.cardsBuilt() == 2 && details.cubit().state().count == 2; }));
            save(details, "sale_details_screen");
        }
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}
