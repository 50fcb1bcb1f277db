// A purchase and a sale return on the real print spooler, in the whole application with the
// thermal printer on and the spooler's receipt queue chosen: a bill keyed in and saved with
// "Save & Print", and a sale return printed from its details through the print page. Each job
// the queue's device received, decoded as a printer prints it, shows the voucher's figures.
#include "app/application_view.h"
#include "app/root_view.h"
#include "database/engine/database_client.h"
#include "print_stream_decoder.h"
#include "paper_reading.h"
#include "printing/documents/invoice_pdf_builder.h"
#include "printing/ui/print_invoice_page.h"
#include "spooler_queue.h"
#include "purchases/ui/purchase_entry_page.h"
#include "purchases/ui/purchase_line_panel.h"
#include "purchases/ui/purchase_list_pages.h"
#include "purchase_road_steps.h"
#include "returns/ui/sale_return_list_pages.h"
#include "settings/data/setting_models.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/buttons.h"
#include "uikit/headers.h"
#include "uikit/number_format.h"
#include "uikit/pdf_text.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testing_support::focusIs;
using testing_support::ScreenDriver;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

// Both tests can use the same queue name because each starts a spooler of its own.
const char* const kQueue = "voucher_receipt";

// Holds what the two tests share: an account, its goods and cash, and the reading of the printed
// job. prepare() has to run first, since it fills the signed-in business and the ids that
// common(), upload() and the tests use. printedPaper() comes last, after something has been
// printed.
class VoucherOnTheSpooler : public testing_support::ApplicationOnStandIn {
protected:
    // Each uploaded row goes through here, so that it carries the signed-in business's ownership
    // data and the present time.
    json common(json data) const { return signedIn_.owned(std::move(data), QDateTime::currentMSecsSinceEpoch()); }
    // Rows another device of the user uploads.
    void upload(const std::string& txn, const testing_support::UploadRows& rows) {
        // The class name is needed: this two-argument upload hides the inherited one, and an
        // unqualified call would not find it.
        ApplicationOnStandIn::upload(signedIn_.token, txn, rows);
    }

    // Signed up, the spooler's queue chosen as the thermal printer (80 mm, ESC/POS), a product
    // and 500 in the cash box uploaded and come down.
    void prepare(ScreenDriver& screen, printers_test::PrivateSpooler& spooler, const testing_support::NewAccount& account) {
        // This also points CUPS_SERVER at the private spooler, so it is done before the
        // application is asked to print anything.
        ASSERT_TRUE(printing_test::queueForTheApplication(spooler, QString::fromLatin1(kQueue)));
        signUpIntoANewBusiness(screen, *launcher, account);
        // A fatal failure inside a helper only returns from that helper, so it has to be checked
        // here, and the tests check again after calling prepare().
        if (::testing::Test::HasFatalFailure()) return;
        signedIn_ = signedIn();
        // The ids of the unit and the cash payment mode are looked up on the server, because the
        // rows below must refer to ones that exist there.
        unit_ = serverValue("SELECT id FROM mst_tbl_units WHERE is_global = 1 ORDER BY name LIMIT 1");
        cash_ = serverValue("SELECT id FROM mst_tbl_payment_mode WHERE content_key = 'cash'");
        ASSERT_FALSE(unit_.empty() || cash_.empty());
        // The product names its category by id, so both travel in the same upload. The purchase
        // price of 50 is what the purchase test multiplies by 3, and the 500 in cash more than
        // covers the resulting 150. The cash is dated one second back so that it does not lie in
        // the future.
        upload("other-device-1",
               {{"product_categories", common({{"id", "road-cat"}, {"name", "Grocery"}, {"is_global", 0}, {"is_parent", 0}})},
                {"products", common({{"id", "road-dal"}, {"barcode", "880300"}, {"name", "Masoor Dal"},
                                     {"is_batch_wise", 0}, {"is_manage_stock", 1}, {"category_id", "road-cat"},
                                     {"unit_id", unit_}, {"is_serialized", 0}, {"purchase_price", 50},
                                     {"mrp_price", 60}, {"sale_price", 55}})},
                {"transaction_cash_in", common({{"id", "road-cash-in"}, {"date", QDateTime::currentMSecsSinceEpoch() - 1000},
                                                {"amount", 500}, {"payment_mode_id", cash_}})}});
        if (::testing::Test::HasFatalFailure()) return;
        // The upload only reaches the server; the screens work on the local database, so both rows
        // must have come down before a test goes on.
        ASSERT_TRUE(waitUntil([&] {
            return localCount("SELECT COUNT(*) FROM products WHERE id = 'road-dal'") == 1 &&
                   localCount("SELECT COUNT(*) FROM transaction_cash_in WHERE id = 'road-cash-in'") == 1;
        }, 30000)) << "the product and the cash came down";

        chooseThermalPrinter(QString::fromLatin1(kQueue));
    }

    // The paper of the job the queue's device received.
    QImage printedPaper(printers_test::PrivateSpooler& spooler, const QString& name) {
        // The first of two waits: the device file has to exist and hold something before it is
        // worth decoding.
        if (!waitUntil([&] { return QFileInfo::exists(spooler.output()) && QFileInfo(spooler.output()).size() > 0; }, 30000)) {
            // ADD_FAILURE records the failure without returning, which lets the function hand back
            // a null image; the callers stop on that.
            ADD_FAILURE() << "no job reached the queue: " << qPrintable(spooler.errorLog());
            return {};
        }
        // Read until the whole job decodes: the device file may still be written.
        print_decoder::EscPosDecoded decoded;
        // Kept outside the lambda so that the last bytes read are still there for the checks after
        // the wait.
        QByteArray job;
        // Each attempt reads the file again from the start. The result of the wait is not looked
        // at, because the two checks below tell a wrong protocol from a job that decoded to
        // nothing.
        waitUntil([&] {
            QFile printed(spooler.output());
            if (!printed.open(QIODevice::ReadOnly)) return false;
            job = printed.readAll();
            if (print_decoder::detectProtocol(job) != print_decoder::Protocol::escPos) return false;
            decoded = print_decoder::decodeEscPos(job);
            return !decoded.pieces.empty();
        }, 10000);
        EXPECT_EQ(print_decoder::detectProtocol(job), print_decoder::Protocol::escPos);
        if (decoded.pieces.empty()) {
            ADD_FAILURE() << "nothing decoded";
            return {};
        }
        // Only the first piece is looked at, so what the tests search for has to be on it.
        const QImage paper = decoded.pieces.front().paper;
        // 640 dots at 203 to the inch are about 80 mm.
        EXPECT_EQ(paper.width(), 640) << "the 80 mm roll at 203 dpi";
        paper.save(QDir(testing_support::testOutputDir(QStringLiteral("printing"))).filePath(name));
        return paper;
    }

    // Draws a text in the documents' own style, so that it can be looked for in the printed
    // picture. The size and weight must be those the receipt uses for that text, or it will not be
    // found even when it is printed.
    static QImage picture(const QString& text, double size, int weight) {
        return uikit::shapedTextPicture(std::nullopt, std::nullopt, printing::documentTextStyle(size, weight),
                                        uikit::PdfTextAlign::start, uikit::PdfTextDirection::leftToRight, text)
            .pixels;
    }

    // Empty until prepare() has signed up; the token and the business id are read from it.
    testing_support::SignedUpBusiness signedIn_;
    std::string unit_, cash_;
};

TEST_F(VoucherOnTheSpooler, APurchaseSavedWithSaveAndPrintSendsItsReceiptToTheChosenQueue) {
    printers_test::PrivateSpooler spooler;
    START_PRIVATE_SPOOLER(spooler);
    // The driver gets a function and not a widget, so it asks for the root at the time it needs
    // it.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "purchase_print_road");
    prepare(screen, spooler,
            {.national = QStringLiteral("1711000071"), .person = "Jamal", .pin = "4826",
             .business = "Jamal Dal House", .address = "Barishal"});
    // Without this the test would go on with an account or a product that is missing.
    if (HasFatalFailure()) return;

    purchases::PurchaseEntryPage* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(purchases_road::openNewPurchase(screen, page));
    purchases::PurchaseLinePanel* panel = page->body()->linePanel();
    purchases::PurchaseEntryCubit& cubit = page->body()->cubit();

    // The code scanned into the product field, 3 into the quantity, Enter through the prices.
    QLineEdit* code = panel->productField()->lineEdit();
    code->setFocus();
    ASSERT_TRUE(focusIs(code));
    // A single digit opens the suggestion list first. Once it is shown, Ctrl+A selects that digit,
    // so the full code typed next replaces it instead of following it.
    screen.type(QStringLiteral("8"));
    ASSERT_TRUE(waitUntil([&] { return panel->productField()->isListShown(); }));
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(QStringLiteral("880300"));
    screen.press(Qt::Key_Return);
    // The lookup ends later than the key press, so the quantity is entered only when the editor
    // holds the product.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().editorProduct.name == QStringLiteral("Masoor Dal"); }))
        << cubit.state().editorProduct.name.toStdString();
    // Ctrl+Q takes the focus to the quantity, and Ctrl+E further down to the price.
    screen.press(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(focusIs(panel->quantityField()->lineEdit()));
    // Selecting everything makes the 3 replace whatever quantity the field already holds.
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(QStringLiteral("3"));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().editorQuantity == 3; }));
    screen.press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(focusIs(panel->priceField()->lineEdit()));
    // Enter is pressed until the line has been added, at most five times. The loop does not depend
    // on the exact number of price fields, and it sends no further Enter once a line is there.
    for (int i = 0; i < 5 && cubit.state().lines.empty(); ++i) screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().lines.size() == 1; }))
        << cubit.purchaseLineProblem().value_or("").toStdString() << " / " << cubit.state().warning.text.toStdString();
    // 3 at the purchase price of 50.
    EXPECT_EQ(cubit.state().linesSubtotal(), 150);

    // Paid in full with Ctrl+F, then "Save & Print".
    purchases::PurchaseSummaryPanel* summary = page->body()->summary();
    // The shortcut is pressed with the paid field focused; it fills in the full 150, which the
    // state must show before saving.
    summary->paidField()->lineEdit()->setFocus();
    ASSERT_TRUE(focusIs(summary->paidField()->lineEdit()));
    screen.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().paidAmount == 150; })) << cubit.state().paidAmount;
    ASSERT_TRUE(waitUntil([&] { return summary->savePrintButton()->isVisible(); }));
    screen.shot(QStringLiteral("purchase_before_save_and_print"));
    screen.click(summary->savePrintButton());
    // The bill is looked for in the local database, so a failed save is reported here with the
    // screen's message and not later as a missing job.
    ASSERT_TRUE(waitUntil([&] { return localCount("SELECT COUNT(*) FROM purchases") == 1; }, 20000))
        << cubit.state().message.toStdString() << " | " << cubit.state().warning.text.toStdString();
    EXPECT_FALSE(toasts().contains("No printer is selected"));

    const QImage paper = printedPaper(spooler, QStringLiteral("road_purchase_receipt_printed.png"));
    ASSERT_FALSE(paper.isNull());
    // The expected amounts are formatted with the application's locale, so that their digits and
    // separators match the receipt's.
    const QLocale locale = uikit::currentLocale();
    // "Total Bill Amount:" and its value, bold 7 pt; the product's name; nothing the bill lacks.
    EXPECT_TRUE(printing_test::paperShows(paper, picture(uikit::formatTakaAmount(150, locale), 7, 700)))
        << "the bill's total";
    EXPECT_TRUE(printing_test::paperShows(paper, picture(QStringLiteral("Masoor Dal"), 8, 400)));
    EXPECT_TRUE(printing_test::paperShows(paper, picture(QStringLiteral("Jamal"), 8, 400))) << "the receiver";
    // An amount that is not on the bill must not be found; otherwise the matches above would prove
    // nothing.
    EXPECT_FALSE(printing_test::paperShows(paper, picture(uikit::formatTakaAmount(4444, locale), 7, 700)));
}

TEST_F(VoucherOnTheSpooler, ASaleReturnPrintedFromItsDetailsSendsItsReceiptToTheChosenQueue) {
    printers_test::PrivateSpooler spooler;
    START_PRIVATE_SPOOLER(spooler);
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_return_print_road");
    prepare(screen, spooler,
            {.national = QStringLiteral("1711000072"), .person = "Shirin", .pin = "5917",
             .business = "Shirin Grocery", .address = "Cumilla"});
    if (HasFatalFailure()) return;
    // The return needs a customer that exists on the server; this takes the party of the new
    // business whose phone is 'N/A'.
    const std::string customer =
        serverValue("SELECT id FROM parties WHERE business_id = ? AND phone = 'N/A'", {signedIn_.business});
    ASSERT_FALSE(customer.empty());
    // A quick return of 3 at 55, 100 refunded, made on another device.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The figures belong together: 3 at 55 make the total of 165, and with 100 paid back and no
    // earlier balance, 65 is left over. The details row refers to the return by its id, and to the
    // product uploaded in prepare().
    upload("other-device-2",
           {{"sale_returns", common({{"id", "road-return"}, {"return_no", "SR-ROAD-7"}, {"return_date", now},
                                     {"total_amount", 165}, {"total_paid", 100}, {"previous_balance", 0},
                                     {"customer_id", customer}, {"payment_mode_id", cash_}})},
            {"sale_return_details_quick", common({{"id", "road-return-1"}, {"quantity", 3}, {"price", 55},
                                                  {"product_id", "road-dal"}, {"unit_id", unit_},
                                                  {"sale_return_id", "road-return"}})}});
    if (HasFatalFailure()) return;
    // Waits for the details row, since a return without its line would print without the product.
    ASSERT_TRUE(waitUntil([&] { return localCount("SELECT COUNT(*) FROM sale_return_details_quick") == 1; }, 30000))
        << "the return came down";

    testing_support::openFromPanel(screen, QStringLiteral("sales"), QStringLiteral("sales_return"));
    auto* list = screen.find<returns::SaleReturnListPage>(QStringLiteral("saleReturnListPage"));
    ASSERT_TRUE(list);
    // The row being in the database is not enough; the list must show it before its actions can be
    // found.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(list->table()->model(), 1); }, 20000));
    EXPECT_TRUE(list->table()->rowActionNames(0).contains(QStringLiteral("Print")));
    // The action is found by its rectangle in the table and not as a button of its own, so an
    // empty rectangle means that it is not shown.
    const QRect view = list->table()->rowActionRect(0, QStringLiteral("View"));
    ASSERT_FALSE(view.isEmpty());
    // The click goes to the viewport, as the rectangle's centre is given in its coordinates.
    QTest::mouseClick(list->table()->view()->viewport(), Qt::LeftButton, {}, view.center());
    auto* details = screen.find<returns::SaleReturnDetailsPage>(QStringLiteral("saleReturnDetailsPage"));
    ASSERT_TRUE(details && details->printButton());
    // The button can exist before it can be used, and a click on a hidden or disabled one would do
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return details->printButton()->isVisible() && details->printButton()->isEnabled(); }));
    screen.shot(QStringLiteral("sale_return_details_print"));
    screen.click(details->printButton());

    auto* printPage = screen.find<printing::PrintInvoicePage>(QStringLiteral("printInvoicePage"));
    ASSERT_TRUE(printPage);
    // Both conditions are needed: the page must be back in its idle state and have at least one
    // preview page, so that the click below prints a finished receipt.
    ASSERT_TRUE(waitUntil([&] {
        return printPage->cubit().state().status == printing::PrintInvoiceStateStatus::initial &&
               !printPage->previewPages().isEmpty();
    }, 20000)) << "the receipt is built and previewed";
    screen.shot(QStringLiteral("sale_return_print_page"));
    screen.click(printPage->printButton());
    // The toast is the application's own word that the print went through; the paper read next
    // shows what really reached the device.
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Printed successfully!"); }, 30000))
        << toasts().join(" | ").toStdString() << " | " << printPage->cubit().state().alert.message.toStdString();

    const QImage paper = printedPaper(spooler, QStringLiteral("road_sale_return_receipt_printed.png"));
    ASSERT_FALSE(paper.isNull());
    const QLocale locale = uikit::currentLocale();
    EXPECT_TRUE(printing_test::paperShows(paper, picture(QStringLiteral("Return No: SR-ROAD-7"), 8, 400)));
    // The return's total is in regular weight at 7 pt, unlike the bold total of the purchase
    // receipt, so the picture is drawn that way.
    EXPECT_TRUE(printing_test::paperShows(paper, picture(uikit::formatTakaAmount(165, locale), 7, 400)))
        << "the return's total";
    EXPECT_TRUE(printing_test::paperShows(paper, picture(QStringLiteral("Current Advance Amount"), 8, 400)))
        << "165 returned, 100 refunded: 65 stays with the customer";
    // The same counter-check as for the purchase, in the style of this receipt's total so that the
    // two searches are comparable.
    EXPECT_FALSE(printing_test::paperShows(paper, picture(uikit::formatTakaAmount(4444, locale), 7, 400)));
}

}  // namespace
