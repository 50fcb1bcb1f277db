// A sale tab's pickers over the real database: typing into the product picker and the customer
// field shows the rows the database search answers, in the pickers' order; a scanned code is read
// on the database's workers.
#include <gtest/gtest.h>

#include "sale_line_fixture.h"

#include "vouchers/data/batch_origin_reads.h"
#include "sales/data/sale_line_reads.h"
#include "sales/ui/sale_entry_tab_frame.h"
#include "sales/ui/sale_line_editor.h"
#include "sales/ui/sale_panel.h"
#include "testing/busy_workers.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "testing/master_rows.h"
#include "uikit/l10n.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/searchable_dropdown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

using namespace sales;
using namespace sale_line_test;
using testing_support::waitUntil;

namespace {

// Joins the gtest fixture with LineTab, which brings the sale data plus the services() and setup()
// that openTab() builds on. The rows are downloaded in the constructor, before there is a tab, and
// each test calls openTab() itself before it touches frame.
class SalePickerSearch : public ::testing::Test, public LineTab {
protected:
    SalePickerSearch() {
        testing_support::layOutEnglishWindow(window, {1280, 800});
        auto& db = data.database;
        // The parties added further down name this type by its id, pt-customer.
        testing_support::downloadPartyTypes(db, {"customer"});
        // The category a scanned product is read with.
        db.download("product_categories", "cat-1",
                    {{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", "u"}, {"created_at", 1}});
        // Names sharing a start, one holding the text in the middle, and one found by its barcode.
        for (const auto& [id, name, barcode] :
             std::vector<std::tuple<QString, QString, QString>>{{"t1", "Tea Green", "111"},
                                                                {"t2", "green tea", "222"},
                                                                {"t3", "Tea Black", "333"},
                                                                {"t4", "Teapot", "444"},
                                                                {"t5", "Coffee", "TEA-9"}})
            db.download("products", id,
                        {{"name", name},
                         {"barcode", barcode},
                         {"category_id", "cat-1"},
                         {"unit_id", "un-pcs"},
                         {"is_batch_wise", 0},
                         {"is_serialized", 0},
                         {"is_manage_stock", 0},
                         {"mrp_price", 30.0},
                         {"business_id", sales_test::kBusiness},
                         {"created_by", "u"},
                         {"created_at", 1}});
        // Ids start at cu-2 because SaleDatabase already seeds a Karim as cu-1; the customer test
        // expects him beside Karima Begum. The three phone numbers differ in their third digit, so
        // a short prefix such as "019" finds one party.
        for (const auto& [id, name, phone] : std::vector<std::tuple<QString, QString, QString>>{
                 {"cu-2", "Karima Begum", "01811111112"}, {"cu-3", "Abdul", "01911111113"}})
            db.download("parties", id,
                        {{"name", name},
                         {"company_name", ""},
                         {"phone", phone},
                         {"address", ""},
                         {"party_type_id", "pt-customer"},
                         {"business_id", sales_test::kBusiness},
                         {"created_by", "u"},
                         {"created_at", 1}});
    }
    // The language is set through a free function and not on the window, so it is put back here
    // for whatever test runs next in the process.
    ~SalePickerSearch() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // Builds the tab over this fixture's own sources and waits until its window is on screen. It
    // has to return void because ASSERT_TRUE leaves a function with a plain return; a failed wait
    // therefore ends openTab() and not the test that called it.
    void openTab(bool barcodeReader = false) {
        SaleEntryServices s = services();
        // The line source and the parties are swapped for the ones over the real database client,
        // so what the pickers show comes from its search. The cubit gets plain pointers: both
        // objects are fixture members and have to outlive the tab.
        s.lineSource = &lineSource;
        s.parties = &partyRepository;
        SaleEntryTabSetup setupValues = setup();
        setupValues.payModes = {settings::PayMode{.id = "pm-cash", .name = "Cash", .contentKey = "cash"}};
        frame = new SaleEntryTabFrame(std::make_unique<SaleEntryCubit>(s, setupValues),
                                      {.editor = {.barcodeReader = barcodeReader}, .panel = {.canWrite = true}}, {},
                                      &window);
        // The page's state carries the same pay modes as the tab's setup, so the two agree on what
        // can be paid with.
        SaleEntryPageState page;
        page.status = SaleEntryStatus::initial;
        page.payModes = setupValues.payModes;
        frame->setPageState(page);
        window.layout()->addWidget(frame);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Reads the rows as the list shows them and keeps the part before the first "  ·  ": a row
    // reading "Tea Green  ·  more" gives "Tea Green", and a row without the separator comes back
    // whole.
    QStringList productRows() const {
        QStringList names;
        QAbstractItemModel* model = frame->editor()->productPicker()->listView()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->index(r, 0).data().toString().section(QStringLiteral("  ·  "), 0, 0);
        return names;
    }
    // Here the cut is at the first double space. The single space inside "Karima Begum" is no
    // separator, so the name stays in one piece.
    QStringList customerRows() const {
        QStringList names;
        uikit::SearchDropdownField* field = frame->panel()->customerField();
        for (int r = 0; r < field->menu()->model()->rowCount(); ++r)
            names << field->menuRowText(r).section(QStringLiteral("  "), 0, 0);
        return names;
    }

    // The order of these members matters, as they are built from top to bottom: lineReads takes
    // productRepository, and lineSource takes the stock and unit repositories, lineReads and
    // origins. Moving one below its user would hand over an object that isn't built yet.
    products::ProductRepository productRepository{*data.database.client};
    stock::StockRepository stockRepository{*data.database.client};
    catalogue::UnitRepository unitRepository{*data.database.client};
    SaleLineReads lineReads{*data.database.client, productRepository};
    vouchers::BatchOriginReads origins{*data.database.client};
    RepositorySaleLineSource lineSource{
        sales_test::kBusiness, *data.database.client, stockRepository, unitRepository, lineReads, origins};
    parties::PartyRepository partyRepository{*data.database.client};
    // Declared after the repositories so that it is destroyed before them. The frame is a child of
    // this window and goes with it, taking the cubit along while the sources it points to still
    // exist.
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("sales_pickers")};
    // Null until openTab() runs. The window owns the frame, so the fixture must not delete it.
    SaleEntryTabFrame* frame = nullptr;
};

// Follows one product from the typed text to a priced line. The expected rows are in name order
// within their rank and not in the order they were added: t3, Tea Black, comes before t1, Tea
// Green.
TEST_F(SalePickerSearch, TypingIntoTheProductPickerShowsTheSearchedRowsInTheirRankAndChoosesOne) {
    openTab();
    QLineEdit* picker = frame->editor()->productPicker()->lineEdit();
    screen.typeInto(picker, QStringLiteral("tea"));
    // Names starting with the text (in the list's order), then names holding it; no barcode
    // matches while a name matches.
    ASSERT_TRUE(waitUntil([&] {
        return productRows() == QStringList({"Tea Black", "Tea Green", "Teapot", "green tea"});
    })) << productRows().join(", ").toStdString();
    // The text is now "tea g". Tea Green still starts with it, while "green tea" holds both words
    // but not in this sequence and drops out.
    screen.type(QStringLiteral(" g"));
    ASSERT_TRUE(waitUntil([&] { return productRows() == QStringList({"Tea Green"}); }))
        << productRows().join(", ").toStdString();
    // Down moves the focus from the text field into the list. The wait is needed because the
    // Return below goes to whichever widget has the focus.
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return frame->editor()->productPicker()->listView()->hasFocus(); }));
    // The key alone, no turn of the event loop after it: the window's thread read nothing yet.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(frame->cubit().state().isLoadingLineStock);
    EXPECT_TRUE(frame->cubit().state().lineProduct.id.isEmpty()) << "the stock was read on the window's thread";
    // The choice and the line are separate states: pickedProduct names the chosen row, while
    // lineProduct was still empty just after the key and is checked only once the loading has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().pickedProduct.item.id == QStringLiteral("t1"); }))
        << frame->cubit().state().message.toStdString();
    EXPECT_EQ(picker->text(), QStringLiteral("Tea Green"));
    // Once the workers answer, the line holds the product at its price, in its unit.
    ASSERT_TRUE(waitUntil([&] { return !frame->cubit().state().isLoadingLineStock; }));
    EXPECT_EQ(frame->cubit().state().lineProduct.id, QStringLiteral("t1"))
        << frame->cubit().state().message.toStdString();
    // The product's mrp_price of 30.0 is shown without decimals. The field is polled because it
    // may follow the state a little later.
    EXPECT_TRUE(waitUntil([&] { return frame->editor()->priceField()->text() == QStringLiteral("30"); }))
        << frame->editor()->priceField()->text().toStdString();
    EXPECT_TRUE(frame->editor()->submitButton()->isVisible());
}

// No name holds "tea-", so the search turns to barcodes and finds Coffee by TEA-9, whatever the
// case of the letters. One more character makes "tea-x", which neither a name nor a barcode holds,
// and the picker shows its empty text in place of rows.
TEST_F(SalePickerSearch, ABarcodeIsSearchedWhenNoNameHoldsTheText) {
    openTab();
    screen.typeInto(frame->editor()->productPicker()->lineEdit(), QStringLiteral("tea-"));
    ASSERT_TRUE(waitUntil([&] { return productRows() == QStringList({"Coffee"}); }))
        << productRows().join(", ").toStdString();
    screen.type(QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([&] { return frame->editor()->productPicker()->showsEmptyText(); }));
    EXPECT_EQ(productRows(), QStringList());
}

// The scanner sends two codes while every worker is busy: the window keeps turning, the line waits,
// and once the workers answer both codes are taken in the order they came (the first product is
// carted, the second stays in the line); Enter then adds the second.
TEST_F(SalePickerSearch, TwoCodesScannedWhileTheWorkersAreBusyAreReadThereAndTakenInOrder) {
    openTab(true);
    SaleLineEditor* editor = frame->editor();
    QLineEdit* code = editor->codeField()->lineEdit();
    screen.click(code);
    ASSERT_TRUE(waitUntil([&] { return code->hasFocus(); }));
    {
        // The workers are held for this block only and let go at its closing brace. Checks on the
        // waiting line belong inside it, checks on the result after it.
        testing_support::BusyWorkers busy(*data.database.client);
        // Without this the checks below would prove nothing, since a free worker could answer at
        // any moment.
        ASSERT_TRUE(busy.held());
        // 111 is the barcode of t1 and 222 that of t2. Return ends each code, as a scanner does,
        // and the second follows without waiting for the first.
        for (const char* scanned : {"111", "222"}) {
            QTest::keyClicks(code, QString::fromLatin1(scanned));
            QTest::keyClick(code, Qt::Key_Return);
        }
        // Both codes went to the cubit (the field hands them over from the event loop) while
        // their reads wait for a worker.
        ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().isLoadingLineStock; }));
        // A zero timer fires only when the event loop runs, so the flag turning true shows that
        // the window's thread isn't blocked by the waiting reads.
        bool turned = false;
        QTimer::singleShot(0, frame, [&] { turned = true; });
        ASSERT_TRUE(waitUntil([&] { return turned; }));
        EXPECT_TRUE(frame->cubit().state().lineProduct.id.isEmpty()) << "a code was read on the window's thread";
        EXPECT_TRUE(frame->cubit().state().lines.empty());
        EXPECT_FALSE(editor->submitButton()->isVisible()) << "the add waits for the codes";
        EXPECT_TRUE(code->hasFocus());
    }
    // One flag covers both codes. The checks below run as soon as it clears, so it has to stay set
    // until the second product is in the line, not just the first.
    ASSERT_TRUE(waitUntil([&] { return !frame->cubit().state().isLoadingLineStock; }))
        << frame->cubit().state().message.toStdString();
    ASSERT_EQ(frame->cubit().state().lines.size(), 1u) << frame->cubit().state().message.toStdString();
    EXPECT_EQ(frame->cubit().state().lines.front().productId, QStringLiteral("t1"));
    EXPECT_EQ(frame->cubit().state().lineProduct.id, QStringLiteral("t2"));
    // The picker's text follows the code as well: scanning 222 leaves the name of t2 there, as if
    // it had been chosen by hand.
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text() == QStringLiteral("green tea"); }))
        << editor->productPicker()->field()->text().toStdString();
    EXPECT_EQ(editor->priceField()->text(), QStringLiteral("30"));
    // The press below names no widget, so the focus must be back in the code field first.
    ASSERT_TRUE(waitUntil([&] { return code->hasFocus(); }));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().lines.size() == 2; }))
        << frame->cubit().state().message.toStdString();
    // The newest line stands first: t1 was at the front while it was alone, and adding t2 puts t2
    // there.
    EXPECT_EQ(frame->cubit().state().lines.front().productId, QStringLiteral("t2"));
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text().isEmpty(); }));
}

// A lookup whose read fails on the worker ends the wait with the lookup's failure text.
TEST_F(SalePickerSearch, AFailedCodeLookupEndsWithItsMessage) {
    openTab();
    // The code 111 does belong to a product, so the lookup can't end as a plain "not found".
    // Renaming a table it reads makes the SQL itself fail, which is the path wanted here.
    data.database.client->customStatement(QStringLiteral("ALTER TABLE product_serial RENAME TO product_serial_gone"));
    QLineEdit* code = frame->editor()->codeField()->lineEdit();
    screen.click(code);
    screen.type(QStringLiteral("111"));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().message == "Couldn't read the product of the code!"; }))
        << frame->cubit().state().message.toStdString();
    EXPECT_EQ(frame->cubit().state().status, SaleEntryTabStatus::failure);
    EXPECT_FALSE(frame->cubit().state().isLoadingLineStock);
    EXPECT_TRUE(frame->cubit().state().lineProduct.id.isEmpty());
    // The add button is hidden while codes are being read, as the scanning test checks, so it must
    // return after a failure too or the line would stay blocked.
    EXPECT_TRUE(waitUntil([&] { return frame->editor()->submitButton()->isVisible(); }));
}

// "kar" is held by Karim and Karima Begum but not by Abdul, and matches although the names begin
// with a capital. The second half searches by phone and chooses the one row left, which must set
// the cubit's customer.
TEST_F(SalePickerSearch, TypingIntoTheCustomerFieldListsThePartiesWhoseNameOrPhoneHoldsIt) {
    openTab();
    screen.typeInto(frame->panel()->customerField()->lineEdit(), QStringLiteral("kar"));
    ASSERT_TRUE(waitUntil([&] {
        // The rows alone aren't enough: the menu must also be open for the user to see them.
        return frame->panel()->customerField()->isMenuShown() &&
               customerRows() == QStringList({"Karim", "Karima Begum"});
    })) << customerRows().join(", ").toStdString();
    // By phone: Abdul's number holds "019".
    frame->panel()->customerField()->lineEdit()->clear();
    screen.typeInto(frame->panel()->customerField()->lineEdit(), QStringLiteral("019"));
    ASSERT_TRUE(waitUntil([&] { return customerRows() == QStringList({"Abdul"}); }))
        << customerRows().join(", ").toStdString();
    QAbstractItemView* menu = frame->panel()->customerField()->menu();
    // An item view takes its mouse events on the viewport, and visualRect() answers in the
    // viewport's coordinates, so the click goes there and not to the menu itself.
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualRect(menu->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return frame->cubit().state().customer.id == QStringLiteral("cu-3"); }));
}

}  // namespace
