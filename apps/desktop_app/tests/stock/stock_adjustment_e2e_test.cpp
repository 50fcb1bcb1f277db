// Stock-taking as a person does it: the whole application against the stand-in server on free
// loopback ports, signed up into a new business with two products; from the navigation panel the
// stock list, "Bulk Adjustment", two products counted up by keyboard and saved with Save All, one
// counted down again with Ctrl+S; the stock list follows; the adjustment list's Delete restores
// the stock the deleted adjustment took. Then a serialised product counted in and two of its
// pieces written off as damaged: the damage list, the stock list and its stock details follow.
#include "app/app_boot_services.h"
#include "app/root_view.h"
#include "core/startup/dependency_bundle.h"
#include "products/data/product_repository.h"
#include "stock/ui/bulk_stock_adjustment_page.h"
#include "stock/ui/damaged_product_entry_page.h"
#include "stock/ui/damaged_product_list_page.h"
#include "stock/ui/serial_sheets.h"
#include "stock/ui/stock_details_page.h"
#include "stock/ui/stock_adjustment_history_page.h"
#include "stock/ui/stock_list_page.h"
#include "serialised_phone.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/own_catalogue_rows.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/grid_cells.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QDateTime>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::ScreenDriver;
using testing_support::openFromPanel;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::stockAdjustment;

class StockTakingFromThePanel : public testing_support::ApplicationOnStandIn {
protected:
    // Looks a transaction type up by its content key; an empty result means that its row has not
    // arrived yet.
    QString typeId(const char* contentKey) { return idOf("transaction_type", contentKey); }
    // The signed-up business and user; once the master rows have come, the business's own
    // category and unit are seeded, and `now` taken.
    void seedShop(const char* category) {
        // Read after sign-up, because the business and the user do not exist before it.
        business = services->readCurrentBusiness().businessId;
        user = services->readSignedInUser().id;
        // Counting in and writing off need these two transaction types, so no page is opened until
        // both are in the local database. The limit is given explicitly, as the rows come from the
        // server.
        ASSERT_TRUE(waitUntil(
            [&] { return !typeId("product_opening_entry").isEmpty() && !typeId("product_damage").isEmpty(); }, 30000))
            << "the master rows arrive";
        // The products inserted later name this category and unit by id, so the rows have to be
        // there first.
        testing_support::seedOwnCategoryAndUnit(client(), business, user, category);
        now = QDateTime::currentMSecsSinceEpoch();
    }
    // From the panel to the stock list and its bulk adjustment (in `grid`). Fails the test (fatally)
    // where either page does not show.
    void openBulkAdjustment(ScreenDriver& screen, stock::BulkStockAdjustmentPage*& grid) {
        // Each page is looked up after the step that opens it. The assertions return only from
        // this helper, so the caller has to check for a fatal failure before it uses `grid`, which
        // may be null.
        openFromPanel(screen, "stock", "stock");
        auto* list = screen.find<stock::StockListPage>("stockListPage");
        ASSERT_TRUE(list);
        screen.click(screen.find("stockListBulkAdjustment"));
        grid = screen.find<stock::BulkStockAdjustmentPage>("bulkStockAdjustmentPage");
        ASSERT_TRUE(grid);
    }
    // The stock list's row of the product, as the table shows it ("7 pc"), or empty.
    static QString stockShown(stock::StockListPage* list, const QString& name) {
        // The first row whose name begins with the given text wins, so test products must not
        // share a beginning. A missing row gives an empty text, which lets a waiting caller simply
        // ask again.
        auto* model = list->table()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->cellAt(r, 1).text.startsWith(name)) return model->cellAt(r, 4).text;
        return {};
    }

    QString business;
    QString user;
    qint64 now = 0;
};

TEST_F(StockTakingFromThePanel, CountedStockIsSavedFromTheGridAndADeletedAdjustmentGivesItBack) {
    // Set before any page is driven, because the steps below wait for English texts.
    uikit::setCurrentLanguage(uikit::Language::english);
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "stock_adjustment_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    // A fatal assertion inside a helper ends the helper, not the test, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;

    seedShop("Grocery");
    if (HasFatalFailure()) return;
    // The products are written straight through the repository, since entering them by hand is not
    // what this test is about.
    products::ProductRepository productRepository(client());
    // Id and price vary per product and the rest is derived: "p-atta" gets the barcode
    // "p-atta-bc", and a purchase price of 50 gives a marked price of 60. Both products manage
    // stock, which is what they are counted for.
    for (const auto& [id, name, price] : {std::tuple{"p-atta", "Atta", 50.0}, std::tuple{"p-rice", "Rice", 20.0}})
        ASSERT_TRUE(productRepository
                        .insertProduct({.product = {.id = id,
                                                    .barcode = QString(id) + "-bc",
                                                    .name = name,
                                                    .purchasePrice = price,
                                                    .mrpPrice = price * 1.2,
                                                    .isManageStock = true,
                                                    .categoryId = "cat-1",
                                                    .unitId = "unit-1",
                                                    .businessId = business,
                                                    .stamp = {.createdBy = user, .createdAt = now}}})
                        .ok());

    stock::BulkStockAdjustmentPage* grid = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBulkAdjustment(screen, grid));
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows().size() == 2; })) << "Atta and Rice, no stock yet";
    // Key presses and the focus check below depend on the window being active.
    root->activateWindow();
    screen.typeInto(grid->gridRows()[0]->countCell(), "10");
    screen.press(Qt::Key_Down);
    // The next text is sent without naming a field, so it goes wherever the focus is. Without this
    // wait the 5 could land in the first row.
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows()[1]->countCell()->hasFocus(); }));
    screen.type("5");
    screen.press(Qt::Key_Return);
    // The number on the button is the count of rows waiting to be saved, so 2 shows that both
    // entries were taken, the first by moving down and the second by Return.
    ASSERT_TRUE(screen.waitForText("Save All (2)"));
    screen.shot("grid_counted");
    screen.click(grid->saveAllButton());
    ASSERT_TRUE(screen.waitForText("2 adjustment(s) saved successfully"));
    // The fifth label of the row shows the stock the product has now, so the index depends on the
    // order of the labels in the row. The rows are asked for again on each try, so no row pointer
    // is held across the save.
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows()[0]->findChildren<QLabel*>().at(4)->text() == "10"; }));

    // Counted down again: a damage of 3, saved with Ctrl+S.
    screen.typeInto(grid->gridRows()[0]->countCell(), "7");
    screen.press(Qt::Key_Return);
    // Only the recounted row is pending; the two saved before no longer count.
    ASSERT_TRUE(screen.waitForText("Save All (1)"));
    screen.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(screen.waitForText("1 adjustment(s) saved successfully"));
    // The row must show the new stock before the page is left, so the saved count is known to have
    // come back from the data.
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows()[0]->findChildren<QLabel*>().at(4)->text() == "7"; }));
    // Escape leaves the grid and returns to the stock list under it.
    screen.press(Qt::Key_Escape);

    auto* list = screen.find<stock::StockListPage>("stockListPage");
    ASSERT_TRUE(list);
    // Atta stands at 10 - 3 = 7 and Rice at its first count of 5. Both are awaited together
    // because the list updates on its own time.
    ASSERT_TRUE(waitUntil([&] { return stockShown(list, "Atta") == "7 pc" && stockShown(list, "Rice") == "5 pc"; }))
        << stockShown(list, "Atta").toStdString();
    screen.shot("stock_list");
    screen.click(list->historyButton());

    auto* history = screen.find<stock::StockAdjustmentHistoryPage>("stockAdjustmentHistoryPage");
    ASSERT_TRUE(history);
    // Three saved adjustments make three rows: 10 and 5 counted up, then 3 counted down.
    ASSERT_TRUE(waitUntil([&] { return history->table()->model()->rowCount() == 3; }));
    // Newest first: the count down of Atta.
    EXPECT_EQ(history->table()->model()->cellAt(0, 2).text, "Atta");
    // The difference carries its sign: 7 counted against 10 in stock is -3.
    EXPECT_EQ(history->table()->model()->cellAt(0, 6).text, "-3");
    // The row's actions are drawn in the table rather than being widgets, so the click goes to the
    // view's viewport, at the middle of the rectangle the table gives for "Delete".
    const QRect remove = history->table()->rowActionRect(0, "Delete");
    QTest::mouseClick(history->table()->view()->viewport(), Qt::LeftButton, {}, remove.center());
    // Nothing is deleted until the question is answered; the text also proves that the click hit
    // the row of Atta.
    ASSERT_TRUE(screen.waitForText("Delete this stock adjustment for Atta? This also reverses its stock effect."));
    screen.click("confirmationYes");
    ASSERT_TRUE(screen.waitForText("Atta adjustment deleted successfully!"));
    ASSERT_TRUE(waitUntil([&] { return history->table()->model()->rowCount() == 2; }));

    // The list is opened anew from the panel and its pointer fetched again, as the old one belongs
    // to the earlier visit.
    openFromPanel(screen, "stock", "stock");
    list = screen.find<stock::StockListPage>("stockListPage");
    ASSERT_TRUE(list);
    // The deleted adjustment had taken 3, so the stock goes from 7 back to 10.
    EXPECT_TRUE(waitUntil([&] { return stockShown(list, "Atta") == "10 pc"; })) << stockShown(list, "Atta").toStdString();
}


// Follows three phones through the pages: counted in as 3, two written off by serial, one left.
// Each page is checked for the quantity and, where it shows them, for the very serials, since a
// right total could still hide the wrong pieces.
TEST_F(StockTakingFromThePanel, ADamageOfTwoSerialsLowersTheListsAndTheStockDetails) {
    uikit::setCurrentLanguage(uikit::Language::english);
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "stock_damage_e2e");
    // Signs up with an account of its own, so the business starts without the products of the
    // other test.
    signUpIntoANewBusiness(screen, *launcher,
                           {.national = QStringLiteral("1711000258"),
                            .person = "Rafiq",
                            .pin = "5938",
                            .business = "Rafiq Mobiles",
                            .address = "Khulna"});
    if (HasFatalFailure()) return;

    seedShop("Phones");
    if (HasFatalFailure()) return;
    QList<products::ProductSerial> serials;
    // The serials carry the product's id before the product exists; both are then handed over in
    // one insert. They have no batch number.
    for (const char* number : {"SN-D-1", "SN-D-2", "SN-D-3"})
        serials.append({.id = QStringLiteral("ps-") + number,
                        .businessId = business,
                        .stamp = {.createdBy = user, .createdAt = now},
                        .serialNo = number,
                        .productId = "p-phone"});
    products::ProductRepository productRepository(client());
    // Having serials does not give the phone stock: the quantity comes only from the count that
    // follows.
    ASSERT_TRUE(productRepository
                    .insertProduct({.product = stock_road::serialisedPhone("p-phone", "p-phone-bc", "Phone", business,
                                                                           user, now),
                                    .serials = serials})
                    .ok());

    // The three phones on the shelf are counted in.
    stock::BulkStockAdjustmentPage* grid = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBulkAdjustment(screen, grid));
    // The phone is the only product of this new business, so the grid has exactly one row.
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows().size() == 1; }));
    root->activateWindow();
    screen.typeInto(grid->gridRows()[0]->countCell(), "3");
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(screen.waitForText("Save All (1)"));
    screen.click(grid->saveAllButton());
    ASSERT_TRUE(screen.waitForText("1 adjustment(s) saved successfully"));
    screen.press(Qt::Key_Escape);
    auto* list = screen.find<stock::StockListPage>("stockListPage");
    ASSERT_TRUE(list);
    // Three pieces on the list show that the count was booked; the query after it waits for a
    // separate summary row.
    ASSERT_TRUE(waitUntil([&] { return stockShown(list, "Phone") == "3 pc"; })) << stockShown(list, "Phone").toStdString();
    // The server's summary of the count is in: the damage entry reads its product list once.
    ASSERT_TRUE(waitUntil(
        [&] {
            // The query asks for the row with exactly 3 in stock, so an older summary with another
            // figure does not end the wait.
            return client()
                .getFirstOrNull(QStringLiteral("SELECT 1 FROM product_stock_summary WHERE product_id = ? AND "
                                               "current_stock = 3"),
                                {QStringLiteral("p-phone")})
                .has_value();
        },
        20000));

    // Two of them broke: a damage from the Damaged Products menu, its serials picked in the sheet.
    openFromPanel(screen, "stock", "damaged_product");
    auto* damages = screen.find<stock::DamagedProductListPage>("damagedProductListPage");
    ASSERT_TRUE(damages);
    // The pointer leaves the navigation panel, which folds away from the page.
    QTest::mouseMove(root.get(), QPoint(root->width() - 20, root->height() / 2));
    screen.click("headerAdd");
    auto* entry = screen.find<stock::DamagedProductEntryPage>("damagedProductEntryPage");
    ASSERT_TRUE(entry);
    // The product list fills after the page appears, and typing before that would find no match.
    ASSERT_TRUE(waitUntil([&] { return !entry->productField()->entries().empty(); })) << "the products are offered";
    screen.typeInto(entry->productField()->lineEdit(), "Pho");
    // The arrow key needs an open list with at least one match to move to.
    ASSERT_TRUE(waitUntil([&] { return entry->productField()->isListShown() && !entry->productField()->matches().empty(); }));
    // Down marks the first match and Return takes it, which also fills the batch field with that
    // product's stock.
    screen.press(Qt::Key_Down);
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return entry->batchField()->comboBox()->currentText().contains("(3 pc)"); }))
        << entry->batchField()->comboBox()->currentText().toStdString();
    // The button stays disabled until the serials have been read, and a click before that would
    // open nothing.
    ASSERT_TRUE(waitUntil([&] { return entry->serialButton()->isEnabled(); })) << "the phones' serials are read";
    screen.click(entry->serialButton());
    auto* picker = screen.find<stock::DamagedSerialPicker>("damagedSerialPicker");
    ASSERT_TRUE(picker);
    // All three are offered, because the phones were counted in under the same batch choice and
    // none has been written off.
    ASSERT_TRUE(waitUntil([&] { return picker->shownSerials() == QStringList{"SN-D-1", "SN-D-2", "SN-D-3"}; }))
        << picker->shownSerials().join(", ").toStdString();
    // One typed, one tapped in the list.
    screen.typeInto(picker->serialField(), "SN-D-3");
    screen.press(Qt::Key_Return);
    // A remove button exists only on a chosen row, so its appearance means that the typed serial
    // was accepted.
    ASSERT_TRUE(waitUntil([&] { return picker->removeButtonOf("SN-D-3") != nullptr; }));
    QTest::mouseClick(picker->rowOf("SN-D-1"), Qt::LeftButton, {}, QPoint(10, 10));
    // The label ends with the number chosen: one typed and one tapped make 2.
    ASSERT_TRUE(waitUntil([&] { return picker->selectedLabel()->text().endsWith("2"); }))
        << picker->selectedLabel()->text().toStdString();
    screen.shot("damage_serials_picked");
    screen.press(Qt::Key_Escape);
    // The sheet must be gone before the entry page is used again, as it lies over the page.
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<stock::DamagedSerialPicker>("damagedSerialPicker"); }));
    // Nobody types this quantity: it follows from the two chosen serials, and closing the sheet
    // with Escape keeps them.
    ASSERT_TRUE(waitUntil([&] { return entry->quantityField()->text() == "2"; }))
        << entry->quantityField()->text().toStdString();
    // The calendar is confirmed as it opens, so the test does not depend on a particular day.
    screen.click(entry->dateButton());
    screen.click("calendarOk");
    ASSERT_TRUE(waitUntil([&] { return !entry->dateField()->text().isEmpty(); }));
    // The price may already be filled in from the product. Typing only into an empty field keeps
    // the digits from being added to those present.
    if (entry->priceField()->text().isEmpty()) screen.typeInto(entry->priceField()->lineEdit(), "9000");
    screen.shot("damage_entry");
    screen.click(entry->submitButton());

    // Submitting leads back to the damage list, which is looked up again before its single row is
    // awaited.
    damages = screen.find<stock::DamagedProductListPage>("damagedProductListPage");
    ASSERT_TRUE(damages);
    ASSERT_TRUE(waitUntil([&] { return damages->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(damages->table()->model()->cellAt(0, 1).text, "Phone");
    // One damage record covers both serials, so the list has one row with quantity 2, not two
    // rows.
    EXPECT_EQ(damages->table()->model()->cellAt(0, 3).text, "2 pc");
    screen.shot("damage_list");

    // The stock list and the product's stock details follow: one phone left, only its serial free.
    openFromPanel(screen, "stock", "stock");
    list = screen.find<stock::StockListPage>("stockListPage");
    ASSERT_TRUE(list);
    // Three counted in less two damaged leaves one.
    ASSERT_TRUE(waitUntil([&] { return stockShown(list, "Phone") == "1 pc"; })) << stockShown(list, "Phone").toStdString();
    QTest::mouseClick(list->table()->view()->viewport(), Qt::LeftButton, {}, list->table()->rowActionRect(0, "View").center());
    auto* details = screen.find<stock::BatchWiseStockPanel>("batchWiseStockPanel");
    ASSERT_TRUE(details);
    // The row count is tested first, so the cell is read only when a row exists; the failure
    // message takes the same care.
    ASSERT_TRUE(waitUntil([&] {
        return details->productTable()->model()->rowCount() == 1 &&
               details->productTable()->model()->cellAt(0, 5).text == "1 pc";
    })) << (details->productTable()->model()->rowCount() ? details->productTable()->model()->cellAt(0, 5).text.toStdString()
                                                          : std::string("no row"));
    // The one remaining piece still has its batch row, and index 0 below refers to it.
    ASSERT_TRUE(waitUntil([&] { return details->batchTable()->model()->rowCount() == 1; }));
    // The batch's serials are read apart from its row: the sheet opens once they are in.
    uikit::ModalOverlay* free = nullptr;
    // The call gives null while the serials are not in, so each try asks again and the first
    // success leaves the open sheet in `free`.
    ASSERT_TRUE(waitUntil([&] { return (free = details->openBatchSerials(0)) != nullptr; }));
    // SN-D-2 was neither typed nor tapped, so it is the one still free. Waiting for it first
    // matters: the two absence checks below would also pass on a sheet not yet filled.
    ASSERT_TRUE(screen.waitForText("SN-D-2"));
    EXPECT_FALSE(screen.shownText("SN-D-1"));
    EXPECT_FALSE(screen.shownText("SN-D-3"));
    screen.shot("stock_details_after_damage");
}

}  // namespace
