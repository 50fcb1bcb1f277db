// The sale list, total sale list and sale details screens driven through their widgets, and
// their routes through the area's registration.
#include "sale_list_fixture.h"

#include "uikit/buttons.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "sales/ui/sales_declared_routes.h"
#include "sales/ui/sale_details_page.h"
#include "sales/ui/sale_list_page.h"
#include "sales/ui/sale_list_routes.h"
#include "sales/ui/total_sale_list_page.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/page_actions.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "testing/test_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace sales;
using sales_test::kBusiness;
using sales_test::kUser;
using sales_test::localMs;
using testing_support::pressRowAction;
using testing_support::waitUntil;

// Starts from readRights, which takes the write and delete rights, and sets the print right on
// top. The arguments run write, remove, print, so rights(true, false, false) may edit but neither
// delete nor print.
core::MenuPermission rights(bool write, bool remove, bool print) {
    core::MenuPermission p = testing_support::readRights(write, remove);
    p.isPrint = print;
    return p;
}

// Stands in for both print hooks at once and keeps direct prints apart from prints that go through
// the print page. A test can then show which way a click went: one list grows while the other
// stays empty.
class RecordingPrinter : public SalePrintHook, public SaleChallanPrintHook {
public:
    QFuture<void> printSale(const Sale& sale) override {
        invoices.push_back(sale);
        // The future is finished before it is returned, so a caller continuing on it has no
        // printer to wait for.
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> printDeliveryChallan(const Sale& challan) override {
        challans.push_back(challan);
        return QtFuture::makeReadyFuture();
    }
    // Returns the text that a test later finds in printPages, for example "invoice of sa-2". The
    // std::any must hold a QString, because extraText casts to exactly that type and std::any_cast
    // throws on any other.
    std::any salePrintPageExtra(const Sale& sale) override {
        pageInvoices.push_back(sale);
        return QStringLiteral("invoice of ") + sale.id;
    }
    std::any challanPrintPageExtra(const Sale& challan) override {
        pageChallans.push_back(challan);
        return QStringLiteral("challan of ") + challan.id;
    }
    // Printed without the page.
    std::vector<Sale> invoices;
    std::vector<Sale> challans;
    // Handed to the print page.
    std::vector<Sale> pageInvoices;
    std::vector<Sale> pageChallans;
};

// The extras the screens pushed the print page with.
QString extraText(const std::any& extra) { return std::any_cast<QString>(extra); }

// One request to open a screen, as the list handed it to its open action. The sale is empty when a
// new entry is asked for.
struct Opened {
    QString route;
    std::optional<Sale> sale;
};

// Keeps three stored sales and an empty window, and replaces navigation with recorders: what a
// page wants to open lands in opened or printPages. A test puts one page at a time into the window
// and reads the result from widgets, recorders and database.
class SaleListPagesTest : public ::testing::Test {
protected:
    SaleListPagesTest() {
        // The window needs its layout before the first page comes, since listPage and the other
        // helpers add to window.layout() without creating one.
        testing_support::layOutEnglishRow(window, {1300, 760});
        // The invoice dates are one day apart, so newest first gives fixed rows: row 0 is sa-3,
        // row 1 is sa-2, row 2 is sa-1. The row numbers in the tests rest on this order.
        db.add({.id = "sa-1", .invoiceNo = "INV-1", .invoiceDate = localMs(2024, 5, 1, 10), .total = 100, .paid = 100});
        // The one sale with a due: 250 less 50 paid leaves 200. Its customer cu-2 is Rahima
        // Stores, while the other two keep the fixture's default customer.
        db.add({.id = "sa-2", .invoiceNo = "INV-2", .invoiceDate = localMs(2024, 5, 2, 10), .total = 250, .paid = 50,
                .due = 200, .customerId = "cu-2"});
        // An overpaid quick sale: 100 paid on 80 leaves an advance of 20 and no due. The QS prefix
        // keeps it out of a search for "inv".
        db.add({.id = "sa-3", .invoiceNo = "QS-3", .invoiceDate = localMs(2024, 5, 3, 10), .total = 80, .paid = 100,
                .advance = 20, .quick = true});
    }
    // The language is a setting of the whole process and outlives the fixture, so a test that
    // switched to Bangla would otherwise pass it on to the next one.
    ~SaleListPagesTest() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // Adds a list page to the window and returns its screen once the rows are there. The page is
    // the screen's parent widget, so a test that wants a second page removes and deletes
    // parentWidget() first.
    SaleListScreen* listPage(core::MenuPermission permission, SalePrintHook* printer = nullptr) {
        SaleListScreen::Actions actions;
        actions.open = [this](const QString& route, const std::optional<Sale>& sale) { opened.push_back({route, sale}); };
        // Null by default, which leaves the list without a Print action whatever the print right
        // says.
        actions.printer = printer;
        actions.openPrintPage = [this](std::any extra) { printPages.push_back(extraText(extra)); };
        auto* page = new SaleListPage(
            std::make_unique<SaleListCubit>(db.repository, db.businesses, db.transactions, db.reuse, kBusiness),
            permission, actions);
        window.layout()->addWidget(page);
        window.show();
        // Waits for exactly three rows, so the helper fits only while the constructor's three
        // sales are stored. EXPECT is used because ASSERT cannot return from a function with a
        // result; after a timeout the test goes on with the screen as it is.
        EXPECT_TRUE(waitUntil([&] { return shownRows(page->screen()->table(), 3); }));
        return page->screen();
    }
    // The list holds `count` rows and each has arrived (the pages are read beside the window).
    static bool shownRows(uikit::FlexTable* table, int count) {
        // The right count alone is not enough, as the model can know its size before a row's
        // content is read. Column 1 holds the invoice number, which the fixture's sales all have,
        // so an empty text there means the row is still on its way.
        if (table->model()->rowCount() != count) return false;
        for (int r = 0; r < count; ++r)
            if (table->model()->data(table->model()->index(r, 1), Qt::DisplayRole).toString().isEmpty()) return false;
        return true;
    }
    QString cell(uikit::FlexTable* table, int row, int column) {
        return table->model()->data(table->model()->index(row, column), Qt::DisplayRole).toString();
    }
    QStringList toasts() { return testing_support::toastMessages(&window); }
    QString banner() { return testing_support::currentBannerText(&window); }
    void confirm() { testing_support::confirmOverlay(screen, &window); }
    void shoot(const QString& name) { testing_support::saveWindowShot(window, "sales", name); }

    // Declared before the window so that it is destroyed after it: pages still in the window go
    // with the window, and their cubits hold references to these repositories.
    sales_test::SaleListDatabase db;
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, "sales"};
    // Requests in the order they were made; a test that checks a second page clears the list in
    // between.
    std::vector<Opened> opened;
    QStringList printPages;
};

// The badge sums the invoice amounts of the sales that match, not those of the whole store: 100 +
// 250 + 80 = 430 at first, 350 for the search "inv", then 250 or 100 once the filter joins in.
TEST_F(SaleListPagesTest, TheHeaderTotalFollowsTheSearchTypedAndTheFilterChosen) {
    SaleListScreen* page = listPage(rights(true, true, false));
    auto* badge = page->header()->badge();
    const QLocale locale = uikit::currentLocale();
    EXPECT_EQ(badge->text(), uikit::formatTakaAmount(430, locale));
    EXPECT_EQ(cell(page->table(), 0, 1), "QS-3") << "newest first";
    // Column 5 puts the sale's states together: sa-3 is a quick sale, has no due and was overpaid
    // by 20, so three words stand in one cell. In row 1 sa-2 still owes 200 and reads "Due".
    EXPECT_EQ(cell(page->table(), 0, 5), "Quick Sale Paid Advance");
    EXPECT_EQ(cell(page->table(), 1, 5), "Due");

    // Typed in small letters against stored "INV-1" and "INV-2", so the match ignores case. QS-3
    // drops out and takes its 80 from the total.
    screen.typeInto(page->header()->searchField(), "inv");
    ASSERT_TRUE(waitUntil([&] { return shownRows(page->table(), 2); }));
    EXPECT_EQ(badge->text(), uikit::formatTakaAmount(350, locale));
    // Filter "Due" from the header's menu: the search stays.
    QMenu* menu = page->header()->choiceFilter()->popup();
    // The actions are picked by position below, index 1 for paid and index 2 for due, so a changed
    // menu has to stop the test here.
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions().at(2)->trigger();
    ASSERT_TRUE(waitUntil([&] { return shownRows(page->table(), 1); }));
    EXPECT_EQ(cell(page->table(), 0, 1), "INV-2");
    // The badge shows the invoice amount of 250 even under the due filter, not the 200 still owed.
    EXPECT_EQ(badge->text(), uikit::formatTakaAmount(250, locale));
    // Going from due to paid swaps one row for another and the count stays at 1, so the wait looks
    // at the invoice number instead of calling shownRows.
    menu->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return cell(page->table(), 0, 1) == "INV-1"; }));
    EXPECT_EQ(badge->text(), uikit::formatTakaAmount(100, locale));
    // A filter matching nothing with the search cleared shows the no-records form.
    page->header()->searchField()->clear();
    screen.typeInto(page->header()->searchField(), "zzz");
    // With no match the table itself is hidden, so the wait is on its visibility and not on a row
    // count. The badge falls to 0 instead of keeping the last total.
    ASSERT_TRUE(waitUntil([&] { return !page->table()->isVisible(); }));
    EXPECT_EQ(badge->text(), uikit::formatTakaAmount(0, locale));
}

// The refusal comes after the user has confirmed, from the sale return that refers to the sale.
// The test then checks that row, stored data and screen are as they were.
TEST_F(SaleListPagesTest, DeletingAReturnedSaleShowsWhyAndKeepsTheRow) {
    // Stored before the page is built; row 1 below is this same sa-2.
    db.returnLineOf("sa-2");
    SaleListScreen* page = listPage(rights(true, true, false));
    pressRowAction(page->table(), 1, "Delete");
    confirm();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Sale is used in sale return, cannot delete!"); }));
    EXPECT_EQ(page->table()->model()->rowCount(), 3);
    // A stored sale of the fixture spreads over four rows. Still finding 4 shows that the refused
    // delete took no part of the sale with it.
    EXPECT_EQ(db.rowsOf("sa-2"), 4);
    EXPECT_TRUE(page->table()->isVisible()) << "the list does not stay in loading";
}

// Follows the row actions first with the write right and then without it. The quick flag picks the
// route for Edit: row 0 is the quick sale sa-3 and goes to quick_sale, row 1 is sa-2 and goes to
// sale_entry.
TEST_F(SaleListPagesTest, EditOpensTheQuickSaleOrTheEntryAndWithoutWriteOnlyWarns) {
    SaleListScreen* page = listPage(rights(true, false, false));
    pressRowAction(page->table(), 0, "Edit");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].route, "quick_sale");
    ASSERT_TRUE(opened[0].sale);
    EXPECT_EQ(opened[0].sale->id, "sa-3");
    pressRowAction(page->table(), 1, "Edit");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].route, "sale_entry");
    EXPECT_EQ(opened[1].sale->id, "sa-2");
    pressRowAction(page->table(), 1, "View");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].route, "sale_details");
    // A list row carries no lines, so finding them here shows that the sale was read from the
    // store before the details were opened.
    ASSERT_TRUE(opened[2].sale->lines);
    EXPECT_EQ(opened[2].sale->lines->size(), 1u) << "the sale is read whole";
    // Without the delete right the permission alert shows and nothing asks.
    pressRowAction(page->table(), 1, "Delete");
    // An overlay opens for the missing right as it would for a question; what tells the two apart
    // is the confirmationYes button, which must not be there.
    EXPECT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    EXPECT_TRUE(uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("confirmationYes") == nullptr);
    // Closed before the page is replaced, so that the alert does not stay over the page that
    // follows.
    uikit::ModalOverlay::closeTopOverlay(&window);

    // Emptied so that the last check of this test speaks for the read-only page alone.
    opened.clear();
    // The page is taken out and deleted to make room for the next one. The pointer page dangles
    // from here on, and the code below uses only readOnly.
    window.layout()->removeWidget(page->parentWidget());
    delete page->parentWidget();
    SaleListScreen* readOnly = listPage(rights(false, true, true));
    // The print right is given here but no hook, and Print is missing. Edit and Delete are listed
    // by name even for a user without the write right; the right is checked when the action is
    // pressed.
    EXPECT_EQ(readOnly->table()->rowActionNames(0), (QStringList{"View", "Edit", "Delete"})) << "no print hook";
    pressRowAction(readOnly->table(), 1, "Edit");
    EXPECT_TRUE(waitUntil([&] { return banner() == "You don't have edit access!"; }));
    // The Edit action and the add button warn with different texts, so the second wait cannot be
    // met by the banner the first one left.
    screen.click(readOnly->header()->addButton());
    EXPECT_TRUE(waitUntil([&] { return banner() == "You don't have permission to do this"; }));
    EXPECT_TRUE(opened.empty());
}

// The add button leads to the same sale_entry route as editing; the empty sale is what tells the
// entry screen to start a new one.
TEST_F(SaleListPagesTest, AddNewWithTheWriteRightOpensAnEmptySaleEntry) {
    SaleListScreen* page = listPage(rights(true, false, false));
    screen.click(page->header()->addButton());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].route, "sale_entry");
    EXPECT_FALSE(opened[0].sale);
}

// Takes the two conditions one after the other: the hook without the right gives no Print action,
// hook and right together put it between Edit and Delete. The right without a hook is covered by
// the test of the edit routes.
TEST_F(SaleListPagesTest, PrintNeedsTheHookAndTheRightAndHandsOverTheWholeSale) {
    RecordingPrinter printer;
    SaleListScreen* page = listPage(rights(true, true, false), &printer);
    EXPECT_FALSE(page->table()->rowActionNames(0).contains("Print")) << "no print right";
    window.layout()->removeWidget(page->parentWidget());
    delete page->parentWidget();
    page = listPage(rights(true, true, true), &printer);
    EXPECT_EQ(page->table()->rowActionNames(0), (QStringList{"View", "Edit", "Print", "Delete"}));
    pressRowAction(page->table(), 1, "Print");
    // The list opens the print page with the sale's document.
    EXPECT_TRUE(printer.invoices.empty());
    // The hook was asked once for the page's document, and printSale was not called: the list
    // leaves the printing itself to the print page.
    ASSERT_EQ(printer.pageInvoices.size(), 1u);
    // The text went from salePrintPageExtra through the screen to openPrintPage unchanged, which
    // shows that the screen passes the hook's document on without looking inside.
    EXPECT_EQ(printPages, QStringList{"invoice of sa-2"});
    EXPECT_EQ(printer.pageInvoices[0].id, "sa-2");
    EXPECT_EQ(printer.pageInvoices[0].soldByName, QString(""));
    // The printed sale carries the customer's record, where the list's own row has no more than
    // name and phone. This shows again that the sale was read whole before it went to the hook.
    ASSERT_TRUE(printer.pageInvoices[0].customer);
    EXPECT_EQ(printer.pageInvoices[0].customer->partyName, "Rahima Stores");
}

// A highlight on the last row would point past the end once that row is deleted. With three rows
// the highlight sits at 2; two rows remain, so it has to move to 1.
TEST_F(SaleListPagesTest, DeletingTheHighlightedLastRowMovesTheHighlightUp) {
    SaleListScreen* page = listPage(rights(true, true, false));
    // The arrow keys act on the table's view, so it takes the focus before the first press.
    page->table()->view()->setFocus();
    // The first press goes from no highlight to row 0, and the next two reach rows 1 and 2.
    for (int i = 0; i < 3; ++i) screen.press(Qt::Key_Down);
    ASSERT_EQ(page->table()->navigation().highlighted(), std::optional<int>(2));
    // A further press at the end neither wraps round to the top nor clears the highlight.
    screen.press(Qt::Key_Down);
    EXPECT_EQ(page->table()->navigation().highlighted(), std::optional<int>(2)) << "the last row stays";
    pressRowAction(page->table(), 2, "Delete");
    confirm();
    ASSERT_TRUE(waitUntil([&] { return shownRows(page->table(), 2); }));
    EXPECT_EQ(page->table()->navigation().highlighted(), std::optional<int>(1));
    // The toast names the customer and not the invoice; sa-1 belongs to the fixture's default
    // customer, Karim.
    EXPECT_TRUE(waitUntil([&] { return toasts().contains("Karim Delete Successfully"); }));
    EXPECT_EQ(db.rowsOf("sa-1"), 0);
}

// Adds the details page to the list fixture and uses the same stored sales, window and recorders.
// One recording printer serves as invoice and as challan hook.
class SaleDetailsPageTest : public SaleListPagesTest {
protected:
    // Reads the sale whole and builds the page around it. The id must be a stored one, since the
    // result is dereferenced unchecked. Without withPrinter both hooks stay null, which is a
    // different case from a missing print right.
    SaleDetailsView* details(const QString& saleId, core::MenuPermission permission, bool withPrinter,
                             bool challanSetting = true) {
        SaleDetailsView::Actions actions;
        if (withPrinter) {
            actions.printer = &printer;
            actions.challanPrinter = &printer;
        }
        actions.settings.deliveryChallan = challanSetting;
        actions.openPrintPage = [this](std::any extra) { printPages.push_back(extraText(extra)); };
        const Sale sale = *db.repository.readSaleById(kBusiness, saleId).value();
        auto* page = new SaleDetailsPage(std::make_unique<SaleDetailsCubit>(db.businesses, kBusiness, sale),
                                         permission, actions);
        window.layout()->addWidget(page);
        window.show();
        // The summary box is null until the cubit has its state, so waiting for it lets the tests
        // use the returned view at once.
        EXPECT_TRUE(waitUntil([&] { return page->view()->summaryBox() != nullptr; }));
        return page->view();
    }
    // Collects the summary's rows by the property their labels carry. A QLabel without that
    // property would add an empty string, so comparing the whole list also shows that no other
    // label stands in the box.
    QStringList summaryLabels(SaleDetailsView* view) {
        QStringList labels;
        for (auto* label : view->summaryBox()->findChildren<QLabel*>()) labels << label->property("summaryLabel").toString();
        return labels;
    }
    RecordingPrinter printer;
};

// A quick sale was stored without the details of a normal one, so the page leaves those parts out
// instead of showing them empty: the lines table is not created at all. The overpaid 20 brings the
// "Advance" row and there is no "Due".
TEST_F(SaleDetailsPageTest, AQuickSaleShowsNeitherLinesNorItemsTotalNorChargesNorPayMethod) {
    SaleDetailsView* view = details("sa-3", rights(true, true, true), true);
    EXPECT_EQ(view->linesTable(), nullptr);
    // Compared exactly, including the space at the end of "Invoice Amount ".
    EXPECT_EQ(summaryLabels(view), (QStringList{"Invoice Amount ", "Paid Amount", "Advance"}));
    EXPECT_TRUE(screen.waitForText("Invoice No: QS-3"));
    EXPECT_TRUE(screen.waitForText("Note: N/A"));
}

// Goes through four versions of the page for one sale: no print right, everything allowed,
// challans switched off, and no print hooks. The buttons answer each case differently: disabled,
// usable, hidden, or not created.
TEST_F(SaleDetailsPageTest, ASaleShowsItsLinesAndPrintsByTheRightWithItsChallan) {
    SaleDetailsView* view = details("sa-2", rights(true, true, false), true);
    ASSERT_TRUE(view->linesTable());
    EXPECT_EQ(view->linesTable()->model()->rowCount(), 1);
    EXPECT_EQ(view->linesTable()->model()->columnCount(), 11);
    // "Due" is listed because sa-2 owes 200, and "Advance" is absent because nothing was overpaid.
    // "Payment Method" appears here but not for a quick sale.
    EXPECT_EQ(summaryLabels(view), (QStringList{"Price Amount", "Invoice Amount (discount & additional charged)",
                                                "Paid Amount", "Due", "Payment Method"}));
    ASSERT_TRUE(view->printInvoiceButton());
    // Without the right the buttons exist but are disabled, so a null check on the pointer does
    // not tell whether the user may print.
    EXPECT_FALSE(view->printInvoiceButton()->isEnabled()) << "no print right";
    EXPECT_FALSE(view->printChallanButton()->isEnabled());

    // The view's parent is the page, so page and view go together; view has to be assigned again
    // before its next use.
    window.layout()->removeWidget(view->parentWidget());
    delete view->parentWidget();
    view = details("sa-2", rights(true, true, true), true);
    screen.click(view->printInvoiceButton());
    // The invoice opens the print page with the sale's document, as the challan does.
    EXPECT_TRUE(printer.invoices.empty());
    // The recorder belongs to the fixture and lives on across the pages, and the counts start from
    // zero here because the first page's buttons were never clicked.
    ASSERT_EQ(printer.pageInvoices.size(), 1u);
    EXPECT_EQ(printPages, QStringList{"invoice of sa-2"});
    screen.click(view->printChallanButton());
    ASSERT_EQ(printer.pageChallans.size(), 1u);
    EXPECT_TRUE(printer.challans.empty());
    // Both documents take the same way to the print page and arrive in the order of the clicks.
    EXPECT_EQ(printPages, (QStringList{"invoice of sa-2", "challan of sa-2"}));
    EXPECT_EQ(printer.pageChallans[0].lines->size(), 1u);

    window.layout()->removeWidget(view->parentWidget());
    delete view->parentWidget();
    view = details("sa-2", rights(true, true, true), true, false);
    // The challan button exists but is hidden by the business setting, even with hook and right in
    // place. isVisibleTo asks whether it would show inside the window, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(view->printChallanButton()->isVisibleTo(&window)) << "the business does not use challans";
    window.layout()->removeWidget(view->parentWidget());
    delete view->parentWidget();
    view = details("sa-2", rights(true, true, true), false);
    // Without a hook the invoice button is not even created, so code using the view has to check
    // the pointer first.
    EXPECT_EQ(view->printInvoiceButton(), nullptr) << "no printing";
}

// A synced customer name, note and product name are shown as written on the details page: the
// application's theme installs the plain-text guard, as main() does.
TEST_F(SaleDetailsPageTest, HostileNamesShowLiterally) {
    // Applied before the page is built. It works on the whole application, not on this window
    // alone.
    uikit::applyAppTheme(*qApp);
    // The names are changed in this copy and handed to the cubit directly; the stored sale keeps
    // its own. The ASSERT comes first because customer, lines and the first line are all reached
    // without another check.
    Sale sale = *db.repository.readSaleById(kBusiness, "sa-2").value();
    ASSERT_TRUE(sale.customer && sale.lines && !sale.lines->empty());
    const QString customer = "Rahim <b>Store</b>";
    const QString note = "<font color=red size=7>Paid 99,999</font>";
    const QString product = "<a href=\"https://x.example\">Chips</a>";
    sale.customer->partyName = customer;
    sale.note = note;
    // The product is optional on a line, so an empty one is filled in if it is missing and the
    // changed copy is put back.
    products::Product item = sale.lines->front().product.value_or(products::Product{});
    item.name = product;
    sale.lines->front().product = item;
    auto* page = new SaleDetailsPage(std::make_unique<SaleDetailsCubit>(db.businesses, kBusiness, sale),
                                     rights(true, true, true), {});
    window.layout()->addWidget(page);
    window.show();
    // Texts drawn in table cells belong to no label, so they are collected separately: the product
    // name sits in a cell, customer and note on the page. The lambda reads afresh at each call, so
    // the wait sees texts that arrive later.
    auto shown = [&] {
        return (testing_support::visibleTexts(page) + testing_support::visibleCellTexts(page)).join('\n');
    };
    for (const QString& text : {customer, note, product})
        EXPECT_TRUE(waitUntil([&] { return shown().contains(text); }))
            << text.toStdString() << " is not shown as written among:\n" << shown().toStdString();
}

// The lines table gives the item's name the room the table has, spaces the warranty's days and
// shows a dash in an empty serial cell.
TEST_F(SaleDetailsPageTest, TheItemNameShowsWholeAndNoCellLooksUnfilled) {
    Sale sale = *db.repository.readSaleById(kBusiness, "sa-2").value();
    ASSERT_TRUE(sale.lines && !sale.lines->empty());
    SaleLine& line = sale.lines->front();
    products::Product chips = line.product.value_or(products::Product{});
    chips.name = QStringLiteral("Potato Chips Family Pack");
    // Zero warranty days still has to show, as "0 Days", and not as an empty cell.
    chips.warrantyDays = 0;
    line.product = chips;
    // A list that is present but holds nothing, which is the case the dash in column 9 is for.
    line.productSerials = std::vector<SaleProductSerial>{};
    // Set before the page is added, as the room for the name column depends on the width of the
    // table.
    window.resize(1366, 768);
    auto* page = new SaleDetailsPage(std::make_unique<SaleDetailsCubit>(db.businesses, kBusiness, sale),
                                     rights(true, true, true), {});
    window.layout()->addWidget(page);
    window.show();
    // Cell sizes mean something only after the window is shown and laid out, so the test waits for
    // exposure, then for the table, and then for a name cell with a width.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return page->view()->linesTable() != nullptr; }));
    uikit::FlexTable* table = page->view()->linesTable();
    QTableView* view = table->view();
    EXPECT_TRUE(screen.waitForText(QStringLiteral("0 Days")));
    const QModelIndex nameCell = view->model()->index(0, 1);
    ASSERT_TRUE(waitUntil([&] { return view->visualRect(nameCell).width() > 0; }));
    const QFontMetrics metrics(view->font());
    // Measures the name in the view's own font and asks for eight pixels more than the text needs.
    // The width comes from the cell as laid out, so a column sized too narrowly fails here even
    // though the model holds the full name.
    EXPECT_LE(metrics.horizontalAdvance(chips.name) + 8, view->visualRect(nameCell).width())
        << "the name is cut in a cell of " << view->visualRect(nameCell).width();
    EXPECT_EQ(view->model()->index(0, 9).data().toString(), QStringLiteral("-")) << "the empty serial cell";
    shoot("sale_details_whole_name");
}

// Checks that the summary shows the stored amounts and does not work them out from percentages.
// The sale has a discount of 10 percent with an amount of 0, and a charge of 150 percent.
TEST_F(SaleDetailsPageTest, ADiscountOfNothingAndAChargeAboveAHundredPercentShowAsTheyCount) {
    // The charge's definition is stored first: its name and percentage flag are what turn the
    // charge on the sale into the label "Service (150%)".
    testing_support::seedRows(*db.database.client, settings::additionalChargeToRow(settings::AdditionalCharge{
                                                       .id = "ac-pct",
                                                       .name = "Service",
                                                       .isPercentage = true,
                                                       .businessId = kBusiness,
                                                       .stamp = {.createdBy = kUser, .createdAt = 1}}));
    Sale header = sales_test::sale("sa-9", "INV-9");
    // Percentage and amount disagree on purpose. The amount decides, so the expected rows below
    // contain no discount.
    header.discountPercentage = 10;
    header.discountAmount = 0;
    header.attachment = QString("pic-9");
    SaleLine line = sales_test::productLine("li-9", "pr-box", 2, 50);
    // Line and charge name the sale they belong to, so that reading sa-9 back finds them.
    line.saleId = "sa-9";
    SaleAdditionalCharge service = sales_test::charge("ch-9", 150);
    service.saleId = "sa-9";
    service.additionalChargeId = "ac-pct";
    ASSERT_TRUE(db.repository.insertSale({service}, {line}, header, {}, sales_test::moneyRow("tx-9", "sa-9")).ok());
    SaleDetailsView::Actions actions;
    QString asked;
    // Notes the name it is asked for and gives a path back, so the test can check that the page
    // passes on the stored attachment name as it is.
    actions.picturePath = [&](const QString& name) {
        asked = name;
        return QString("/pictures/" + name + ".jpg");
    };
    const Sale sale = *db.repository.readSaleById(kBusiness, "sa-9").value();
    auto* page = new SaleDetailsPage(std::make_unique<SaleDetailsCubit>(db.businesses, kBusiness, sale),
                                     rights(true, true, true), actions);
    window.layout()->addWidget(page);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return page->view()->summaryBox() != nullptr; }));
    QStringList shown;
    // Each label gives one text of the form "label=value", so the names, the amounts and their
    // order are checked in a single comparison.
    for (auto* label : page->view()->summaryBox()->findChildren<QLabel*>())
        shown << label->property("summaryLabel").toString() + "=" + label->property("summaryValue").toString();
    // Two pieces at 50 give the price of 100. The charge shows +0 and not the 150 that 150 percent
    // of 100 would be, and the invoice amount of 500 is clearly not the sum of the rows above it.
    EXPECT_EQ(shown, (QStringList{"Price Amount=৳ 100", "Service (150%)=+৳ 0",
                                  "Invoice Amount (discount & additional charged)=৳ 500", "Paid Amount=৳ 500",
                                  "Payment Method=Cash"}));
    EXPECT_EQ(asked, "pic-9");
    EXPECT_TRUE(screen.find("saleDetailsAttachment"));
}

// Plays the part of the settings source: it keeps the handler the page registers, calls it with
// new settings, and sees through the subscription when the page lets go.
TEST_F(SaleDetailsPageTest, TheDateFollowsTheDateTypeSettingWhileOpen) {
    std::function<void(const SaleScreenSettings&)> push;
    SaleDetailsView::Actions actions;
    actions.watchSettings = [&](std::function<void(const SaleScreenSettings&)> onSettings) {
        push = std::move(onSettings);
        // The callable belongs to the subscription and clears push when the subscription ends,
        // which is how the last check notices it.
        return core::Subscription([&push] { push = nullptr; });
    };
    const Sale sale = *db.repository.readSaleById(kBusiness, "sa-2").value();
    auto* page = new SaleDetailsPage(std::make_unique<SaleDetailsCubit>(db.businesses, kBusiness, sale),
                                     rights(true, true, true), actions);
    window.layout()->addWidget(page);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return page->view()->summaryBox() != nullptr; }));
    // The sale is dated 2 May 2024, and the default settings write day, month and year in figures.
    EXPECT_EQ(page->view()->dateLabel()->text(), "Date: 02/05/2024");
    ASSERT_TRUE(push);
    SaleScreenSettings longer;
    longer.dateType = uikit::DateType::fullDate;
    // The label is read straight after this call without a wait, so the page has to update its
    // date inside the handler.
    push(longer);
    const QString shown = page->view()->dateLabel()->text();
    EXPECT_EQ(shown, "Date: " + uikit::formatEpochMillisAsDate(uikit::currentLocale(), sale.invoiceDate,
                                                               uikit::DateType::fullDate));
    // The expected text comes from the same formatter the app uses, so this second check is needed
    // to show that the format really changed.
    EXPECT_NE(shown, "Date: 02/05/2024");
    // Deleting the page must end its watch; otherwise the settings source would keep a handler
    // that points into a page that is gone.
    delete page;
    EXPECT_FALSE(push) << "the page's watch ends with it";
}

// Runs the total sale list on the same three sales. Opening the details is recorded in opened, as
// for the sale list.
class TotalSaleListPageTest : public SaleListPagesTest {
protected:
    // Leaving the range out starts the screen with its date filter off, so sales of every date
    // count. The helper returns once the cubit reports success; the table may still need a wait of
    // its own.
    TotalSaleListScreen* totalPage(SaleType type, std::optional<uikit::DateRange> range = {}) {
        TotalSaleListScreen::Actions actions;
        actions.openDetails = [this](const Sale& sale, const core::MenuPermission&) {
            // The route name is written by this recorder and not chosen by the screen, so the
            // tests of this class look at the sale alone.
            opened.push_back({QStringLiteral("sale_details"), sale});
        };
        auto* page = new TotalSaleListPage(
            std::make_unique<TotalSaleListCubit>(db.repository, db.menus, core::MenuViewer{kUser, kBusiness}, range,
                                                 TotalSaleListFilters{}, type),
            actions);
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return page->screen()->cubit()->state().status == TotalSaleListStatus::success; }));
        return page->screen();
    }
};

// Opens the list of dues, switches the date filter on and off again, then opens the sale. The card
// sums what the kind stands for: here the 200 still owed and not the invoice amount of 250.
TEST_F(TotalSaleListPageTest, TheCardSumsTheKindAndTheCheckBoxTurnsTheDateFilterOnAndOff) {
    TotalSaleListScreen* page = totalPage(SaleType::due);
    QCheckBox* check = page->card()->checkBox();
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isChecked());
    // The text names what a click will do and not the present state, so it reads "Enable" while
    // the box is unchecked.
    EXPECT_EQ(check->text(), "Enable Date wise Filter");
    EXPECT_EQ(page->card()->amountLabel()->text(), uikit::formatTakaAmount(200, uikit::currentLocale()));
    ASSERT_TRUE(waitUntil([&] { return shownRows(page->table(), 1); }));
    EXPECT_EQ(cell(page->table(), 0, 3), "Due: ৳ 200");
    // Switching on applies the period the screen already holds, this month, and the only sale with
    // a due is from May 2024.
    screen.click(check);
    ASSERT_TRUE(waitUntil([&] { return page->emptyView()->isVisible(); })) << "May 2024 is not this month";
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), "Disable Date wise Filter");
    EXPECT_TRUE(screen.waitForText("No Sales In Due Found!"));
    screen.click(check);
    ASSERT_TRUE(waitUntil([&] { return page->table()->isVisible(); }));
    // Read from the cubit's state because the table cannot show whether the lines were loaded.
    ASSERT_EQ(page->cubit()->state().rows.size(), 1u);
    EXPECT_FALSE(page->cubit()->state().rows[0].lines) << "the list reads the sales' headers only";
    // The row's header is not what gets passed on: View reads the sale again with its lines and
    // customer before it calls openDetails.
    pressRowAction(page->table(), 0, "View");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].sale->id, "sa-2");
    ASSERT_TRUE(opened[0].sale->lines) << "the details get the whole sale";
    EXPECT_EQ(opened[0].sale->lines->size(), 1u);
    ASSERT_TRUE(opened[0].sale->customer);
    EXPECT_EQ(opened[0].sale->customer->partyName, "Rahima Stores");
}

// The range ends at midnight at the start of 2 May, while sa-2 was sold that day at 10 o'clock.
// Taken as given the range holds sa-1 alone; chosen as a custom range it is stretched to the end
// of the day and holds both.
TEST_F(TotalSaleListPageTest, ACustomPeriodCountsItsLastDayWhole) {
    const uikit::DateRange may{QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QDateTime(QDate(2024, 5, 2), QTime(0, 0))};
    TotalSaleListScreen* page = totalPage(SaleType::all, may);
    ASSERT_TRUE(waitUntil([&] { return shownRows(page->table(), 1); })) << "a range as given";
    page->chooseCustomRange(may);
    ASSERT_TRUE(waitUntil([&] { return shownRows(page->table(), 2); }));
    EXPECT_EQ(page->cubit()->state().period.to, uikit::endOfDay(may.to));
    // 100 for sa-1 and 250 for sa-2; the quick sale of 3 May stays outside.
    EXPECT_EQ(page->card()->amountLabel()->text(), uikit::formatTakaAmount(350, uikit::currentLocale()));
    EXPECT_EQ(cell(page->table(), 1, 3), "Paid");
}

TEST_F(SaleListPagesTest, TheRoutesReadTheirExtrasAndBuildTheirPages) {
    SaleListRouteDeps deps;
    deps.sales = [this]() -> SaleRepository& { return db.repository; };
    deps.businesses = [this]() -> accounts::BusinessRepository& { return db.businesses; };
    deps.transactions = [this]() -> books::TransactionRepository& { return db.transactions; };
    deps.reuseRecords = [this]() -> stock::ReuseProductRecordRepository& { return db.reuse; };
    deps.menus = [this]() -> core::MenuRepository& { return db.menus; };
    deps.businessId = [] { return kBusiness; };
    deps.userId = [] { return kUser; };
    core::Providers repositories;
    core::AreaRegistry registry({}, repositories);
    registry.beginArea(saleRoutes());
    attachSaleListRoutes(registry, deps);
    // Only the two entry routes, which this test leaves out, wait for their pages.
    EXPECT_EQ(registry.problems(), (QStringList{"Route \"sale_entry\" of area \"sales\" has no builder.",
                                                "Route \"quick_sale\" of area \"sales\" has no builder."}));
    core::Navigator::Options options;
    options.routes = registry.routes();
    core::Navigator navigator(std::move(options));
    navigator.go("sale_list");
    auto* error = qobject_cast<core::ErrorPage*>(navigator.topPage());
    ASSERT_TRUE(error) << "no permission";
    EXPECT_EQ(error->type(), core::ErrorType::missing);
    navigator.go("sale_list", core::RouteExtras::map({{"permission", rights(true, true, true)}}));
    auto* list = qobject_cast<SaleListPage*>(navigator.topPage());
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return shownRows(list->screen()->table(), 3); }));
    EXPECT_EQ(list->screen()->table()->rowActionNames(0), (QStringList{"View", "Edit", "Delete"}))
        << "without a print hook nothing prints";
    navigator.go("total_sale_list", core::RouteExtras::map({{"type", SaleType::due}}));
    auto* total = qobject_cast<TotalSaleListPage*>(navigator.topPage());
    ASSERT_TRUE(total);
    EXPECT_FALSE(total->screen()->cubit()->state().dateFilterOn);
    EXPECT_EQ(total->screen()->cubit()->type(), SaleType::due);
    const Sale sale = *db.repository.readSaleById(kBusiness, "sa-1").value();
    navigator.go("sale_details", core::RouteExtras::map({{"permission", rights(true, true, true)}}));
    EXPECT_TRUE(qobject_cast<core::ErrorPage*>(navigator.topPage())) << "no sale";
    navigator.go("sale_details", core::RouteExtras::map({{"entry", core::Ref<Sale>(std::make_shared<const Sale>(sale))},
                                                         {"permission", rights(true, true, true)}}));
    auto* details = qobject_cast<SaleDetailsPage*>(navigator.topPage());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->view()->printInvoiceButton(), nullptr);
}

// The three screens in both languages, for a person to look at; in Bangla no English is left
// but the stored names and numbers.
class SaleScreensShots : public SaleDetailsPageTest, public ::testing::WithParamInterface<uikit::Language> {};

TEST_P(SaleScreensShots, EachScreenInItsLanguage) {
    // Set before a page is built, so that its texts are made in the language under test. The
    // fixture's destructor goes back to English.
    uikit::setCurrentLanguage(GetParam());
    const QString suffix = GetParam() == uikit::Language::english ? "en" : "bn";
    // Words that may stay in Latin letters on a Bangla page, such as parts of stored names,
    // invoice prefixes and product names. A new English text outside this list makes the Bangla
    // run fail.
    const QStringList allowed{"Karim", "Rahima", "Stores", "INV", "QS", "Cash", "SN", "Print", "Delivery",
                              "Challan", "Enable", "Date", "wise", "Filter", "Product", "pr-box", "Box",
                              "discount", "additional", "charged", "N/A"};
    auto check = [&](QWidget* page) {
        // The English run only saves its pictures, since looking for left-over English makes no
        // sense there.
        if (GetParam() != uikit::Language::bengali) return;
        const QStringList left = testing_support::englishLeftovers(page, allowed);
        EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    };
    SaleListScreen* list = listPage(rights(true, true, true), &printer);
    shoot("sale_list_" + suffix);
    check(list);
    // Each screen is removed before the next is added, so that every picture shows one screen
    // alone.
    window.layout()->removeWidget(list->parentWidget());
    delete list->parentWidget();
    TotalSaleListPageTest* self = nullptr;
    (void)self;
    TotalSaleListScreen::Actions totals;
    // Built here by hand because totalPage belongs to a fixture this class does not derive from.
    // The actions stay empty, as nothing is clicked.
    auto* total = new TotalSaleListPage(
        std::make_unique<TotalSaleListCubit>(db.repository, db.menus, core::MenuViewer{kUser, kBusiness}, std::nullopt,
                                             TotalSaleListFilters{}, SaleType::all),
        totals);
    window.layout()->addWidget(total);
    ASSERT_TRUE(waitUntil([&] { return total->screen()->table()->model()->rowCount() == 3; }));
    shoot("total_sale_list_" + suffix);
    check(total);
    window.layout()->removeWidget(total);
    delete total;
    SaleDetailsView* view = details("sa-2", rights(true, true, true), true);
    shoot("sale_details_" + suffix);
    check(view);
}

// Runs the test once per language; the suffix "en" or "bn" keeps the pictures of one run from
// overwriting those of the other.
INSTANTIATE_TEST_SUITE_P(Languages, SaleScreensShots,
                         ::testing::Values(uikit::Language::english, uikit::Language::bengali));

}  // namespace

namespace {

// Refuses every print as a missing printer does.
class RefusingPrinter : public SalePrintHook {
public:
    // Hands back a future that already holds the exception, so the refusal reaches the caller
    // through the future and not as a throw from the call. The exception's text is what the toast
    // has to show.
    QFuture<void> printSale(const Sale&) override {
        ++asked;
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("No printer is selected")));
    }
    int asked = 0;
};

}  // namespace

// The button for the challan depends on the lines: one product among services is enough, services
// alone or no lines are not. The second half checks that a failed print ends in a message for the
// user.
TEST_F(SaleDetailsPageTest, TheChallanButtonNeedsAProductLineAndARefusedPrintShowsItsToast) {
    struct Case {
        const char* name;
        std::vector<SaleLine> lines;
        bool challan;
    };
    const Case cases[] = {
        {"services only", {sales_test::serviceLine("li-s1"), sales_test::serviceLine("li-s2")}, false},
        {"a product and two services",
         {sales_test::productLine("li-p", "pr-box", 1, 10), sales_test::serviceLine("li-s1"),
          sales_test::serviceLine("li-s2")},
         true},
        {"no lines", {}, false},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the three cases share the same checks.
        SCOPED_TRACE(c.name);
        Sale sale = *db.repository.readSaleById(kBusiness, "sa-2").value();
        // Replaces the lines in this copy alone, so each case starts from the same stored sale.
        sale.lines = c.lines;
        SaleDetailsView::Actions actions;
        actions.printer = &printer;
        actions.challanPrinter = &printer;
        actions.settings.deliveryChallan = true;
        auto* page = new SaleDetailsPage(std::make_unique<SaleDetailsCubit>(db.businesses, kBusiness, sale),
                                         rights(true, true, true), actions);
        window.layout()->addWidget(page);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return page->isVisible() && page->view()->summaryBox() != nullptr; }));
        // Hook, right and setting are all in place here, so the lines are the only thing that can
        // hide the button.
        EXPECT_EQ(page->view()->printChallanButton()->isVisibleTo(&window), c.challan);
        window.layout()->removeWidget(page);
        delete page;
    }
    RefusingPrinter refusing;
    SaleDetailsView::Actions actions;
    actions.printer = &refusing;
    // Only the invoice hook is set, with no openPrintPage action, so the click goes straight to
    // printSale. The window is still shown from the loop above.
    auto* page = new SaleDetailsPage(
        std::make_unique<SaleDetailsCubit>(db.businesses, kBusiness, *db.repository.readSaleById(kBusiness, "sa-2").value()),
        rights(true, true, true), actions);
    window.layout()->addWidget(page);
    ASSERT_TRUE(waitUntil([&] { return page->view()->summaryBox() != nullptr; }));
    screen.click(page->view()->printInvoiceButton());
    // Asked exactly once: the refusal is reported and the print is not tried again.
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_TRUE(waitUntil([&] { return toasts().contains("No printer is selected"); }));
}
