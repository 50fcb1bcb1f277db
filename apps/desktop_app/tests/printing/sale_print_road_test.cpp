// The counter's receipt on the real print spooler: in the whole application a sale is rung up by
// keyboard with the thermal printer on and the spooler's receipt queue chosen; "Save & Print"
// (Ctrl+S) sends the receipt, and the job the queue's device received, decoded as a printer would
// print it, shows the sale's total.
#include "app/application_view.h"
#include "app/root_view.h"
#include "paper_reading.h"
#include "print_stream_decoder.h"
#include "printing/documents/invoice_pdf_builder.h"
#include "paper_reading.h"
#include "spooler_queue.h"
#include "sales/ui/barcode_reader_input.h"
#include "sales/ui/sale_entry_page.h"
#include "sales/ui/sale_entry_tab_frame.h"
#include "sales/ui/sale_line_editor.h"
#include "sales/ui/sale_panel.h"
#include "settings/data/setting_models.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/number_format.h"
#include "uikit/pdf_text.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

using testing_support::ScreenDriver;
using testing_support::waitUntil;
using json = nlohmann::json;
using printing_test::paperShows;

namespace {

const char* const kQueue = "counter_receipt";

const testing_support::NewAccount kAccount{.national = QStringLiteral("1711000041"),
                                          .person = "Nasrin",
                                          .pin = "4826",
                                          .business = "Nasrin Corner Shop",
                                          .address = "Khulna"};

class ReceiptOnTheSpooler : public testing_support::ShelfOnStandIn {
protected:
    // Rice at 60 with an opening stock of 10, uploaded by another device of the user.
    void uploadRice() {
        uploadShelf({{"road-rice", "880100", "Miniket Rice", "road-open",
                      {{"purchase_price", 50}, {"mrp_price", 60}, {"sale_price", 55}}}});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitUntil(
            [&] { return localCount("SELECT COUNT(*) FROM product_stock_summary WHERE product_id = 'road-rice'") == 1; },
            30000))
            << "the stock came down";
    }
};

}  // namespace

TEST_F(ReceiptOnTheSpooler, SaveAndPrintSendsTheReceiptWithTheSalesTotalToTheChosenQueue) {
    printers_test::PrivateSpooler spooler;
    START_SPOOLER_WITH_QUEUE(spooler, kQueue);

    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_print_road");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    uploadRice();
    if (HasFatalFailure()) return;

    // The thermal printer on (80 mm, ESC/POS) and the queue chosen as the receipt printer.
    chooseThermalPrinter(QString::fromLatin1(kQueue));
    if (HasFatalFailure()) return;

    ASSERT_TRUE(waitUntil(
        [&] { return screen.visible<QWidget>("menuGroup_sales") || screen.visible<QWidget>("menuIcon_sales"); }, 20000));
    auto* pointOfSale = screen.visible<QToolButton>(QStringLiteral("quickEntry0"));
    ASSERT_TRUE(pointOfSale);
    screen.click(pointOfSale);
    sales::SaleEntryTabFrame* tab = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto* page = screen.visible<sales::SaleEntryPage>(QStringLiteral("saleEntryPage"));
        tab = page ? page->currentTab() : nullptr;
        return tab && tab->isVisible() && tab->editor()->productPicker()->entries().size() == 1;
    }, 20000)) << "the counter with its product";
    sales::SaleLineEditor* editor = tab->editor();
    sales::SalePanel* panel = tab->panel();

    // The code scanned twice, Enter adds the line, Ctrl+F pays in full, Ctrl+S saves and prints.
    screen.click(editor->codeField()->lineEdit());
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == editor->codeField()->lineEdit(); }));
    for (int i = 0; i < 2; ++i) {
        screen.type(QStringLiteral("880100"));
        screen.press(Qt::Key_Return);
    }
    ASSERT_TRUE(waitUntil([&] { return editor->quantityField()->text() == "2"; }));
    screen.press(Qt::Key_Return);
    const QLocale locale = uikit::currentLocale();
    const QString total = uikit::formatTakaAmount(120, locale);
    ASSERT_TRUE(waitUntil([&] { return panel->invoiceAmountLabel()->text().contains(total); }))
        << panel->invoiceAmountLabel()->text().toStdString();
    screen.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return panel->paidField()->text() == "120"; }));
    // The cash handed over into "Cash Received", then Ctrl+S ("Save & Print") from the panel.
    QLineEdit* cash = panel->cashReceivedField()->lineEdit();
    screen.click(cash);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == cash; }));
    screen.type(QStringLiteral("500"));
    screen.press(Qt::Key_S, Qt::ControlModifier);
    screen.shot(QStringLiteral("road_save_and_print"));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Sale added successfully"); }, 30000))
        << toasts().join(" | ").toStdString() << " | " << tab->cubit().state().message.toStdString() << " | "
        << localCount(QStringLiteral("SELECT COUNT(*) FROM sales"));
    EXPECT_FALSE(toasts().contains("No printer is selected"));

    // The queue's device got the job.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(spooler.output()); }, 30000)) << qPrintable(spooler.errorLog());
    QFile printed(spooler.output());
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray job = printed.readAll();
    ASSERT_EQ(print_decoder::detectProtocol(job), print_decoder::Protocol::escPos);
    const print_decoder::EscPosDecoded decoded = print_decoder::decodeEscPos(job);
    ASSERT_FALSE(decoded.pieces.empty());
    EXPECT_EQ(decoded.drawerKicks, 1) << "the receipt of the sale just saved opens the cash drawer";
    const QImage paper = decoded.pieces.front().paper;
    EXPECT_EQ(paper.width(), 640) << "the 80 mm roll at 203 dpi";
    paper.save(QDir(testing_support::testOutputDir(QStringLiteral("printing"))).filePath("road_receipt_printed.png"));

    // The total as the receipt draws it ("Total Bill Amount:" and "Paid", bold 7 pt) is on the
    // paper; an amount the sale does not have is not.
    auto picture = [&](const QString& text, double size, int weight) {
        return uikit::shapedTextPicture(std::nullopt, std::nullopt, printing::documentTextStyle(size, weight),
                                        uikit::PdfTextAlign::start, uikit::PdfTextDirection::leftToRight, text)
            .pixels;
    };
    EXPECT_TRUE(printing_test::paperShows(paper, picture(total, 7, 700))) << "the sale's total";
    EXPECT_TRUE(printing_test::paperShows(paper, picture(QStringLiteral("Miniket Rice"), 8, 400)));
    EXPECT_TRUE(printing_test::paperShows(paper, picture(uikit::formatTakaAmount(380, locale), 7, 700))) << "the change";
    EXPECT_FALSE(printing_test::paperShows(paper, picture(uikit::formatTakaAmount(4444, locale), 7, 700)));
    EXPECT_FALSE(printing_test::paperShows(paper, picture(QStringLiteral("Soybean Oil"), 8, 400)));
    EXPECT_TRUE(printing_test::paperShows(paper, picture(QStringLiteral("Nasrin"), 8, 400))) << "the seller";
}
