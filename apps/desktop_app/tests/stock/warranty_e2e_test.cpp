// A warranty case as a person handles it: the whole application against the stand-in server on
// free loopback ports, signed up into a new business with a product under warranty, its serials
// and supplier, and one serial sold through the sales repository; from the navigation panel the
// warranty list, "Add New", the sold serial typed in, saved; then the case claimed, received
// with a replacement serial and delivered, and the list shows it delivered.
#include "app/app_boot_services.h"
#include "app/root_view.h"
#include "core/startup/dependency_bundle.h"
#include "parties/data/party_repository.h"
#include "products/data/product_repository.h"
#include "sales/data/sale_repository.h"
#include "stock/ui/warranty_details_page.h"
#include "stock/ui/warranty_list_page.h"
#include "serialised_phone.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/own_catalogue_rows.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testing_support::ScreenDriver;
using testing_support::openFromPanel;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::warranty;

// The running application, its services and the database client come from the base class; this
// class adds the two gestures the warranty steps share.
class WarrantyFromThePanel : public testing_support::ApplicationOnStandIn {
protected:
    void clickCard(QWidget* card) {
        // A fatal failure here leaves just this helper, not the test that called it.
        ASSERT_TRUE(card);
        // The click lands near the card's top left corner and not in its middle, and the events
        // are then run so that the dialog can open before the caller looks for it.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
    }
    // The three dialogs share their field names, so one helper serves claim, receive and delivery.
    // The date is taken by accepting the calendar as it opens.
    void pickTodayAndSave(ScreenDriver& screen, const QString& serial = {}) {
        screen.click(screen.find<QLineEdit>("warrantyDialogDate"));
        screen.click(screen.find("calendarOk"));
        if (!serial.isEmpty()) {
            screen.click(screen.find<QLineEdit>("warrantyDialogSerial"));
            // Selecting the field's content first makes the typed serial replace whatever the
            // dialog had filled in, instead of being added to it.
            screen.press(Qt::Key_A, Qt::ControlModifier);
            screen.type(serial);
        }
        screen.click(screen.find("warrantyDialogSave"));
    }
};

// The supplier, product and sale are written through repositories, because the warranty steps are
// what is tested here. From the navigation panel on, the case is driven by clicks and typing.
TEST_F(WarrantyFromThePanel, ASoldSerialIsClaimedReceivedAndDeliveredToItsCustomer) {
    // The checks below compare English texts such as "Requested" and "Add Warranty Claim", so the
    // language is fixed before the first screen is used.
    uikit::setCurrentLanguage(uikit::Language::english);
    // The driver gets a function instead of a pointer, so it asks for the root window anew each
    // time.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "warranty_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    // A fatal failure inside the sign-up helper ends only that helper, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;

    // Business and user were created by the sign-up, so their ids are read back and not written
    // down as constants.
    const QString business = services->readCurrentBusiness().businessId;
    const QString user = services->readSignedInUser().id;
    ASSERT_FALSE(business.isEmpty());
    // Master rows come from the server after sign-up. The wait of up to 30 seconds keeps the
    // inserts below from using an empty type id.
    ASSERT_TRUE(waitUntil([&] { return !idOf("party_types", "supplier").isEmpty() && !idOf("transaction_type", "sale").isEmpty(); },
                          30000))
        << "the master rows arrive";
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 day = 86'400'000;

    parties::PartyRepository partyRepository(client());
    for (const auto& [id, name, type] : {std::tuple{"sup-e2e", "Rafi Traders", "supplier"},
                                         std::tuple{"cust-e2e", "Karim", "customer"}})
        ASSERT_TRUE(partyRepository
                        .insertParty({.id = id,
                                      .partyName = name,
                                      .mobileNumber = "01811000000",
                                      .partyTypeId = idOf("party_types", type),
                                      .businessId = business,
                                      .stamp = {.createdBy = user, .createdAt = now}})
                        .ok());
    testing_support::seedOwnCategoryAndUnit(client(), business, user, "Phones");
    // The two serials differ only in id and number; both belong to product p-e2e.
    auto serial = [&](const char* id, const char* number) {
        return products::ProductSerial{.id = id,
                                       .businessId = business,
                                       .stamp = {.createdBy = user, .createdAt = now},
                                       .serialNo = number,
                                       .productId = "p-e2e"};
    };
    products::ProductRepository productRepository(client());
    products::Product phone = stock_road::serialisedPhone("p-e2e", "8801", "Phone X", business, user, now);
    // Matches the sold serial's warranty below, which ends 365 days after the sale.
    phone.warrantyDays = 365;
    // Two serials go into stock but only SN-E2E-1 is sold, so the search later has to find the
    // right one.
    ASSERT_TRUE(productRepository
                    .insertProduct({.product = phone, .serials = {serial("ps-1", "SN-E2E-1"), serial("ps-2", "SN-E2E-2")}})
                    .ok());

    // One serial sold: the sale writes its line, the sold serial and the serial's warranty.
    sales::SaleLine line{.id = "sl-e2e",
                         .quantity = 1,
                         .price = 12000,
                         .productId = QString("p-e2e"),
                         .saleId = QString("sale-e2e"),
                         .unitId = QString("unit-1"),
                         .businessId = business,
                         .stamp = {.createdBy = user, .createdAt = now}};
    // The serial number ties the records together: it must be the same in the product's serials,
    // in the sold serial and in the warranty.
    line.productSerials = std::vector<sales::SaleProductSerial>{{.id = "ss-e2e",
                                                                 .businessId = business,
                                                                 .stamp = {.createdBy = user, .createdAt = now},
                                                                 .serialNo = "SN-E2E-1",
                                                                 .productId = "p-e2e",
                                                                 .saleId = "sale-e2e"}};
    // The end date is 365 x 86,400,000 = 31,536,000,000 ms after now. That is beyond 32 bits, so
    // day has to stay a qint64.
    line.warranties = std::vector<sales::ProductWarranty>{{.id = "w-e2e",
                                                           .purchaseVoucherNo = "OPENING",
                                                           .purchaseDate = now,
                                                           .supplierId = "sup-e2e",
                                                           .productId = "p-e2e",
                                                           .saleVoucherNo = QString("INV-E2E-1"),
                                                           .productSerialNo = "SN-E2E-1",
                                                           .saleDate = now,
                                                           .lastWarrantyDate = now + 365 * day,
                                                           .businessId = business,
                                                           .stamp = {.createdBy = user, .createdAt = now}}};
    // The total of 12000 is the one line, 1 at 12000, and the invoice number is the one the
    // warranty names as its sale voucher.
    const sales::Sale sale{.id = "sale-e2e",
                           .invoiceNo = "INV-E2E-1",
                           .invoiceDate = now,
                           .totalInvoiceAmount = 12000,
                           .customerId = "cust-e2e",
                           .paymentModeId = idOf("mst_tbl_payment_mode", "cash"),
                           .businessId = business,
                           .stamp = {.createdBy = user, .createdAt = now}};
    sales::SaleRepository saleRepository(client());
    const auto written = saleRepository.insertSale({}, {line}, sale, {}, std::nullopt);
    ASSERT_TRUE(written.ok()) << written.failureText().toStdString();

    openFromPanel(screen, "stock", "warranty_list");
    ASSERT_TRUE(screen.find("warrantyListPage"));
    screen.click(screen.find("warrantyListPage")->findChild<QWidget*>("headerAdd"));
    auto* saleField = screen.find<QLineEdit>("warrantySaleField");
    ASSERT_TRUE(saleField);
    // Typing before the entries are loaded would find no sale, so the form's dropdown has to be
    // filled first.
    ASSERT_TRUE(waitUntil([&] {
        auto* form = screen.find("warrantyEntryForm");
        return form && !form->findChild<uikit::SearchableDropdown*>()->entries().empty();
    })) << "the sale arrives";
    // The window is activated so that the typed keys reach the field.
    root->activateWindow();
    // The serial is typed in lower case while it was stored in upper case, so the match must not
    // depend on case. Once found, the field shows the invoice number in place of the typed serial.
    screen.typeInto(saleField, "sn-e2e-1");
    ASSERT_TRUE(waitUntil([&] { return saleField->text() == "INV-E2E-1"; })) << saleField->text().toStdString();
    EXPECT_EQ(screen.find<QLineEdit>("warrantySerialField")->text(), "SN-E2E-1");
    EXPECT_EQ(screen.find<QLineEdit>("warrantyProductField")->text(), "Phone X");
    screen.shot("entry");
    screen.click(screen.find("warrantyEntrySave"));

    auto* list = screen.find<stock::WarrantyListPage>("warrantyListPage");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->table()->model()->rowCount() == 1; }));
    // The customer's name was never typed into the form; it comes from the sale that the serial
    // led to.
    EXPECT_EQ(list->table()->model()->cellAt(0, 2).text, "Karim");
    EXPECT_EQ(list->table()->model()->cellAt(0, 3).text, "Requested");
    // "View" is reached through a rectangle in the table and not as a widget of its own, so the
    // click goes to the viewport at that spot.
    const QRect view = list->table()->rowActionRect(0, "View");
    QTest::mouseClick(list->table()->view()->viewport(), Qt::LeftButton, {}, view.center());

    auto* details = screen.find<stock::WarrantyDetailsPage>("warrantyDetailsPage");
    ASSERT_TRUE(details);
    ASSERT_TRUE(screen.waitForText("Karim"));
    // The steps run in order: claim, receive, delivery. Each waits for its card's tick before the
    // next card is clicked, so a save still under way is not overtaken.
    clickCard(details->claimCard());
    ASSERT_TRUE(screen.waitForText("Add Warranty Claim"));
    pickTodayAndSave(screen);
    ASSERT_TRUE(waitUntil([&] { return details->claimCard()->tick()->isChecked(); }));
    clickCard(details->receiveCard());
    ASSERT_TRUE(screen.waitForText("Add Warranty Receive"));
    // The replacement is a new number that is not among the product's own serials, so it cannot be
    // taken for one of them.
    pickTodayAndSave(screen, "SN-REPL-9");
    ASSERT_TRUE(waitUntil([&] { return details->receiveCard()->tick()->isChecked(); }));
    clickCard(details->deliveryCard());
    ASSERT_TRUE(screen.waitForText("Add Warranty Delivery"));
    // The customer gets the replacement, so the same number is entered again and is later expected
    // in a column of its own.
    pickTodayAndSave(screen, "SN-REPL-9");
    ASSERT_TRUE(waitUntil([&] { return details->deliveryCard()->tick()->isChecked(); }));
    screen.shot("details");

    openFromPanel(screen, "stock", "warranty_list");
    // The page is looked up again after navigating, because the earlier pointer may belong to a
    // page that is gone.
    list = screen.find<stock::WarrantyListPage>("warrantyListPage");
    ASSERT_TRUE(list);
    // The row count is tested first, so no cell is read while the table is still empty.
    ASSERT_TRUE(waitUntil(
        [&] { return list->table()->model()->rowCount() == 1 && list->table()->model()->cellAt(0, 3).text == "Delivered"; }));
    screen.shot("list");
    // The test has made just one case, so the query needs no condition. The checks below go by
    // position: 3 and 4 are the two serials, 5 is the business.
    const auto stored = client().getFirstOrNull(
        "SELECT is_claim, is_receive, is_delivery, replace_product_serial_no, delivery_product_serial_no, "
        "business_id FROM product_warranty_details");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(3).toString(), "SN-REPL-9");
    EXPECT_EQ(stored->at(4).toString(), "SN-REPL-9");
    EXPECT_EQ(stored->at(5).toString(), business);

    // A role without the delete right (the stand-in's staff role) sees the warning and keeps the case.
    stock::WarrantyRepository warranties(client());
    // The list page is built directly in a window of its own, on the same database and business,
    // so that only the rights differ from the signed-in user's.
    QWidget staffWindow;
    staffWindow.resize(1200, 800);
    auto* layout = new QVBoxLayout(&staffWindow);
    // The page owns its cubit and becomes a child of the window. The repository is declared before
    // the window, so it is still there when the page is destroyed.
    auto* staffList = new stock::WarrantyListPage(
        std::make_unique<stock::WarrantyListCubit>(warranties, business, stock::WarrantyRights{true, false}), {});
    layout->addWidget(staffList);
    staffWindow.show();
    // This second driver searches the staff window, so the application's own list page cannot
    // answer for it.
    ScreenDriver staff([&] { return &staffWindow; }, "warranty_e2e");
    ASSERT_TRUE(waitUntil([&] { return staffList->table()->model()->rowCount() == 1; }));
    QTest::mouseClick(staffList->table()->view()->viewport(), Qt::LeftButton, {},
                      staffList->table()->rowActionRect(0, "Delete").center());
    ASSERT_TRUE(staff.waitForText("You don't have delete access!"));
    // Refusing means more than the warning: the confirmation must not open either, and the row
    // must still be stored.
    EXPECT_FALSE(staff.visible<QWidget>("deleteOverlay"));
    EXPECT_TRUE(client().getFirstOrNull("SELECT id FROM product_warranty_details").has_value());
}

}  // namespace
