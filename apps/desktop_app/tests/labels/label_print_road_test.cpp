// Barcode labels on the real print spooler: in the whole application two products that came into
// stock are picked on the label page, the labels previewed and printed to a private spooler's
// queue; the job the queue's device received is TSPL whatever the receipt protocol, and every
// label it prints scans as its product's barcode.
#include "app/application_view.h"
#include "app/root_view.h"
#include "barcode_reader.h"
#include "labels/ui/label_design_page.h"
#include "labels/ui/label_entry_page.h"
#include "print_stream_decoder.h"
#include "spooler_queue.h"
#include "settings/data/setting_models.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/text_fields.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using testing_support::ScreenDriver;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

const char* const kQueue = "shelf_labels";

const testing_support::NewAccount& kAccount = testing_support::road_accounts::labelPrint;

class LabelsOnTheSpooler : public testing_support::ShelfOnStandIn {
protected:
    // Two products with opening stock, uploaded by another device of the user.
    void uploadProducts() {
        uploadShelf({{"road-rice", "8801234500017", "Miniket Rice", "road-rice-open",
                      {{"purchase_price", 50}, {"mrp_price", 60}, {"sale_price", 55}}},
                     {"road-tea", "TEA-250", "Green Tea", "road-tea-open",
                      {{"purchase_price", 50}, {"mrp_price", 250}, {"sale_price", 55}}}});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitUntil([&] { return localCount("SELECT COUNT(*) FROM product_stock_summary") == 2; }, 30000))
            << "the stock came down";
    }
};

}  // namespace

TEST_F(LabelsOnTheSpooler, TwoPickedProductsPrintAsATsplJobWhoseLabelsScan) {
    if (!labels_test::barcodeToolsPresent()) GTEST_SKIP() << "zbarimg missing (scripts/setup)";
    printers_test::PrivateSpooler spooler;
    START_SPOOLER_WITH_QUEUE(spooler, kQueue);

    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "labels_road");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    uploadProducts();
    if (HasFatalFailure()) return;
    // Receipts stay ESC/POS: labels go as TSPL all the same. The queue is the chosen printer.
    view()->appState()->setSelectedPrinterAddress(QString::fromLatin1(kQueue));
    ASSERT_TRUE(waitUntil([&] { return view()->appState()->state().selectedPrinterAddress == QLatin1String(kQueue); }));
    ASSERT_EQ(view()->appState()->state().localSettings.printerProtocol, settings::AppThermalPrinterProtocol::escPos);

    ASSERT_TRUE(waitUntil(
        [&] { return screen.visible<QWidget>("menuGroup_stock") || screen.visible<QWidget>("menuIcon_stock"); }, 20000));
    view()->navigator().push(QStringLiteral("barcode_label_print"));
    auto* entry = screen.find<labels::BarcodeProductEntryPage>("barcodeProductEntryPage");
    ASSERT_TRUE(entry);
    // Green Tea first by name; two labels of it.
    ASSERT_TRUE(waitUntil([&] { return entry->productField()->lineEdit()->text() == "Green Tea"; }, 20000));
    screen.click(entry->plusButton());
    ASSERT_TRUE(waitUntil([&] { return entry->quantityField()->text() == "2"; }));
    screen.click(entry->addButton());
    ASSERT_TRUE(waitUntil([&] { return entry->lineCards().size() == 1; }, 20000));
    // Rice by its name's start, one label.
    screen.typeInto(entry->productField()->lineEdit(), "mini");
    ASSERT_TRUE(waitUntil([&] { return !entry->productField()->isAwaitingAnswer() && entry->productField()->isMenuShown(); }));
    // The key goes to the menu, which has the keyboard while it shows: the first row is taken.
    QTest::keyClick(entry->productField()->menu(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return entry->cubit().state().selectedProduct.item.name == "Miniket Rice"; }, 20000));
    screen.click(entry->addButton());
    ASSERT_TRUE(waitUntil([&] { return entry->lineCards().size() == 2; }, 20000));
    screen.shot(QStringLiteral("road_entry"));
    screen.click(entry->generateButton());

    auto* design = screen.find<labels::BarcodeLabelDesignPage>("barcodeLabelDesignPage");
    ASSERT_TRUE(design);
    ASSERT_TRUE(waitUntil([&] { return design->thermalPreview()->cells().size() == 3; }, 30000));
    screen.shot(QStringLiteral("road_preview"));
    screen.click(design->printButton());
    ASSERT_TRUE(screen.waitForText("Printed successfully!"));

    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(spooler.output()); }, 30000)) << qPrintable(spooler.errorLog());
    QFile printed(spooler.output());
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray job = printed.readAll();
    ASSERT_EQ(print_decoder::detectProtocol(job), print_decoder::Protocol::tspl);
    const print_decoder::TsplDecoded decoded = print_decoder::decodeTspl(job);
    ASSERT_EQ(decoded.labels.size(), 3u);
    const QStringList expected = {"TEA-250", "TEA-250", "8801234500017"};
    for (std::size_t i = 0; i < decoded.labels.size(); ++i) {
        decoded.labels[i].image.save(QDir(testing_support::testOutputDir(QStringLiteral("labels")))
                                         .filePath(QStringLiteral("road_label_%1.png").arg(i + 1)));
        EXPECT_EQ(labels_test::decodeBarcodes(decoded.labels[i].image), QStringList{expected[qsizetype(i)]}) << i;
        EXPECT_EQ(decoded.labels[i].gapMm, std::optional<double>(3));
    }
}
