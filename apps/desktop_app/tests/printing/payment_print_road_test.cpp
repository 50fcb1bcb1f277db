// The payment's receipt and the day closing report on the real print spooler, in the whole
// application with the thermal printer on and the spooler's queue chosen: a due collection saved
// with "Save & Print" and printed from the print page it opens, and a register closed with
// "Close Register & Print Summary". Each job the queue's device received, decoded as a printer
// prints it, shows the figures of its document.
#include "app/application_view.h"
#include "app/root_view.h"
#include "cash/ui/cash_register_pages.h"
#include "paper_reading.h"
#include "parties/ui/party_list_page.h"
#include "parties/ui/payment_entry_page.h"
#include "print_stream_decoder.h"
#include "printing/documents/invoice_pdf_builder.h"
#include "printing/ui/print_invoice_page.h"
#include "spooler_queue.h"
#include "settings/data/setting_models.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "uikit/headers.h"
#include "uikit/number_format.h"
#include "uikit/pdf_text.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using printing_test::paperShows;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

const char* const kQueue = "counter_roll";

// Runs the whole application against a private spooler in place of a real printer. A test starts
// the spooler with its queue, signs up so that the queue becomes the thermal printer, works
// through the screens to a print button, and then has printFromThePageAndReadThePaper turn the
// bytes the queue received back into an image. The checks search that image for pictures of the
// expected texts, so they cover the layout, the encoding and the trip through the spooler
// together.
class RollDocumentsOnTheSpooler : public testing_support::ApplicationOnStandIn {
protected:
    // Gives the first column of the first row, or a null QVariant when the query finds nothing.
    // The null reads as 0 through toInt(), so a wait can poll with it before the row exists.
    QVariant value(const QString& sql) {
        const auto result = local().select(sql, {});
        return result.rows.empty() ? QVariant() : result.rows.at(0).at(0);
    }
    QLineEdit* line(ScreenDriver& screen, const QString& name) { return testing_support::shownLine(screen, name); }
    // Signed up into a new business of `account`, the thermal printer on (80 mm, ESC/POS) with the
    // queue chosen as its printer.
    void signUpWithTheQueue(ScreenDriver& screen, const testing_support::NewAccount& account) {
        signUpIntoANewBusiness(screen, *launcher, account);
        // A fatal assertion inside a helper only leaves that helper, so the failure has to be
        // asked for before the next step; the tests repeat the same check after calling this
        // method.
        if (HasFatalFailure()) return;
        chooseThermalPrinter(QString::fromLatin1(kQueue));
    }
    // Print on the print page the road opened, and the paper of the job the queue received.
    QImage printFromThePageAndReadThePaper(ScreenDriver& screen, printers_test::PrivateSpooler& spooler,
                                           const QString& shot) {
        printing::PrintInvoicePage* page = nullptr;
        // EXPECT is used here because the ASSERT macros return without a value and cannot stand in
        // a function that returns an image. The null check after it takes over the job of
        // stopping.
        EXPECT_TRUE(waitUntil([&] {
            page = screen.visible<printing::PrintInvoicePage>(QStringLiteral("printInvoicePage"));
            return page && page->printButton()->isEnabled();
        }, 30000)) << "the print page";
        if (!page) return {};
        // The wait ends on a preview or on a failure, so a document that could not be built is
        // reported at once with its alert message instead of running out the 30 seconds.
        EXPECT_TRUE(waitUntil([&] {
            return !page->previewPages().isEmpty() ||
                   page->cubit().state().status == printing::PrintInvoiceStateStatus::failure;
        }, 30000));
        EXPECT_FALSE(page->previewPages().isEmpty()) << "the document shown: "
                                                     << page->cubit().state().alert.message.toStdString();
        screen.shot(shot);
        screen.click(page->printButton());
        // The output file exists once the queue's device has received something, so its appearance
        // marks the end of the trip through the spooler. If it never comes, the spooler's error
        // log is the message.
        EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(spooler.output()); }, 30000))
            << qPrintable(spooler.errorLog());
        QFile printed(spooler.output());
        if (!printed.open(QIODevice::ReadOnly)) return {};
        const QByteArray job = printed.readAll();
        EXPECT_EQ(print_decoder::detectProtocol(job), print_decoder::Protocol::escPos);
        const print_decoder::EscPosDecoded decoded = print_decoder::decodeEscPos(job);
        drawerKicks = decoded.drawerKicks;
        // Without a piece there is no paper to look at, and front() on an empty list would be
        // undefined. The drawer kicks are stored before this, since they do not depend on the
        // paper.
        if (decoded.pieces.empty()) return {};
        const QImage paper = decoded.pieces.front().paper;
        // 80 mm is 80 / 25.4 = 3.15 inches, which at 203 dots per inch gives about 639.4 dots; 640
        // is the next width that fills whole bytes of eight dots.
        EXPECT_EQ(paper.width(), 640) << "the 80 mm roll at 203 dpi";
        // Saved before the caller searches it, so the printed paper can be looked at when one of
        // the texts is not found.
        paper.save(QDir(testing_support::testOutputDir(QStringLiteral("printing"))).filePath(shot + "_printed.png"));
        return paper;
    }
    // Starts at -1 so that a job that was never read cannot pass for one with no kicks. It is set
    // by printFromThePageAndReadThePaper and is valid only after that call.
    int drawerKicks = -1;  // of the last job read
    // Draws a text in the style the documents use, for paperShows to look up on the paper. Dots
    // are compared, not characters, so size and weight must be those of the line on the document:
    // an amount printed at 7 and 700 is not looked for at 8 and 400.
    static QImage picture(const QString& text, double size, int weight) {
        return uikit::shapedTextPicture(std::nullopt, std::nullopt, printing::documentTextStyle(size, weight),
                                        uikit::PdfTextAlign::start, uikit::PdfTextDirection::leftToRight, text)
            .pixels;
    }
};

TEST_F(RollDocumentsOnTheSpooler, SaveAndPrintOfADueCollectionPrintsItsReceipt) {
    printers_test::PrivateSpooler spooler;
    START_SPOOLER_WITH_QUEUE(spooler, kQueue);

    // The root widget is handed over as a function, so the driver reads the current one when it
    // calls it and not the one present at construction.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "payment_print_road");
    signUpWithTheQueue(screen, testing_support::NewAccount{.national = QStringLiteral("1711000257"),
                                                           .person = "Halima",
                                                           .pin = "3917",
                                                           .business = "Halima Store",
                                                           .address = "Sylhet"});
    if (HasFatalFailure()) return;
    // Checked before any screen is used, so a missing type stops the test here and not in a later
    // wait for a saved row.
    ASSERT_TRUE(hasTransactionTypes({"customer_opening", "payment_received"}));
    // The party entry is used with its opening balance switch below, so the setting has to have
    // reached the application's state first.
    ASSERT_TRUE(waitUntil([&] { return view()->appState()->state().businessSettingFlags.openingBalance; }, 30000));

    // A customer owing 1,500 from the start, typed into the party entry.
    testing_support::openFromPanel(screen, "party", "party_list");
    if (HasFatalFailure()) return;
    auto* list = screen.find<parties::PartyListPage>("partyListPage");
    ASSERT_TRUE(list);
    // This party appears once the list has its rows, which keeps the click on the add button from
    // coming before the page has loaded.
    ASSERT_TRUE(screen.waitForText("General Customer"));
    screen.click(list->header()->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(screen.waitForText("Select Party Type"));
    screen.typeInto(line(screen, "partyNameField"), "Jamal Hossain");
    screen.typeInto(line(screen, "partyMobileField"), "01812345672");
    screen.click("openingBalanceSwitch");
    // The amount field is shown only after the switch has been turned on, hence the wait between
    // the click and the typing.
    ASSERT_TRUE(waitUntil([&] { return screen.visible("openingAmountField") != nullptr; }));
    screen.typeInto(line(screen, "openingAmountField"), "1500");
    screen.click("partySaveButton");
    ASSERT_TRUE(waitUntil([&] {
        // The rows are read anew at each poll, since the saved party arrives in the list some time
        // after the click. Column 1 holds the name.
        auto* model = list->table()->view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->data(model->index(r, 1)).toString() == "Jamal Hossain") return true;
        return false;
    }, 30000));

    // From its details into the payment entry; 600 collected with "Save & Print".
    int row = -1;
    auto* model = list->table()->view()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->data(model->index(r, 1)).toString() == "Jamal Hossain") row = r;
    // Records that the row offered the action at all; without it a missing "View" would show only
    // as a timeout on the details page.
    bool viewed = false;
    for (const auto& item : list->rowActions(row))
        if (item.text == "View") {
            item.press();
            viewed = true;
        }
    ASSERT_TRUE(viewed);
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("partyDetailsPage") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("৳ 1,500") != nullptr; }, 20000));
    screen.click("partyInfoPayment");
    parties::PaymentEntryPage* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (entry = screen.visible<parties::PaymentEntryPage>("paymentEntryPage")); }));
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("Previous Receivable: ৳ 1,500") != nullptr; }, 20000));
    screen.typeInto(entry->form()->amountField()->lineEdit(), "600");
    // The form works out the remaining due while the amount is typed: 1,500 - 600 = 900. Waiting
    // for it makes sure the typed amount has been taken up before saving.
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("Current Due :৳ 900") != nullptr; }));
    screen.click(entry->form()->savePrintButton());
    // The business is new, so a count of 1 can only be the payment just saved.
    ASSERT_TRUE(waitUntil([&] { return value("SELECT COUNT(*) FROM party_receive_payments").toInt() == 1; }, 20000));

    const QImage paper = printFromThePageAndReadThePaper(screen, spooler, QStringLiteral("road_payment_receipt"));
    // The helper reports with EXPECT, which is not fatal, so HasFailure is needed here;
    // HasFatalFailure would let the checks run on an empty image.
    if (HasFailure()) return;
    const QLocale locale = uikit::currentLocale();
    // The number signed up with, 1711000257, is printed with the country code 880 in front.
    EXPECT_TRUE(paperShows(paper, picture(QStringLiteral("8801711000257"), 8, 400))) << "the shop's phone";
    EXPECT_TRUE(paperShows(paper, picture(QStringLiteral("Payment Receive Invoice"), 8, 400))) << "the title";
    EXPECT_TRUE(paperShows(paper, picture(QStringLiteral("Jamal Hossain"), 8, 400))) << "the party";
    EXPECT_TRUE(paperShows(paper, picture(uikit::formatTakaAmount(1500, locale), 8, 400))) << "the previous due";
    EXPECT_TRUE(paperShows(paper, picture(uikit::formatTakaAmount(600, locale), 7, 700))) << "the amount paid";
    EXPECT_TRUE(paperShows(paper, picture(uikit::formatTakaAmount(900, locale), 8, 400))) << "the current due";
    EXPECT_TRUE(paperShows(paper, picture(QStringLiteral("Halima"), 8, 400))) << "who received it";
    EXPECT_EQ(drawerKicks, 1) << "the receipt of the payment just taken opens the cash drawer";
    // An amount that occurs nowhere in the test. It guards the checks above, which would mean
    // nothing if paperShows found whatever it was given.
    EXPECT_FALSE(paperShows(paper, picture(uikit::formatTakaAmount(4444, locale), 7, 700)));

    // The print page closed, the saved entry is left for the next payment.
    screen.click("appBarLeading");
    ASSERT_TRUE(waitUntil([&] { return screen.visible<parties::PaymentEntryPage>("paymentEntryPage") != nullptr; }));
}

TEST_F(RollDocumentsOnTheSpooler, ARegisterClosedWithPrintPrintsItsDayClosingReport) {
    printers_test::PrivateSpooler spooler;
    START_SPOOLER_WITH_QUEUE(spooler, kQueue);

    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "day_closing_print_road");
    signUpWithTheQueue(screen, testing_support::NewAccount{.national = QStringLiteral("1711000258"),
                                                           .person = "Sumon",
                                                           .pin = "5281",
                                                           .business = "Sumon Mart",
                                                           .address = "Barishal"});
    if (HasFatalFailure()) return;

    // The counters' screen, as its menu entry opens it.
    core::MenuPermission all;
    // The page is pushed straight onto the navigator and not through the menu, so the permission
    // has to be handed over with the route.
    all.isRead = all.isWrite = all.isDelete = all.isPrint = true;
    view()->navigator().push(QStringLiteral("cash_counter_list"),
                             core::RouteExtras::map({{QStringLiteral("permission"), all}}));
    cash::CashCounterListPage* page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = screen.visible<cash::CashCounterListPage>("cashCounterListPage")); }));
    screen.click("headerAdd");
    ASSERT_TRUE(waitUntil([&] { return line(screen, "counterNumberField") != nullptr; }));
    screen.typeInto(line(screen, "counterNumberField"), "7");
    screen.click("counterSave");
    uikit::FlexTable* table = page->screen()->table();
    // Reads a cell of the first row, the only counter of the new business. It gives an empty
    // string while the table has no rows, so it can be polled during loading. Column 1 is the
    // counter's number and column 3 its status.
    auto cell = [&](int column) {
        QAbstractItemModel* m = table->view()->model();
        return m->rowCount() ? m->data(m->index(0, column)).toString() : QString();
    };
    // Waits until the action has a rectangle on the first row and clicks its centre on the
    // viewport. The ASSERT leaves only this lambda, so each use is followed by a check for a fatal
    // failure.
    auto clickRowAction = [&](const QString& action) {
        ASSERT_TRUE(waitUntil([&] { return !table->rowActionRect(0, action).isEmpty(); })) << action.toStdString();
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, action).center());
    };
    ASSERT_TRUE(waitUntil([&] { return cell(1) == "7"; }, 20000));

    // Opened with 300 in the drawer, closed with 280 counted and the summary printed.
    clickRowAction(QStringLiteral("Start Register"));
    if (HasFatalFailure()) return;
    QLineEdit* opening = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (opening = line(screen, "openingBalanceField")) != nullptr; }));
    screen.click(opening);
    // Selects the field's content, so that the typed amount replaces it and is not added to it.
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type("300");
    screen.click("startRegisterConfirm");
    ASSERT_TRUE(waitUntil([&] { return cell(3) == "Open"; }, 20000));
    clickRowAction(QStringLiteral("View Current Register"));
    if (HasFatalFailure()) return;
    QLineEdit* counted = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        counted = line(screen, "physicalClosingField");
        // The dialog fills this field with the calculated closing: 300 at the opening and nothing
        // sold. Typing before that value arrives could let the loaded figure overwrite the typed
        // one.
        return counted && counted->text() == "300.00";
    }, 20000));
    screen.click(counted);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.press(Qt::Key_Backspace);
    screen.type("280");
    screen.shot("current_register_close_and_print");
    screen.click("closeRegisterPrintButton");

    const QImage paper = printFromThePageAndReadThePaper(screen, spooler, QStringLiteral("road_day_closing"));
    if (HasFailure()) return;
    const QLocale locale = uikit::currentLocale();
    EXPECT_TRUE(paperShows(paper, picture(QStringLiteral("8801711000258"), 8, 400))) << "the shop's phone";
    EXPECT_TRUE(paperShows(paper, picture(QStringLiteral("Day Closing Report"), 8, 400))) << "the title";
    EXPECT_TRUE(paperShows(paper, picture(QStringLiteral("Physical Closing Balance"), 7, 700)));
    EXPECT_TRUE(paperShows(paper, picture(uikit::formatTakaAmount(280, locale), 7, 700))) << "the counted amount";
    EXPECT_TRUE(paperShows(paper, picture(uikit::formatTakaAmount(300, locale), 7, 700)))
        << "the calculated closing of the closing moment, not the zeros after it";
    // The counted 280 less the calculated 300 gives -20, so the sign is printed too.
    EXPECT_TRUE(paperShows(paper, picture(uikit::formatTakaAmount(-20, locale), 8, 400))) << "the difference";
    EXPECT_TRUE(paperShows(paper, picture(QStringLiteral("Sumon"), 8, 400))) << "the counter's user";
    EXPECT_EQ(drawerKicks, 0) << "the day closing report leaves the counted drawer shut";

    // Back from the print page: the register is closed and its dialog gone.
    screen.click("appBarLeading");
    // The status is read from the list under the print page, so this shows both that the register
    // was closed and that the list was refreshed.
    ASSERT_TRUE(waitUntil([&] { return cell(3) == "Closed"; }, 20000));
    EXPECT_FALSE(screen.visible<QWidget>("currentRegisterDialog"));
}

}  // namespace
