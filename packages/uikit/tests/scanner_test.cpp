/*
 * Checks the scanner dialog and the sale line tile. No camera takes part: the tests emit the
 * scanner's captured signal themselves and look at the answers the dialog hands to its callback. A
 * dialog answers once, with a barcode or with nullopt when it is closed, and then it is done.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QLabel>
#include <QToolButton>

#include "uikit/scanner.h"

using namespace uikit;

namespace {

// The scanner dialog over `window`, each answer added to `results`.
ModalOverlay* openScanner(QWidget* window, BarcodeScanner& scanner, std::vector<std::optional<QString>>& results) {
    // The callback keeps a reference to results, so the vector must live as long as the dialog can
    // still answer.
    return showBarcodeScannerDialog(window, &scanner, [&results](std::optional<QString> v) { results.push_back(v); });
}

TEST_F(ViewTest, FirstBarcodeOfTheFirstCaptureWins) {
    showWindow();
    BarcodeScanner scanner;
    std::vector<std::optional<QString>> results;
    ModalOverlay* overlay = openScanner(window.get(), scanner, results);
    emit scanner.captured({});  // nothing found: keeps scanning
    EXPECT_TRUE(results.empty());
    // The first code in the list is taken and "123" is dropped. The later capture of "999" finds
    // the dialog already closed and adds no answer.
    emit scanner.captured({"8941100500012", "123"});
    emit scanner.captured({"999"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QStringLiteral("8941100500012"));
    EXPECT_TRUE(overlay->isClosed());
}

TEST_F(ViewTest, CloseButtonGivesNothing) {
    showWindow();
    BarcodeScanner scanner;
    std::vector<std::optional<QString>> results;
    ModalOverlay* overlay = openScanner(window.get(), scanner, results);
    QTest::mouseClick(overlay->findChild<QToolButton*>("scannerClose"), Qt::LeftButton);
    // Closing does answer, with an empty optional, so the caller can tell a cancelled scan from
    // one still running.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].has_value());
}

TEST_F(ViewTest, SaleLineTilePictureBoxFollowsTheSetting) {
    QWidget* withImage = saleLineTile({"Rice", "", 80, 2.5, "kg"}, true);
    auto* box = withImage->findChild<QLabel*>("thumbPicture");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->property("hasPicture").toBool());  // the grey image icon
    EXPECT_EQ(withImage->findChild<QLabel*>("saleLineQuantity")->text(), "Quantity/Unit: 2.5 kg");
    QWidget* without = saleLineTile({"Rice", "", 80, 2, "kg"}, false);
    EXPECT_EQ(without->findChild<QLabel*>("thumbPicture"), nullptr);
    // The tiles were made without a parent, so the test owns them and has to delete them.
    delete withImage;
    delete without;
}

TEST(KitAssets, LogoLoads) { EXPECT_FALSE(uikitAssetImage("assets/images/brivano_logo.svg").isNull()); }

}  // namespace
