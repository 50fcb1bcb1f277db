// The attachment preview in a window: a picture zoomed with the buttons and double clicks, a PDF
// (its name in any case) in the PDF view, a missing file, sharing, and the kit's attachment row
// that opens it.
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "core/attachments/ui/share_service.h"
#include "sample_documents.h"
#include "testing/event_loop.h"
#include "testing/ready_future.h"
#include "testing/visible_texts.h"
#include "uikit/theme.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace core;
using namespace printing;
using testing_support::visibleTexts;
using testing_support::waitUntil;

namespace {

// Opens the preview dialog as a child of a shown window and drives it with mouse and key events.
// The fixture writes its files to a temporary folder, and open() waits for the dialog to leave its
// loading state, so that a test can ask which body it shows: image, pdf, error or undecodable.
// Sharing ends in this recorder, which notes the file's path and finishes at once with an empty
// result. shareBytes notes nothing, so a share that took that way would leave the list empty.
struct RecordingFileShare : ShareService {
    QStringList files;
    QFuture<std::optional<QString>> shareBytes(const QByteArray&, const QString&, QWidget*) override { return none(); }
    QFuture<std::optional<QString>> shareFile(const QString& path, QWidget*) override {
        files << path;
        return none();
    }
    static QFuture<std::optional<QString>> none() { return testing_support::ready(std::optional<QString>()); }
};

class AttachmentPreviewTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(uikit::loadKitFonts()); }
    // The window has to be shown: a child widget counts as visible only when its parents are, and
    // click() checks visibility first.
    AttachmentPreviewTest() {
        window.resize(1024, 768);
        window.show();
    }
    // Writes PNG data whatever ending the name has.
    QString picture(const QString& name) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Makes a real PDF from the sample invoice under the given name. The file is closed when the
    // function returns, so its bytes are written out before the dialog reads them.
    QString pdf(const QString& name) {
        printing_test::FakePrintSettings settings;
        settings.local.regularPrinter = true;
        const printing::DocumentContext context{&settings, uikit::Language::english, QString(), {}};
        const printing_test::SamplePageInvoice invoice(printing_test::sampleBusiness(false), context,
                                                       printing_test::sampleLines(false, 3));
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(documentPdfBytes(invoice.build()));
        return path;
    }
    // The dialog is deleted after closing, so the pointer is good only until then.
    AttachmentPreviewDialog* open(const QString& path) {
        auto* dialog = showAttachmentPreviewDialog(&window, path, &share);
        EXPECT_TRUE(waitUntil([&] { return dialog->body() != AttachmentPreviewDialog::Body::loading; }));
        return dialog;
    }
    // A click on a disabled button would do nothing and show up later as a wrong scale, so the
    // state is checked first. A failed assertion leaves only this function, and the test goes on.
    static void click(QToolButton* button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QWidget window;
    QTemporaryDir folder;
    RecordingFileShare share;
};

TEST_F(AttachmentPreviewTest, ThePicturesZoomStepsAndItsClamps) {
    AttachmentPreviewDialog* dialog = open(picture("receipt.png"));
    ASSERT_EQ(dialog->body(), AttachmentPreviewDialog::Body::image);
    EXPECT_EQ(dialog->geometry(), window.rect()) << "it covers the window";
    EXPECT_TRUE(visibleTexts(dialog).contains("Preview"));
    EXPECT_DOUBLE_EQ(dialog->scale(), 1.0);
    const QRectF fitted = dialog->imageView()->imageRect();
    EXPECT_TRUE(QRectF(dialog->imageView()->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(fitted));

    struct Step {
        QToolButton* button;
        double scale;
    };
    // Each zoom step multiplies or divides by 1.25. From 0.512 the next step out would be 0.4096,
    // which is held at 0.5, and the last click shows that the button stays enabled at the limit.
    const std::vector<Step> steps{{dialog->zoomInButton(), 1.25},  {dialog->zoomInButton(), 1.5625},
                                  {dialog->fitButton(), 1.0},      {dialog->zoomOutButton(), 0.8},
                                  {dialog->zoomOutButton(), 0.64}, {dialog->zoomOutButton(), 0.512},
                                  {dialog->zoomOutButton(), 0.5},  {dialog->zoomOutButton(), 0.5}};
    for (const Step& step : steps) {
        click(step.button);
        EXPECT_NEAR(dialog->scale(), step.scale, 1e-9) << step.button->objectName().toStdString();
    }
    // From 0.5, ten steps give 4.66 and the eleventh would give 5.82, so it is held at 5 and the
    // twelfth changes nothing.
    for (int i = 0; i < 12; ++i) click(dialog->zoomInButton());
    EXPECT_DOUBLE_EQ(dialog->scale(), 5.0) << "zoom in stops at 5";
    click(dialog->zoomInButton());
    EXPECT_DOUBLE_EQ(dialog->scale(), 5.0);
    // The picture grows from its top left corner.
    EXPECT_NEAR(dialog->imageView()->imageRect().left(), fitted.left(), 0.01);
    EXPECT_NEAR(dialog->imageView()->imageRect().width(), fitted.width() * 5, 0.01);

    // Double click: 2 from 1, otherwise back to 1 (2 included).
    click(dialog->fitButton());
    const QPoint middle = dialog->imageView()->rect().center();
    QTest::mouseDClick(dialog->imageView(), Qt::LeftButton, {}, middle);
    EXPECT_DOUBLE_EQ(dialog->scale(), 2.0);
    QTest::mouseDClick(dialog->imageView(), Qt::LeftButton, {}, middle);
    EXPECT_DOUBLE_EQ(dialog->scale(), 1.0);
    click(dialog->zoomInButton());
    QTest::mouseDClick(dialog->imageView(), Qt::LeftButton, {}, middle);
    EXPECT_DOUBLE_EQ(dialog->scale(), 1.0);

    click(dialog->shareButton());
    EXPECT_EQ(share.files, QStringList{folder.filePath("receipt.png")});
    // The QPointer turns null when the dialog is deleted, which a plain pointer could not tell.
    QPointer<AttachmentPreviewDialog> alive(dialog);
    click(dialog->closeButton());
    EXPECT_TRUE(waitUntil([&] { return !alive; }));
}

TEST_F(AttachmentPreviewTest, APdfNamedInCapitalsOpensInThePdfView) {
    for (const QString& name : {QStringLiteral("scan.PDF"), QStringLiteral("scan.pdf"), QStringLiteral("scan.Pdf")}) {
        AttachmentPreviewDialog* dialog = open(pdf(name));
        ASSERT_EQ(dialog->body(), AttachmentPreviewDialog::Body::pdf) << name.toStdString();
        ASSERT_TRUE(dialog->pdfView()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return dialog->pdfView()->document()->status() == QPdfDocument::Status::Ready; }));
        EXPECT_EQ(dialog->pdfView()->document()->pageCount(), 1);
        EXPECT_FALSE(dialog->zoomInButton()->isEnabled());
        EXPECT_FALSE(dialog->fitButton()->isEnabled());
        EXPECT_FALSE(dialog->zoomOutButton()->isEnabled());
        EXPECT_TRUE(dialog->shareButton()->isEnabled());
        // The view draws the page: the shop's name in dark ink near the page's top.
        ASSERT_TRUE(waitUntil([&] {
            // Ready means the document is loaded, not that its page is drawn, so a fresh picture
            // is taken on each try. Searching the left half of the upper third for a grey below 80
            // finds dark ink and passes over light paper.
            const QImage shown = dialog->pdfView()->viewport()->grab().toImage();
            for (int y = 0; y < shown.height() / 3; ++y)
                for (int x = 0; x < shown.width() / 2; ++x)
                    if (qGray(shown.pixel(x, y)) < 80) return true;
            return false;
        }, 15000)) << name.toStdString();
        // endsWith minds the case by default, so the picture is saved for scan.PDF alone.
        if (name.endsWith("PDF"))
            window.grab().save(testing_support::testOutputDir(QStringLiteral("printing")) +
                               "/attachment_preview_pdf.png");
        dialog->closeDialog();
    }
    // The ending decides, in any case, and needs its dot: a bare "pdf" is not one.
    EXPECT_TRUE(isPdfAttachmentPath("A.PDF"));
    EXPECT_FALSE(isPdfAttachmentPath("a.pdf.png"));
    EXPECT_FALSE(isPdfAttachmentPath("pdf"));
}

TEST_F(AttachmentPreviewTest, AMissingFileShowsTheErrorViewAndOnlyCloseWorks) {
    // Written and then removed, so the name and folder are valid and just the file is gone.
    const QString path = picture("gone.png");
    QFile::remove(path);
    AttachmentPreviewDialog* dialog = open(path);
    ASSERT_EQ(dialog->body(), AttachmentPreviewDialog::Body::error);
    EXPECT_TRUE(visibleTexts(dialog).contains("Data Error Occurred!")) << visibleTexts(dialog).join("|").toStdString();
    for (QToolButton* b : {dialog->zoomInButton(), dialog->fitButton(), dialog->zoomOutButton(), dialog->shareButton()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(dialog->closeButton()->isEnabled());
    // A file that is not a picture shows the unsupported picture's icon.
    const QString broken = folder.filePath("broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the buffered bytes out before the dialog opens the file.
    file.close();
    dialog->closeDialog();
    AttachmentPreviewDialog* second = open(broken);
    // A file that is there but cannot be decoded has a body of its own, apart from the error body
    // of a missing one.
    EXPECT_EQ(second->body(), AttachmentPreviewDialog::Body::undecodable);
    EXPECT_TRUE(second->findChild<QWidget*>("attachmentUnsupportedImage")->isVisible());
}

TEST_F(AttachmentPreviewTest, TheAttachmentRowsPreviewOpensTheDialogOnItsPath) {
    auto* row = previewedAttachment({}, &window);
    row->setPath(picture("note.png"));
    row->show();
    ASSERT_TRUE(waitUntil([&] { return row->firstButton()->isVisible(); }));
    EXPECT_EQ(row->firstButton()->text(), "Preview Attachment");
    QTest::mouseClick(row->firstButton(), Qt::LeftButton);
    AttachmentPreviewDialog* dialog = nullptr;
    // The row opens the dialog itself, so the test looks it up among the window's children; the
    // null check comes first because the dialog may not exist yet on early tries.
    ASSERT_TRUE(waitUntil([&] {
        dialog = window.findChild<AttachmentPreviewDialog*>();
        return dialog && dialog->body() == AttachmentPreviewDialog::Body::image;
    }));
    EXPECT_EQ(dialog->filePath(), folder.filePath("note.png"));
    window.grab().save(testing_support::testOutputDir(QStringLiteral("printing")) + "/attachment_preview_image.png");
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The lookup finds nothing once the dialog is deleted, which shows that Escape closes it and
    // does not just hide it.
    EXPECT_TRUE(waitUntil([&] { return !window.findChild<AttachmentPreviewDialog*>(); }));
}

}  // namespace
