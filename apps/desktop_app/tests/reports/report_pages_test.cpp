// The report page frame walked through its widgets, the export and the PDF pieces, the reports
// list and the report routes.
#include "reports/ui/expense_category_report_screen.h"
#include "reports/ui/report_list_page.h"
#include "reports/ui/reports_area.h"

#include "core/navigation/error_page.h"
#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "database/generated/rows.h"
#include "report_fixture.h"
#include "report_printer_fixture.h"
#include "testing/row_builders.h"
#include "seed.h"

#include "uikit/assets.h"
#include "uikit/filters.h"
#include "uikit/labels.h"
#include "uikit/list_views.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// Fixture for the screen tests. It seeds two March expenses and one from February, where e-2 and
// e-3 share the category et-light, and records what the screen prints. A test opens the screen
// with open(), waits for the asynchronous load, and then drives the widgets or the cubit directly.
class ExpenseCategoryScreenTest : public ReportDatabaseTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because expense() writes into what it prepares.
        ReportDatabaseTest::SetUp();
        expense("e-1", 100, ms(local(2026, 3, 2)));
        expense("e-2", 40, ms(local(2026, 3, 3)), "et-light");
        expense("e-3", 60, ms(local(2026, 2, 20)), "et-light");  // last month
    }

    // Builds the screen over the fixture's reports and store, and replaces whatever print function
    // the caller's services carry with the recording printer's. It returns as soon as the screen
    // is shown, before the rows have arrived, so a test that reads rows waits for them first.
    // Tests hold the screen as a local, so it is destroyed before the fixture members it was built
    // from.
    std::unique_ptr<ExpenseCategoryReportScreen> open(ReportPageServices services = {}) {
        services.print = printer.function();
        auto screen = std::make_unique<ExpenseCategoryReportScreen>(
            std::make_unique<ExpenseCategoryReportCubit>(ReportSources{*reports, store, kBusiness}), services);
        screen->resize(1024, 700);
        screen->show();
        return screen;
    }
    // Key events have to be sent to this inner view, not to the report table widget around it.
    static QTableView* view(ExpenseCategoryReportScreen& s) { return s.table()->view(); }
    // Empty while no row is highlighted. Comparing an empty optional with 0 gives false, so a wait
    // for row 0 cannot succeed before a highlight exists.
    static std::optional<int> highlighted(ExpenseCategoryReportScreen& s) {
        return s.table()->navigation().highlighted();
    }

    FakeBusinessStore store;
    // Setting its fail flag makes the print step fail; otherwise the documents and job names it
    // receives pile up here for the test to compare.
    RecordingPrinter printer;
};

}  // namespace

TEST_F(ExpenseCategoryScreenTest, ShowsTheRowsAndWalksThemWithTheKeyboard) {
    auto screen = open();
    // The rows come from an asynchronous load, so the checks on the body and the highlight would
    // run too early without this wait.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 2); }));
    EXPECT_EQ(screen->frame()->body()->currentIndex(), 2) << "the table";
    EXPECT_EQ(screen->frame()->titleLabel()->text(), "Expense Category Report");
    QTableView* table = view(*screen);
    table->setFocus();
    ASSERT_TRUE(waitUntil([&] { return highlighted(*screen) == 0; })) << "focus highlights the first row";
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(highlighted(*screen), 0) << "up on the first row stays";
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(highlighted(*screen), 1);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(highlighted(*screen), 1) << "down on the last row stays";
    // The model itself answers with the highlight colour for the row, so this checks the data
    // side; the screenshot below checks that the colour also reaches the screen.
    EXPECT_EQ(screen->table()->model()->data(screen->table()->model()->index(1, 0), Qt::BackgroundRole).value<QColor>(),
              uikit::colors::searchHighlight);
    // The highlight is painted: the row stands on yellow, the other does not.
    const QImage shot = table->viewport()->grab().toImage();
    // visualRect gives viewport coordinates, which is why the viewport is grabbed and not the
    // whole table. The sample is taken 20 pixels left of the middle of the row's first cell.
    const auto colourAt = [&](int row) {
        return shot.pixelColor(table->visualRect(screen->table()->model()->index(row, 0)).center() - QPoint(20, 0));
    };
    // Yellow has much red and little blue, while a neutral colour has them about equal. White
    // gives 255 < 255 + 20 and passes as plain; the highlighted row needs its red more than 40
    // above its blue. The margins spare the test from depending on an exact shade.
    EXPECT_LT(colourAt(0).red(), colourAt(0).blue() + 20) << colourAt(0).name().toStdString();
    EXPECT_GT(colourAt(1).red(), colourAt(1).blue() + 40) << colourAt(1).name().toStdString();

    // A period with fewer rows moves the highlight onto the new last row.
    screen->cubit().loadExpenseCategoryReport(customReportPeriod({local(2026, 3, 2), local(2026, 3, 2)}));
    // The highlight is still on row 1 from the steps above when the table shrinks to one row, so
    // index 1 no longer exists. The key press after this wait must land on row 0, not keep or
    // advance the stale index.
    ASSERT_TRUE(waitUntil([&] { return screen->table()->model()->rowCount() == 1; }));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(highlighted(*screen), 0);
}

TEST_F(ExpenseCategoryScreenTest, APresetOfThePeriodFilterLoadsItsRange) {
    auto screen = open();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 2); }));
    uikit::DateScopeFilter* filter = screen->frame()->periodControl()->scopeFilter();
    ASSERT_NE(filter, nullptr);
    filter->choose(1);  // "Last 7 Days"
    // Checked without waiting: the state takes the new period at once, before the rows for it are
    // read.
    EXPECT_EQ(screen->cubit().state().period, uikit::pastScopeRange(uikit::OptionKey::last7Days));
    // The newest seeded expense is from 3 March, so this relies on the fixture's clock standing
    // late enough for that day to have left the last seven days.
    ASSERT_TRUE(waitUntil([&] { return screen->cubit().state().rows.isEmpty(); }));
    EXPECT_EQ(screen->frame()->body()->currentIndex(), 1) << "the empty view";
    auto* empty = screen->frame()->body()->currentWidget();
    // The stack index alone says little about what is shown, so the runtime type of the current
    // widget is checked too.
    EXPECT_TRUE(dynamic_cast<uikit::EmptyRecordsView*>(empty));
}

TEST_F(ExpenseCategoryScreenTest, ExportWhileLoadingExportsTheRowsTheStateHolds) {
    auto screen = open();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 2); }));
    // The business details can arrive separately from the rows. The expected document below is
    // built from this state, so its header would differ from the exported one if the name were
    // still empty.
    ASSERT_TRUE(waitUntil([&] { return !screen->cubit().state().business.businessName.isEmpty(); }));
    // A copy, taken before the next load starts, keeps the rows and the period that the export is
    // expected to print.
    const ExpenseCategoryReportState shown = screen->cubit().state();
    // A period without expenses starts loading; the press comes before its answer.
    screen->cubit().loadExpenseCategoryReport(customReportPeriod({local(2026, 1, 1), local(2026, 1, 2)}));
    // Guards the premise of the test: if the new load had already been answered, the export would
    // no longer be pressed during loading. Nothing runs the event loop between the load and the
    // click.
    ASSERT_EQ(screen->cubit().state().status, ExpenseCategoryReportStatus::loading);
    QTest::mouseClick(reinterpret_cast<QWidget*>(screen->frame()->exportButton()), Qt::LeftButton);
    // The busy state must be raised within the click itself, since no events are processed before
    // this check.
    EXPECT_TRUE(screen->frame()->progress()->isBusy());
    // Making the document can take far longer than a widget update, hence the limit of 20 seconds
    // in place of the default.
    ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == 1; }, 20000));
    EXPECT_FALSE(screen->frame()->progress()->isBusy());
    EXPECT_EQ(printer.jobs, QStringList{"Document"});

    ReportPdfContext context = reportPdfContext(shown.business, shown.period, expense_category_texts::title, {});
    // The expected document goes through the same builder and paginator as a direct call, with the
    // total computed from the copied rows, so that any difference comes from what the screen
    // passed on.
    const auto withRows =
        printing::layout::paginate(ExpenseCategoryReportPdf(context, shown.rows, expenseCategoryTotal(shown.rows)).build());
    const auto withoutRows = printing::layout::paginate(ExpenseCategoryReportPdf(context, {}, 0).build());
    // Proves that the comparison below can tell the two cases apart. If a report with rows and one
    // without gave equal layers, an export of the wrong state would pass unnoticed.
    ASSERT_NE(layersOf(withRows), layersOf(withoutRows));
    EXPECT_EQ(layersOf(printer.documents[0]), layersOf(withRows));
    ASSERT_EQ(printer.documents[0].pages.size(), 1u);
    // An A4 page in points: 210 mm / 25.4 * 72 = 595.28 wide and 297 mm / 25.4 * 72 = 841.89 high.
    EXPECT_NEAR(printer.documents[0].pages[0].size.width(), 595.28, 0.01);
    EXPECT_NEAR(printer.documents[0].pages[0].size.height(), 841.89, 0.01);
}

TEST_F(ExpenseCategoryScreenTest, APrinterFailureShowsItsTextInAToastAndLiftsTheBarrier) {
    printer.fail = true;
    auto screen = open();
    // The export is started directly, without waiting for rows, since the failure under test comes
    // from the print step and does not depend on them.
    screen->exportPdf();
    ASSERT_TRUE(waitUntil([&] { return !uikit::visibleStatusToasts(screen.get()).isEmpty(); }, 20000));
    EXPECT_EQ(uikit::visibleStatusToasts(screen.get()).front()->message(), "The printer went away.");
    // The failing path has to end the busy state as well, or the screen would stay blocked after
    // the toast.
    EXPECT_FALSE(screen->frame()->progress()->isBusy());
}

TEST_F(ExpenseCategoryScreenTest, LeavingDuringAnExportShowsNoToast) {
    printer.fail = true;
    auto screen = open();
    screen->exportPdf();
    // Destroys the screen while its export is still under way.
    screen.reset();
    // Keeps the event loop running for 300 ms after the screen is gone, so that work the export
    // left queued has a chance to run. A callback that still used the destroyed screen would show
    // itself here.
    QTest::qWait(300);
    EXPECT_TRUE(printer.documents.empty());
}

TEST(ReportPdfTest, AMissingLogoFileFallsBackToTheShopPicture) {
    const QImage shop(QStringLiteral(":/packages/uikit/assets/images/shop_1.jpg"));
    // Images under the ":/" prefix can be found only once their resources are registered, so this
    // precedes the image checks that follow.
    uikit::initUikitResources();
    ASSERT_FALSE(QImage(QStringLiteral(":/packages/uikit/assets/images/shop_1.jpg")).isNull()) << "the asset exists";
    ASSERT_FALSE(ReportPdfFrame::appLogo().isNull()) << "velquin.png exists";
    const QImage fallback(QStringLiteral(":/packages/uikit/assets/images/shop_1.jpg"));

    QTemporaryDir dir;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The file is named logo-1.jpg while the business below holds just "logo-1", so the case
    // passes only if the loader finds the file from a name without its extension.
    ASSERT_TRUE(red.save(dir.filePath("logo-1.jpg")));
    struct Case {
        const char* name;
        QString image;
        bool ownLogo;
    };
    for (const Case& c : {Case{"no image name", QString(), false}, Case{"a file that is missing", "logo-gone", false},
                          Case{"a file that is there", "logo-1", true}}) {
        ReportPdfContext context;
        context.business.image = c.image;
        context.attachmentsDirectory = dir.path();
        const QImage logo = ReportPdfFrame(context).loadBusinessLogo();
        ASSERT_FALSE(logo.isNull()) << c.name;
        // Sizes are compared first, so the 8 x 8 red logo differs from the shop picture without a
        // look at its pixels, which JPEG may have altered slightly. The fallback is converted to
        // the logo's format because QImage treats images of different formats as unequal even when
        // they look alike.
        EXPECT_EQ(logo.size() == fallback.size() && logo == fallback.convertToFormat(logo.format()), !c.ownLogo) << c.name;
    }

    // The export of a business whose logo file is missing still gives its document.
    ReportPdfContext context;
    context.business.image = QStringLiteral("logo-gone");
    context.attachmentsDirectory = dir.path();
    context.title = QStringLiteral("Expense Category Report");
    // With no rows and a total of 0 the report must still lay out as a full page, not as an empty
    // document.
    const auto document = printing::layout::paginate(ExpenseCategoryReportPdf(context, {}, 0).build());
    EXPECT_EQ(document.pages.size(), 1u) << "header, title, the table's header row and the footer on page 1 of 1";
    EXPECT_FALSE(printing::layout::writePdf(document).isEmpty());
}

TEST(ReportPdfTest, DateTextsFollowTheContextAndALongReportFlowsOverPages) {
    // Comes before any call of local(), so that the dates below are made and formatted in one
    // known zone.
    pinTimeZone();
    ReportPdfContext context;
    context.periodStart = local(2026, 3, 1);
    // The period's end is the last millisecond of its day, yet its text names just the day.
    context.periodEnd = local(2026, 3, 14, 23, 59, 59, 999);
    context.headerDate = local(2026, 3, 20, 10, 0);  // exported a week after the period
    context.language = uikit::Language::english;
    const ReportPdfFrame frame(context);
    const ReportPdfDateTexts texts = frame.reportPdfDateTexts();
    EXPECT_EQ(texts.periodStart, uikit::formatDateByType(uikit::localeOf(uikit::Language::english), local(2026, 3, 1)));
    EXPECT_NE(texts.headerDate, texts.periodEnd) << "the header date is the export's time, not the period's end";
    EXPECT_EQ(frame.periodLine(), texts.periodStart + " - " + texts.periodEnd);
    ReportPdfContext noBounds;
    // A context without period bounds gives empty texts, not a formatted invalid date.
    EXPECT_EQ(ReportPdfFrame(noBounds).reportPdfDateTexts().periodStart, QString());

    QList<ExpenseCategoryRow> rows;
    // The amounts run from 0 to 59, so their sum is 59 * 60 / 2 = 1770, the total passed to the
    // report below. Changing the row count means changing that total too.
    for (int i = 0; i < 60; ++i) rows.append({QStringLiteral("খরচ %1").arg(i), double(i)});
    context.language = uikit::Language::bengali;
    const auto document = printing::layout::paginate(ExpenseCategoryReportPdf(context, rows, 1770).build());
    EXPECT_GE(document.pages.size(), 2u);
}

// ---- the reports list ----

namespace {

// Fixture for the reports list. It seeds a user whose role, staff, carries the permissions, two
// groups and five menus, of which three are both readable and children of m-reports. Tests open
// the page over this database and read its tiles, or check which routes were asked for.
class ReportListTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& client = *database.client;
        // Links u-1 to the role staff in this business. The permissions below belong to the role,
        // so the user reaches them through this row.
        testing_support::seedRows(client, database::UserBusinessTableData({.id = QStringLiteral("ub1"),
                                                                           .businessId = kBusiness,
                                                                           .userId = QStringLiteral("u-1"),
                                                                           .roleId = QStringLiteral("staff")}));
        group("g-a", "Transaction Reports", "transaction_reports", 1);
        group("g-b", "Expense Reports", "expense_reports", 2);
        // The serials are chosen to disagree with the groups' own: g-a has serial 1 but its lowest
        // listed menu has 10, while g-b has serial 2 and a menu with 5. Ordering by menu serial
        // therefore puts g-b first.
        menu("m-sales", "Sales Report", "sales_report", "sale_and_purchase_report", "g-a", 10);
        menu("m-unknown", "Odd Report", "odd_report", {}, "g-a", 11);
        menu("m-expense", "Expense Category", "expense_category_report", "expense_category_report", "g-b", 5);
        menu("m-vat", "VAT", "total_vat_report", "total_vat_report", "g-b", 6);
        // Readable, but under another parent, so it must not be listed. Its serial 1 in g-a would
        // also pull that group to the front if it were counted.
        menu("m-other", "Dashboard", "dashboard", "dashboard", "g-a", 1, "m-elsewhere");
        perm("p1", "m-sales", true);
        perm("p2", "m-unknown", true);
        perm("p3", "m-expense", true);
        // The one menu under m-reports that starts unreadable; a test later turns this row
        // readable.
        perm("p4", "m-vat", false);
        perm("p5", "m-other", true);
    }
    void group(const QString& id, const QString& name, const QString& key, int serial) {
        testing_support::seedRows(*database.client,
                                  database::MenuGroupTableData({.id = id, .name = name, .key = key, .serialNo = serial}));
    }
    // Adds a menu under m-reports, the parent that open() asks for, unless another is given. An
    // empty route is stored as null, which makes a menu that has a tile but opens nothing.
    void menu(const QString& id, const QString& name, const QString& key, const QString& route, const QString& group,
              int serial, const QString& parent = QStringLiteral("m-reports")) {
        testing_support::seedRows(
            *database.client,
            database::MenuTableData({.id = id,
                                     .name = name,
                                     .key = key,
                                     .isMenu = true,
                                     .route = route.isEmpty() ? std::nullopt : std::optional(route),
                                     .isParent = false,
                                     .parentId = parent,
                                     .groupId = group,
                                     .serialNo = serial}));
    }
    // Grants or denies reading of one menu to the role staff. The other rights stay off, so the
    // tiles depend on the read flag alone.
    void perm(const QString& id, const QString& menu, bool read) {
        testing_support::seedRows(*database.client, database::MenuPermissionTableData({.id = id,
                                                                                       .name = QStringLiteral("perm"),
                                                                                       .isRead = read,
                                                                                       .isWrite = false,
                                                                                       .isDelete = false,
                                                                                       .isPrint = false,
                                                                                       .roleId = QStringLiteral("staff"),
                                                                                       .menuId = menu}));
    }
    // Opens the page for u-1 at the given width, which decides the number of columns. The
    // repository is kept in the fixture, not in this function, so that it outlives the page a test
    // holds. Each call replaces it, so a page from an earlier call should be gone by then. Opened
    // tiles are noted as "route:key".
    std::unique_ptr<ReportListPage> open(int width = 1366) {
        menus = std::make_unique<core::MenuRepository>(*database.client);
        auto page = std::make_unique<ReportListPage>(
            std::make_unique<ReportListCubit>(*menus, core::MenuViewer{QStringLiteral("u-1"), kBusiness},
                                              QStringLiteral("m-reports")),
            [this](const QString& route, const QString& key) { opened << route + ":" + key; });
        page->resize(width, 700);
        page->show();
        return page;
    }
    // The keys in the order the page gives its tiles, so comparing the list checks the sorting as
    // well as the selection.
    static QStringList keys(const ReportListPage& page) {
        QStringList out;
        for (ReportMenuTile* t : page.tiles()) out << t->item().key;
        return out;
    }

    // Declared before the repository built on its client: members are destroyed in reverse order,
    // so the repository goes first.
    testing_support::TempAppDatabase database;
    std::unique_ptr<core::MenuRepository> menus;
    QStringList opened;
};

}  // namespace

TEST_F(ReportListTest, ShowsThePermittedTilesByGroupAndAPermissionTurningReadableShowsItsTile) {
    auto page = open();
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().status == ReportListStatus::initial; }));
    // The group of the lowest menu serial comes first, whatever its own serial.
    EXPECT_EQ(page->groupTitles(), (QStringList{"Expense Reports", "Transaction Reports"}));
    EXPECT_EQ(keys(*page), (QStringList{"expense_category_report", "sales_report", "odd_report"}));
    EXPECT_EQ(page->columns(), 2);

    // Changes the table behind the page's back; the test never asks for a reload, so the page has
    // to notice the change by itself. The new tile has serial 6 and so belongs between 5 and 10,
    // not at the end.
    database.sql("UPDATE menu_permissions SET is_read = 1 WHERE id = 'p4'");
    ASSERT_TRUE(waitUntil([&] { return keys(*page).size() == 4; }));
    EXPECT_EQ(keys(*page), (QStringList{"expense_category_report", "total_vat_report", "sales_report", "odd_report"}));
}

TEST_F(ReportListTest, TilesShowTheirLabelAndPictureAndOpenTheirRoute) {
    auto page = open(800);
    ASSERT_TRUE(waitUntil([&] { return keys(*page).size() == 3; }));
    EXPECT_EQ(page->columns(), 1);
    const QList<ReportMenuTile*> tiles = page->tiles();
    EXPECT_EQ(tiles[0]->label(), "Expense Category Report");
    EXPECT_TRUE(tiles[0]->showsKeyImage());
    EXPECT_EQ(tiles[2]->label(), "Odd Report") << "a key without a label shows the menu's name";
    EXPECT_FALSE(tiles[2]->showsKeyImage()) << "a key without a picture shows the list icon";
    // The tile pointers were taken before the switch, so this checks that existing tiles follow
    // the language without the page being opened again.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(tiles[0]->label(), QString::fromUtf8("খরচের ক্যাটেগরির প্রতিবেদন"));
    // The current language is shared by the whole process, so it is put back for the tests that
    // run after this one.
    uikit::setCurrentLanguage(uikit::Language::english);

    QTest::mouseClick(tiles[1], Qt::LeftButton);
    QTest::mouseClick(tiles[2], Qt::LeftButton);  // no route: nothing
    // The route and the key differ for this tile, which shows that both are handed over and in
    // which order. A single entry also proves that the tile without a route called nothing.
    EXPECT_EQ(opened, QStringList{"sale_and_purchase_report:sales_report"});
}

TEST(ReportPicturesTest, EveryKeyOfTheLabelTableHasItsPicture) {
    uikit::initUikitResources();
    // The keys are written out by hand, so a key added to the labels is covered only once it is
    // added here too.
    for (const char* key :
         {"sales_report", "purchase_report", "profit_loss", "reuse_product_history", "sale_details_report",
          "cash_flow_report", "day_book_report", "mobile_banking", "total_discount_report", "total_vat_report",
          "party_statement_details", "daily_transaction_report", "user_wise_transaction_report",
          "brand_wise_low_stock_report", "brand_wise_stock_report", "cash_bank_ledger", "cash_bank_accounts",
          "stock_summary", "stock_adjustment", "item_details", "item_wise_profit_loss_report", "item_by_party_report",
          "item_wise_sales_report", "item_wise_purchase_report", "party_statement", "all_parties_report",
          "party_by_item_report", "sale_purchase_by_party", "expense_report", "cash_counter", "cash_register_report",
          "expense_category_report", "invoice_wise_profit_loss"}) {
        const QString path = uikit::assetPath(ReportMenuTile::imagePathOf(QString::fromLatin1(key)));
        // QImage is null both for a missing file and for one it cannot decode, so this covers
        // either case.
        EXPECT_FALSE(QImage(path).isNull()) << key;
    }
}

// ---- the routes ----

TEST(ReportRoutesTest, TheListNeedsItsMenuIdAndOnlyTheBuiltReportsLeaveCoresPage) {
    const core::RouteTable table = testing_support::declaredRoutes();
    EXPECT_EQ(core::findRoute(table, u"/reports")->area, "report_screens");
    EXPECT_EQ(core::findRoute(table, u"/expense_category_report")->area, "report_screens");
    EXPECT_EQ(core::findRoute(table, u"/book_report")->area, "report_screens");
    EXPECT_EQ(core::findRoute(table, u"/user_wise_transaction_report")->area, "report_screens");
    EXPECT_EQ(core::findRoute(table, u"/expense_report")->area, "report_screens");
    EXPECT_EQ(core::findRoute(table, u"/cash_register_report")->area, "report_screens");
    QMap<QString, std::any> withId;
    withId.insert(QStringLiteral("id"), QStringLiteral("m-reports"));
    const auto parsed = routes::reportList.parse(core::RouteExtras::map(withId), {});
    // Parsing gives either the arguments or an error page. The assertion has to come first,
    // because std::get throws when the variant holds the other type.
    ASSERT_TRUE(std::holds_alternative<reports::ReportListArgs>(parsed));
    EXPECT_EQ(std::get<reports::ReportListArgs>(parsed).parentMenuId, "m-reports");
    EXPECT_TRUE(std::holds_alternative<core::ErrorSpec>(routes::reportList.parse(core::RouteExtras::map({}), {})));
}

TEST(ReportSeedTest, EverySeededReportOpensAKnownRouteWithItsLabelAndPicture) {
    uikit::initUikitResources();
    const core::RouteTable table = testing_support::declaredRoutes();
    // Without this, an empty seed list would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(standin::seededReportMenus().empty());
    for (const standin::SeededMenu& menu : standin::seededReportMenus()) {
        const QString key = QString::fromLatin1(menu.key);
        // Stops before the null route of an incomplete entry is used for the lookup.
        ASSERT_TRUE(menu.route) << menu.key;
        EXPECT_TRUE(core::findRoute(table, QString::fromLatin1(menu.route))) << menu.key;
        // The "?" is handed in as the text for a key without a label, so getting it back means
        // that the label is missing.
        EXPECT_NE(uikit::contentKeyLabel(key, QStringLiteral("?")), QStringLiteral("?")) << menu.key;
        EXPECT_FALSE(QImage(uikit::assetPath(ReportMenuTile::imagePathOf(key))).isNull()) << menu.key;
    }
}

// A report whose rows can be many shows them in pages read beside the window, and the keyboard
// walks them as it walks a short table.
TEST_F(ExpenseCategoryScreenTest, AReportTableOverAPagedQueryHoldsOnlyThePagesItShows) {
    // Each expense is one millisecond later than the one before, so ordering by date follows i.
    // With the three from the fixture the table has 603 rows.
    for (int i = 0; i < 600; ++i) expense(QStringLiteral("e-many-%1").arg(i), i, ms(local(2026, 3, 5)) + i);
    // The first statement counts the rows and the second reads them, with the same bound business
    // for both. Ordering by id after date settles ties, so that a row cannot move from one page to
    // another between reads.
    const database::engine::PagedQuery query = reports->pagedRows(
        {QStringLiteral("SELECT COUNT(*) FROM expenses WHERE business_id = ?"),
         QStringLiteral("SELECT id, amount FROM expenses WHERE business_id = ? ORDER BY date, id"), {kBusiness}});
    ReportDataTable table({expense_category_texts::sn, expense_category_texts::expense}, {1, 5});
    // The table is the model's parent and deletes it, so the model needs no owner of its own here.
    auto* model = new uikit::WindowedListModel(
        QStringList{"SN", "Expense"},
        [](const uikit::WindowedListModel::Row& row, int index, int column) {
            // The first column is the row's position counted from 1. The second takes value 1 of
            // the row, which is the amount because the query selects id and then amount.
            return uikit::TableCell{column == 0 ? QString::number(index + 1) : row.values.value(1).toString()};
        },
        &table);
    model->setFeed(query.feed<uikit::WindowedListModel::Feed>([](const database::engine::QueryResult& page) {
        // The first selected column becomes the row's key, so the query has to keep the unique id
        // in front.
        return uikit::WindowedListModel::keyedByFirstValue(page.rows);
    }));
    table.setWindowedModel(model);
    table.resize(900, 600);
    table.show();
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 603 && !model->isReading(); }));
    EXPECT_LE(model->pagesRead(), 2) << "only the pages on screen are read";
    table.view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return table.navigation().highlighted() == 0; }));
    // End jumps to index 602, the last of 603 rows, whose page has not been read yet. The
    // highlight must move at once and not wait for the data.
    QTest::keyClick(table.view(), Qt::Key_End);
    EXPECT_EQ(table.navigation().highlighted(), 602);
    ASSERT_TRUE(waitUntil([&] { return !model->index(602, 1).data().toString().isEmpty(); }))
        << "the last page is read when the highlight reaches it";
    QTest::keyClick(table.view(), Qt::Key_Down);
    EXPECT_EQ(table.navigation().highlighted(), 602);
}

TEST(ReportPdfTest, TheStandardAndCompactPiecesTakeTheirSizes) {
    ReportPdfContext context;
    context.business.businessName = QStringLiteral("করিম স্টোর");
    const ReportPdfFrame frame(context);
    const QImage logo = frame.loadBusinessLogo();
    // Lays a piece out alone at the width of the report's content, with loose constraints, so the
    // result is the height the piece itself asks for.
    const auto heightOf = [](const BoxPtr& box) {
        return box->layout(printing::layout::BoxConstraints::loose(kReportPdfContentWidth)).size.height();
    };
    EXPECT_GT(heightOf(frame.reportPdfStandardHeader(logo, "x")), heightOf(frame.reportPdfBusinessHeader(logo, "x")));
    EXPECT_GE(heightOf(frame.reportPdfStandardHeader(logo, "x")), 50) << "a 50 pt logo";
    EXPECT_DOUBLE_EQ(heightOf(ReportPdfFrame::reportPdfStandardFooter(1, 1)), 50)
        << "\"Powered By\" beside the 50 pt logo, on one line";
    EXPECT_LT(heightOf(ReportPdfFrame::reportPdfFooter(ReportPdfFrame::appLogo(), 1, 1)), 50);
    // A header cell and a body cell share one row here, and the row still has to come out at
    // exactly 30.
    EXPECT_DOUBLE_EQ(heightOf(ReportPdfFrame::reportPdfTableRow({40, 300}, {ReportPdfFrame::reportPdfHeaderCell("SN"),
                                                                           ReportPdfFrame::reportPdfBodyCell("x")})),
                     30);
    const auto three = ReportPdfFrame::reportPdfThreeLineTitle("a", "b", "c");
    EXPECT_GT(heightOf(three), heightOf(ReportPdfFrame::reportPdfStandardTitle("a", "b")));
    EXPECT_GT(heightOf(frame.reportPdfSignatureBlock()), 10);
}

// A report at a date: a tap on the date box opens the date picker up to today; a picked day
// becomes the end of that day, shown and loaded; a cancelled picker changes nothing.
TEST(ReportPeriodControlTest, AReportAtADatePicksTheEndOfTheDay) {
    pinTimeZone();
    // The clock is fixed before the control is made, because both the date it first shows and the
    // last day its picker allows come from now.
    fixNow(local(2026, 3, 14, 15, 30));
    QWidget window;
    window.resize(1024, 700);
    std::vector<uikit::DateRange> loads;
    auto* control = new ReportPeriodControl(ReportPeriodKind::atDate,
                                            [&](const uikit::DateRange& period) { loads.push_back(period); }, &window);
    window.show();
    ASSERT_NE(control->dateBox(), nullptr);
    // A report at a date has no preset periods, so the control offers a date box in place of the
    // filter.
    EXPECT_EQ(control->scopeFilter(), nullptr);
    // Searches all labels inside the box for the formatted day, so the check does not depend on
    // how the box is laid out.
    const auto boxShows = [&](const QDateTime& day) {
        const QString text = uikit::formatDateByType(uikit::currentLocale(), day);
        for (QLabel* label : control->dateBox()->findChildren<QLabel*>())
            if (label->text() == text) return true;
        return false;
    };
    EXPECT_TRUE(boxShows(local(2026, 3, 14))) << "the box shows now's date";

    // Cancel comes first and OK second, with the same day picked both times. If cancelling also
    // loaded, there would be two loads afterwards instead of one.
    for (const bool confirm : {false, true}) {
        QTest::mouseClick(control->dateBox(), Qt::LeftButton);
        QCalendarWidget* calendar = nullptr;
        // The condition also stores the calendar it finds, so the pointer is ready for use once
        // the wait succeeds.
        ASSERT_TRUE(waitUntil([&] { return (calendar = window.findChild<QCalendarWidget*>("dateCalendar")) != nullptr; }));
        EXPECT_EQ(calendar->maximumDate(), QDate(2026, 3, 14)) << "nothing after today";
        calendar->setSelectedDate(QDate(2026, 2, 20));
        QPushButton* button = nullptr;
        // The button is not inside the calendar, so the search climbs from parent to parent until
        // one of them contains it.
        for (QWidget* up = calendar; up && !button; up = up->parentWidget())
            button = up->findChild<QPushButton*>(confirm ? "calendarOk" : "calendarCancel");
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The closed picker must be gone before the next round, which would otherwise find the old
        // calendar by its name.
        ASSERT_TRUE(waitUntil([&] { return window.findChild<QCalendarWidget*>("dateCalendar") == nullptr; }));
    }
    ASSERT_EQ(loads.size(), 1u) << "the cancelled picker loads nothing";
    EXPECT_EQ(loads[0], reportAtDate(local(2026, 2, 20)));
    EXPECT_EQ(loads[0].to, local(2026, 2, 20, 23, 59, 59, 999));
    EXPECT_TRUE(boxShows(local(2026, 2, 20)));
    // Gives up the fixed time, so that tests running later in the same process do not inherit it.
    uikit::setKitClock({});
}
