// The print page in a window: clicked through the event loop and read from the screen, over the
// recording printer client, a recording system print service and a recording share.
#include "print_fixture.h"
#include "print_stream_decoder.h"
#include "core/attachments/ui/share_service.h"
#include "printing/ui/print_invoice_page.h"
#include "testing/event_loop.h"
#include "testing/ready_future.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "uikit/dialogs.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace printing;
using namespace printing_test;
using testing_support::visibleTexts;
using testing_support::waitUntil;

namespace {

// Stands in for the share service: each request is kept as a pair of bytes and name, and answered
// at once.
struct RecordingShare : core::ShareService {
    QList<std::pair<QByteArray, QString>> shared;
    QFuture<std::optional<QString>> shareBytes(const QByteArray& bytes, const QString& name, QWidget*) override {
        shared.append({bytes, name});
        return answer();
    }
    QFuture<std::optional<QString>> shareFile(const QString& path, QWidget*) override {
        // A file share has no bytes to keep, so the first half stays empty and the path takes the
        // name's place.
        shared.append({QByteArray(), path});
        return answer();
    }
    static QFuture<std::optional<QString>> answer() { return testing_support::ready(std::optional<QString>()); }
};

class PrintInvoicePageTest : public testing::Test {
protected:
    // The kit's fonts are loaded once, before the first page is laid out in this suite.
    static void SetUpTestSuite() { ASSERT_TRUE(uikit::loadKitFonts()); }
    // The language belongs to a process-wide singleton; without this reset the Bangla test would
    // change the captions of tests that run after it.
    void TearDown() override { uikit::LanguageController::instance().setLanguage(uikit::Language::english); }

    // The settings arrive by two ways: `atOpen` goes to the cubit, while the builder's context
    // points at bench.settings. Tests therefore set bench.settings.local to the same values before
    // they call open().
    PrintInvoicePage* open(std::shared_ptr<const InvoicePdfBuilder> builder, const settings::LocalSettings& atOpen,
                           QSize size = {1366, 768}) {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* column = new QVBoxLayout(window.get());
        // No margins, so that the page is exactly as wide as the window and the preview's share
        // can be worked out from the window's width.
        column->setContentsMargins(0, 0, 0, 0);
        PrintInvoicePageActions actions;
        // Counts the request and opens nothing; a test then stores the address itself, as the
        // sheet would.
        actions.showPrinterDevicesSheet = [this](QWidget*) { ++sheets; };
        actions.share = &share;
        // The window is the page's parent and deletes it, so `page` is a plain pointer that is
        // valid only as long as the window.
        page = new PrintInvoicePage(
            std::make_unique<PrintInvoiceCubit>(std::move(builder), atOpen,
                                                PrintInvoiceServices{bench.service, bench.selection, bench.systemPrint, {}}),
            std::move(actions), window.get());
        column->addWidget(page);
        window->show();
        return page;
    }
    testing_support::ScreenDriver screen() {
        return testing_support::ScreenDriver([this] { return window.get(); }, QStringLiteral("printing"));
    }
    bool previewShown(int pages) {
        // `pages` must be at least 1, since the first view is read; the size is compared first, so
        // an empty preview is never indexed.
        return waitUntil([&] { return page->previewPages().size() == pages && page->previewPages()[0]->isVisible(); },
                         15000);
    }
    QList<uikit::StatusAlertDialog*> alerts() const { return window->findChildren<uikit::StatusAlertDialog*>(); }
    void closeAlert() {
        // value(0) gives null for an empty list, so a missing alert fails the assertion and is not
        // dereferenced.
        auto* dialog = alerts().value(0);
        ASSERT_TRUE(dialog);
        screen().click(dialog->findChild<QPushButton*>(QStringLiteral("statusAlertAction")));
        // Waits until the dialog has left the window's children, so a following wait for exactly
        // one alert can only be met by a new one.
        ASSERT_TRUE(waitUntil([&] { return alerts().isEmpty(); }));
    }
    void shot(const QString& name) {
        // A picture for a person to look at; whether it was saved is not checked.
        window->grab().save(testing_support::testOutputDir(QStringLiteral("printing")) + "/" + name + ".png");
    }

    PrinterBench bench;
    RecordingShare share;
    // Declared after the bench and the share, so it is destroyed before them: the page and its
    // cubit go while the services they refer to still exist.
    std::unique_ptr<QWidget> window;
    PrintInvoicePage* page = nullptr;
    int sheets = 0;
};

TEST_F(PrintInvoicePageTest, ARollReceiptPreviewsCountsCopiesAndPrintsOnTheChosenPrinter) {
    bench.settings.local = rollDeviceSettings();
    open(bench.rollReceipt(), rollDeviceSettings());
    auto s = screen();
    ASSERT_TRUE(previewShown(1));
    EXPECT_DOUBLE_EQ(page->previewWidthShare(), 0.35);
    const QList<PreviewPageView*> pages = page->previewPages();
    // In numbers: 1366 * 0.35 = 478.1, less 20 on each side is 438.1, with 2 pixels allowed for
    // rounding.
    EXPECT_NEAR(pages[0]->width(), 1366 * 0.35 - 40, 2) << "the preview's share of the window, 20 around the page";
    // The preview is the same 203-dpi raster the printer gets, scaled to the preview.
    const QImage raster = layout::rasterizePage(page->cubit().state().document->laid.pages[0], 203);
    // The sizes differ after scaling, so the proportions are compared: a preview stretched in one
    // direction would miss the 0.01.
    EXPECT_NEAR(double(pages[0]->picture().height()) / pages[0]->picture().width(),
                double(raster.height()) / raster.width(), 0.01);
    EXPECT_TRUE(visibleTexts(window.get()).contains("Number of copy"));
    EXPECT_EQ(page->copiesLabel()->text(), "1");

    s.click(page->decreaseButton());
    EXPECT_EQ(page->copiesLabel()->text(), "1") << "\"−\" at one copy keeps one";
    s.click(page->increaseButton());
    s.click(page->increaseButton());
    // Two presses from one copy give three; the label follows the cubit's state, so it is awaited.
    ASSERT_TRUE(waitUntil([&] { return page->copiesLabel()->text() == "3"; }));
    shot(QStringLiteral("print_invoice_roll_en"));

    // No printer yet: the refusal, each time Print is pressed.
    for (int press = 0; press < 2; ++press) {
        s.click(page->printButton());
        // The second round shows that an identical refusal brings up a new alert, which depends on
        // the cubit clearing the old one at each press.
        ASSERT_TRUE(waitUntil([&] { return alerts().size() == 1; })) << press;
        EXPECT_TRUE(visibleTexts(alerts()[0]).contains("No printer is selected"));
        closeAlert();
    }
    // The printer sheet's button, then the printer it stores is used at once.
    s.click(page->printerSettingsButton());
    EXPECT_EQ(sheets, 1);
    // Written straight to the store with the page still open: the address is read at the press,
    // not when the page was built.
    bench.selection.address = QStringLiteral("counter");
    s.click(page->printButton());
    ASSERT_TRUE(waitUntil([&] { return bench.client.jobs().size() == 1; }, 15000));
    ASSERT_TRUE(waitUntil([&] {
        // The newest toast is the last in the list; the list is empty until the first one appears,
        // so that is checked before back().
        const auto toasts = uikit::visibleStatusToasts(window.get());
        return !toasts.isEmpty() && toasts.back()->message() == "Printed successfully!";
    }));
    // Three copies travel in one job: the job count stays 1 and the decoder finds three cut pieces
    // in its bytes.
    EXPECT_EQ(print_decoder::decodeEscPos(bench.client.jobs()[0].bytes).pieces.size(), 3u);
    EXPECT_TRUE(alerts().isEmpty());
    // What the printer prints, for a person to look at.
    const auto decoded = print_decoder::decodeEscPos(bench.client.jobs()[0].bytes);
    decoded.pieces[0].paper.save(testing_support::testOutputDir(QStringLiteral("printing")) +
                                 "/print_invoice_roll_job_decoded.png");

    // The window's bar carries the title and the back arrow: the page repeats neither.
    for (auto* label : page->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text() == QStringLiteral("Print Invoice"));
    // Looked up by object name, so a back button that exists but is hidden would also be found and
    // fail here.
    EXPECT_EQ(page->findChild<QToolButton*>(QStringLiteral("printInvoiceBack")), nullptr);
}

TEST_F(PrintInvoicePageTest, AFailedSendShowsItsTextInTheAlert) {
    // The builder's settings and the page's settings both get TSPL, so the label protocol's road
    // is the one that fails.
    bench.settings.local = rollDeviceSettings(settings::AppThermalPrinterProtocol::tspl);
    bench.selection.address = QStringLiteral("counter");
    // The failure is tied to the queue's address and set before the press; its text should reach
    // the alert unchanged after the "Printing failed: " prefix.
    bench.client.setPrintFailure(QStringLiteral("counter"), QStringLiteral("Couldn't write to printer: paper out"));
    open(bench.rollReceipt(), rollDeviceSettings(settings::AppThermalPrinterProtocol::tspl));
    ASSERT_TRUE(previewShown(1));
    screen().click(page->printButton());
    ASSERT_TRUE(waitUntil([&] { return alerts().size() == 1; }, 15000));
    EXPECT_TRUE(visibleTexts(alerts()[0]).contains("Printing failed: Couldn't write to printer: paper out"))
        << visibleTexts(alerts()[0]).join("|").toStdString();
    // The success toast must not appear beside the failure alert.
    EXPECT_TRUE(uikit::visibleStatusToasts(window.get()).isEmpty());
}

TEST_F(PrintInvoicePageTest, APageDocumentPreviewsEveryPagePrintsThroughTheDialogAndSharesAsDocumentPdf) {
    bench.settings.local = pageDeviceSettings();
    // Sixty lines are meant to overflow one A4 page; the assertion on at least two pages below
    // guards that assumption.
    open(bench.pageInvoice(60), pageDeviceSettings());
    auto s = screen();
    // Has to stand before the first wait, because once the document arrives the button becomes
    // usable.
    EXPECT_FALSE(page->shareButton()->isEnabled()) << "nothing to share while building";
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().document != nullptr; }, 15000));
    const int pages = int(page->cubit().state().document->laid.pages.size());
    ASSERT_GE(pages, 2);
    ASSERT_TRUE(previewShown(pages));
    // A page document gets a wider share of the window than a roll receipt's 0.35.
    EXPECT_DOUBLE_EQ(page->previewWidthShare(), 0.6125);
    EXPECT_FALSE(page->decreaseButton()->isVisible()) << "the system dialog counts a page document's copies";
    shot(QStringLiteral("print_invoice_a4_en"));

    s.click(page->shareButton());
    // No wait is needed, as the recording share notes the request inside the click.
    ASSERT_EQ(share.shared.size(), 1);
    EXPECT_EQ(share.shared[0].second, "document.pdf");
    // The bytes shared are those already in the state, so sharing hands over the same document
    // that is previewed.
    EXPECT_EQ(share.shared[0].first, page->cubit().state().document->pdf);
    EXPECT_TRUE(share.shared[0].first.startsWith("%PDF-"));

    s.click(page->printButton());
    // No address was stored in this test, yet the print goes through: the page road does not ask
    // for a thermal printer.
    ASSERT_TRUE(waitUntil([&] { return bench.systemPrint.calls.size() == 1; }));
    EXPECT_EQ(bench.systemPrint.calls[0].jobName, "Document");
    EXPECT_TRUE(bench.client.jobs().isEmpty());
    EXPECT_TRUE(alerts().isEmpty()) << "no printer address is needed";
}

// Print waits for the document: while the preview loads the button is off, then it prints.
TEST_F(PrintInvoicePageTest, PrintIsOffWhileTheDocumentBuildsAndOnOnceItIsThere) {
    bench.settings.local = rollDeviceSettings();
    bench.selection.address = QStringLiteral("counter");
    // Starts with no permits, so the build stops at the gate until the test releases it once.
    auto gate = std::make_shared<QSemaphore>();
    open(std::make_shared<TestRollReceipt>(bench.context(), gate), rollDeviceSettings());
    ASSERT_TRUE(waitUntil([&] { return page->printButton()->isVisible(); }));
    // The wait above is for the button being visible, so this is a shown but disabled button and
    // not one that is still missing.
    EXPECT_FALSE(page->printButton()->isEnabled()) << "nothing to print yet";
    gate->release();
    // The preview can only appear after the build has come back, so the enabled check that follows
    // cannot run too early.
    ASSERT_TRUE(previewShown(1));
    EXPECT_TRUE(page->printButton()->isEnabled());
    screen().click(page->printButton());
    ASSERT_TRUE(waitUntil([&] { return bench.client.jobs().size() == 1; }, 15000));
}

TEST_F(PrintInvoicePageTest, AFailedBuildShowsAnErrorViewInsteadOfTheSpinner) {
    bench.settings.local = rollDeviceSettings();
    // No gate and `fails` set: the builder throws, and the exception's text is what the page
    // shows.
    open(std::make_shared<TestRollReceipt>(bench.context(), nullptr, true), rollDeviceSettings());
    ASSERT_TRUE(screen().waitForText("The sale has no lines"));
    EXPECT_TRUE(visibleTexts(window.get()).contains("Data Error Occurred!"));
    // The spinner's widget must still exist, only hidden; the lookup by name is used without a
    // null check.
    EXPECT_FALSE(window->findChild<QWidget*>("printInvoiceLoading")->isVisible());
    EXPECT_TRUE(page->previewPages().isEmpty());
}

TEST_F(PrintInvoicePageTest, ShowsItsCaptionsInBangla) {
    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    bench.settings.local = rollDeviceSettings();
    // A narrower window than the other tests use, so the Bangla captions are also laid out in less
    // room.
    open(bench.rollReceipt(uikit::Language::bengali), rollDeviceSettings(), {1024, 768});
    ASSERT_TRUE(previewShown(1));
    const QStringList texts = visibleTexts(window.get());
    // On failure all visible texts are printed, joined with "|", to show what stood there instead.
    EXPECT_TRUE(texts.contains(QStringLiteral("কপি সংখ্যা"))) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("প্রিন্ট")));
    EXPECT_EQ(page->copiesLabel()->text(), QStringLiteral("১"));
    screen().click(page->increaseButton());
    ASSERT_TRUE(waitUntil([&] { return page->copiesLabel()->text() == QStringLiteral("২"); }))
        << "the copy count in Bangla digits";
    shot(QStringLiteral("print_invoice_roll_bn"));
    screen().click(page->printButton());
    ASSERT_TRUE(waitUntil([&] { return alerts().size() == 1; }));
    // No address was stored, so the press is refused; this message stays in English while the
    // captions are Bangla.
    EXPECT_TRUE(visibleTexts(alerts()[0]).contains("No printer is selected")) << "the same in both languages";
}

// Runs the real save dialog share. The call returns a pending future while the dialog is open, so
// the test can type in the dialog from the same thread.
TEST(SaveDialogShare, ProposesTheNameAndWritesTheBytesWhereTheUserChose) {
    QWidget window;
    window.resize(900, 700);
    window.show();
    QTemporaryDir folder;
    core::SaveDialogShare share;
    const QByteArray bytes("%PDF-1.4 a document");
    QFuture<std::optional<QString>> saved = share.shareBytes(bytes, QStringLiteral("document.pdf"), &window);
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog is a child of the window passed to shareBytes; visibility is awaited too,
        // since keys should go to a dialog that is on screen.
        dialog = window.findChild<QFileDialog*>(QStringLiteral("shareSaveDialog"));
        return dialog && dialog->isVisible();
    }));
    // This is the object name of the name field in Qt's own widget dialog; a native system dialog
    // has no such child, hence the assertion.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("document.pdf"));
    const QString target = folder.filePath(QStringLiteral("document.pdf"));
    // The person browses to the folder; the proposed name stays.
    dialog->setDirectory(folder.path());
    // Both sides are made absolute, so a different spelling of the same path does not fail the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return dialog->directory().absolutePath() == QDir(folder.path()).absolutePath(); }));
    EXPECT_EQ(name->text(), QStringLiteral("document.pdf"));
    // Return in the name field accepts the dialog, as a person would.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return saved.isFinished(); }));
    // Two levels: the future is finished, and the optional inside it must hold the path that was
    // written.
    ASSERT_TRUE(saved.result());
    EXPECT_EQ(*saved.result(), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read back from the disk, so a returned path without a complete file would not pass.
    EXPECT_EQ(file.readAll(), bytes);
}

}  // namespace
