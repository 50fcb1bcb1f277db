/*
 * Checks the receipt and invoice blocks by laying them out at a given width, painting them onto a
 * recording device and comparing the texts and pictures it collected with expected counts, sizes
 * and positions. Each fixture holds the settings and an attachments folder, and hands both to a
 * receipt or invoice through its context, so a test sets them before it asks for a block or a
 * document. Single blocks are measured straight from their layout, while whole documents go
 * through build and paginate first. Many rows are drawn as pictures of text, which is why a good
 * part of the checks count or measure images rather than texts. Lengths are in points unless they
 * are read from pixels.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "document_reading.h"

using namespace printing;
using namespace printing::layout;
using namespace printing_test;

namespace {

// A tight width forces the box to be exactly that wide, so this one is of use for heights. The
// loose variant below lets a box be narrower, so its width tells how much room the content really
// took.
QSizeF sizeOf(const BoxPtr& box, double width) { return box->layout(BoxConstraints::tightWidth(width)).size; }
QSizeF looseSizeOf(const BoxPtr& box, double width) { return box->layout(BoxConstraints::loose(width)).size; }

// Text drawn as text and text drawn as a picture end up in different lists, so a test can tell by
// which of the two ways a row was painted.
struct Painted {
    std::vector<RecordedText> texts;
    std::vector<RecordedImage> images;
};
// The painter lives in its own scope so that its destructor ends the painting before the recorded
// lists are read.
Painted paintedOf(const Laid& laid) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        // A laid box may carry no paint function, and calling an empty std::function would throw.
        if (laid.paint) laid.paint(painter, QPointF(0, 0));
    }
    return {device.engine.texts, device.engine.images};
}
Painted paintedOf(const LaidPage& page) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        paintPage(painter, page);
    }
    return {device.engine.texts, device.engine.images};
}

// Must stay too long for two lines on the 200 pt roll too, or the cut after the second line would
// no longer be tested.
const QString kLongText = QStringLiteral(
    "Fresh vegetables, fish, meat, rice, lentils and spices for every home in the neighbourhood, delivered");

TEST(ReceiptBlocks, CentredTextsWrapAtTheRollsTextWidthAndKeepToTheirLines) {
    Fixture f;
    struct Case {
        AppThermalPaperSize size;
        AppThermalPrinterProtocol protocol;
        double width;
    };
    // The text width depends on the paper alone: both protocols share 135 pt on the narrow roll
    // and 200 pt on the wide one.
    const Case cases[] = {{AppThermalPaperSize::mm58, AppThermalPrinterProtocol::tspl, 135},
                          {AppThermalPaperSize::mm58, AppThermalPrinterProtocol::escPos, 135},
                          {AppThermalPaperSize::mm80, AppThermalPrinterProtocol::tspl, 200},
                          {AppThermalPaperSize::mm80, AppThermalPrinterProtocol::escPos, 200}};
    for (const Case& c : cases) {
        f.settings.local = rollSettings(c.size, c.protocol);
        const SampleRollReceipt receipt(sampleBusiness(false), f.context(), {});
        EXPECT_EQ(receipt.receiptTextWidth(), c.width);
        const double page = receipt.settings().pageFormat.contentWidth();
        // A single short word gives the height of one line, the unit for the height checks below.
        const QSizeF one = looseSizeOf(receipt.receiptCenteredText(QStringLiteral("Dhaka")), page);
        const QSizeF two = looseSizeOf(receipt.receiptCenteredText(kLongText), page);
        const QSizeF note = looseSizeOf(receipt.receiptNoteText(kLongText + kLongText + kLongText), page);
        EXPECT_LE(two.width(), c.width + 1e-9);
        EXPECT_GT(two.width(), c.width - 20);  // wrapped, not shrunk
        EXPECT_NEAR(two.height(), 2 * one.height(), 1.0);  // cut after the second line
        EXPECT_LE(note.width(), c.width + 1e-9);
        // Three copies of the long text need more than the two lines a centred text gets, which
        // shows that a note has a cap of its own, eight lines.
        EXPECT_GT(note.height(), 3 * one.height());
        EXPECT_LE(note.height(), 8 * one.height() + 1.0);
        // The picture is drawn at its own size: nothing was scaled to fit.
        const Painted painted = paintedOf(receipt.receiptCenteredText(kLongText)->layout(BoxConstraints::tightWidth(page)));
        ASSERT_EQ(painted.images.size(), 1u);
        // Pixels divided by the text scale give the picture's natural size in points. A box of any
        // other width would mean that the picture had been stretched or shrunk.
        EXPECT_NEAR(painted.images[0].box.width(), painted.images[0].pixels.width() / uikit::pdfTextScale, 1e-9);
        EXPECT_NEAR(painted.images[0].box.center().x(), page / 2, 0.01);
    }
    // On the narrow roll four copies of the text overflow eight lines, so here the cap is met
    // exactly, where the loop above only proves that it is not exceeded.
    f.settings.local = rollSettings(AppThermalPaperSize::mm58, AppThermalPrinterProtocol::tspl);
    const SampleRollReceipt narrow(sampleBusiness(false), f.context(), {});
    const QSizeF eight = looseSizeOf(narrow.receiptNoteText(kLongText + kLongText + kLongText + kLongText), 200);
    const QSizeF line = looseSizeOf(narrow.receiptNoteText(QStringLiteral("Dhaka")), 200);
    EXPECT_NEAR(eight.height(), 8 * line.height(), 1.0);
}

TEST(ReceiptBlocks, HeaderWithoutALogoFileStartsWithTheSameGapAsWithTheSettingOff) {
    Fixture f;
    f.settings.local = rollSettings(AppThermalPaperSize::mm80, AppThermalPrinterProtocol::escPos);
    accounts::Business business = sampleBusiness(false);
    business.image = QStringLiteral("logo-1");
    const double width = kRoll80EscPosFormat.contentWidth();
    // Each call sets the switch and builds a new receipt, so the heights differ only by the switch
    // and by whether the logo file exists at that moment.
    auto headerHeight = [&](bool showLogo) {
        f.settings.flags.shopLogo = showLogo;
        const SampleRollReceipt receipt(business, f.context(), {});
        return sizeOf(receipt.receiptHeader(QStringLiteral("Sales Invoice"), kRoll80EscPosFormat.width), width).height();
    };
    const double off = headerHeight(false);
    EXPECT_DOUBLE_EQ(headerHeight(true), off);  // no file: the 8 pt gap
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // The file name is the business's image name plus ".jpg", inside the attachments folder. From
    // here on the same switch gives another height, since there is now something to show.
    ASSERT_TRUE(logo.save(f.attachments.filePath(QStringLiteral("logo-1.jpg")), "JPG"));
    // The 48 pt logo takes the place of the 8 pt gap and is not added to it, so the header grows
    // by 40 pt.
    EXPECT_DOUBLE_EQ(headerHeight(true), off - 8 + 48);
    // The file alone changes nothing: with the switch off the header keeps its gap.
    EXPECT_DOUBLE_EQ(headerHeight(false), off);
    // Drawn fitted and centred in 0.625 × page width by 48.
    f.settings.flags.shopLogo = true;
    const SampleRollReceipt receipt(business, f.context(), {});
    const Painted painted = paintedOf(receipt.receiptHeader("T", kRoll80EscPosFormat.width)
                                          ->layout(BoxConstraints::tightWidth(width)));
    ASSERT_FALSE(painted.images.empty());
    // The logo is twice as wide as tall. The box is about 0.625 × 226.77 = 141.7 wide and 48 high,
    // so the height is the limit and the width follows as 2 × 48 = 96.
    EXPECT_NEAR(painted.images[0].box.height(), 48, 1e-9);
    EXPECT_NEAR(painted.images[0].box.width(), 96, 1e-9);
    EXPECT_NEAR(painted.images[0].box.center().x(), width / 2, 1e-9);
}

TEST(ReceiptBlocks, OptionalHeadRowsFollowTheirSwitchesAndTexts) {
    Fixture f;
    f.settings.local = rollSettings(AppThermalPaperSize::mm80, AppThermalPrinterProtocol::tspl);
    const double width = kRoll80TsplFormat.contentWidth();
    struct Case {
        bool email, services;
        QString emailText;
        int rows;  // picture rows below the gap: name, address, [service], [e-mail], phone, top note, title
    };
    // Five rows are there in each case, and the service and the e-mail add one each. In the third
    // case both switches are on but the e-mail text is empty, so only the service is added: 6 and
    // not 7.
    const Case cases[] = {{true, false, "shop@example.com", 6}, {false, true, "shop@example.com", 6},
                          {true, true, "", 6},                  {true, true, "shop@example.com", 7},
                          {false, false, "shop@example.com", 5}};
    for (const Case& c : cases) {
        f.settings.flags.businessEmail = c.email;
        f.settings.flags.businessServices = c.services;
        accounts::Business business = sampleBusiness(false);
        business.email = c.emailText;
        const SampleRollReceipt receipt(business, f.context(), {});
        const Painted painted =
            paintedOf(receipt.receiptHeader("T", kRoll80TsplFormat.width)->layout(BoxConstraints::tightWidth(width)));
        EXPECT_EQ(int(painted.images.size()), c.rows) << c.email << c.services << c.emailText.toStdString();
    }
    // An empty phone still makes its row.
    accounts::Business noPhone = sampleBusiness(false);
    noPhone.businessPhone.clear();
    f.settings.flags.businessEmail = f.settings.flags.businessServices = false;
    // The receipt is a temporary that lives until the end of the whole expression, so it still
    // exists while its header is laid out and painted.
    const Painted withEmpty = paintedOf(SampleRollReceipt(noPhone, f.context(), {})
                                            .receiptHeader("T", 226)
                                            ->layout(BoxConstraints::tightWidth(width)));
    // The same five as in the last case above: an empty phone is drawn as an empty row, unlike an
    // empty e-mail, which drops its row.
    EXPECT_EQ(withEmpty.images.size(), 5u);
}

TEST(ReceiptBlocks, FooterWithoutANoteIsTheGapAndThePoweredByRow) {
    Fixture f;
    f.settings.local = rollSettings(AppThermalPaperSize::mm80, AppThermalPrinterProtocol::escPos);
    accounts::Business business = sampleBusiness(false);
    // Without a note the footer has no other text, so the exact counts below also prove that no
    // empty note row is left behind.
    business.invoiceFooterNote.reset();
    const SampleRollReceipt receipt(business, f.context(), {});
    const Painted painted = paintedOf(receipt.receiptFooter()->layout(BoxConstraints::tightWidth(200)));
    ASSERT_EQ(painted.texts.size(), 1u);
    // The trailing space is part of the text. This row is recorded as text, while the header rows
    // above are recorded as pictures.
    EXPECT_EQ(painted.texts[0].text, QStringLiteral("Powered By "));
    EXPECT_EQ(painted.images.size(), 1u);  // the logo in black
    EXPECT_NEAR(painted.images[0].box.height(), 10, 1e-9);
}

TEST(ReceiptBlocks, ItemColumnsFillThePrintableWidthOfEachRoll) {
    struct Case {
        PdfPageFormat format;
        std::array<double, 4> widths;
    };
    // The widths add up to 142, 136.5, 208 and 201. On the narrow roll the protocols differ in the
    // last column, on the wide one in the first.
    const Case cases[] = {{kRoll57TsplFormat, {43, 29, 35, 35}},
                          {kRoll57EscPosFormat, {43, 29, 35, 29.5}},
                          {kRoll80TsplFormat, {93, 35, 40, 40}},
                          {kRoll80EscPosFormat, {86, 35, 40, 40}}};
    Fixture f;
    for (const Case& c : cases) {
        // Compared exactly, which works because each of these numbers has an exact binary form,
        // 29.5 included.
        EXPECT_EQ(receiptItemColumnWidths(c.format), c.widths);
        const double sum = c.widths[0] + c.widths[1] + c.widths[2] + c.widths[3];
        // The columns are fixed numbers and not shares of the width, so their sum may miss the
        // printable width by up to 7 pt.
        EXPECT_NEAR(sum, c.format.contentWidth(), 7);
    }
    f.settings.local = rollSettings(AppThermalPaperSize::mm80, AppThermalPrinterProtocol::tspl);
    const SampleRollReceipt receipt(sampleBusiness(false), f.context(), {});
    const Painted painted =
        paintedOf(receipt.receiptItemsHeader()->layout(BoxConstraints::tightWidth(kRoll80TsplFormat.contentWidth())));
    // One picture for each column title, in column order, which the index checks below rely on.
    ASSERT_EQ(painted.images.size(), 4u);
    EXPECT_NEAR(painted.images[0].box.left(), 0, 1e-9);                // item at the left of its 93
    // The right edges are running sums of the widths: 128, 168 and 208.
    EXPECT_NEAR(painted.images[1].box.right(), 93 + 35, 1e-9);         // the others at their right
    EXPECT_NEAR(painted.images[2].box.right(), 93 + 35 + 40, 1e-9);
    EXPECT_NEAR(painted.images[3].box.right(), 93 + 35 + 40 + 40, 1e-9);
}

TEST(PageBlocks, LabelValueRowsScaleOnA5) {
    // The scale goes into the row as an argument, so both sizes can be checked without any
    // settings.
    for (double s : {1.0, 0.85}) {
        const Painted painted = paintedOf(boldLabelValueRow("Invoice No", "S-1", s)->layout(BoxConstraints::tightWidth(300)));
        ASSERT_EQ(painted.images.size(), 2u);
        // The left indent shrinks with the scale, from 30 to 25.5 at 0.85, while the value stays
        // at the right edge of the row whatever the scale is.
        EXPECT_NEAR(painted.images[0].box.left(), 30 * s, 1e-9);
        EXPECT_NEAR(painted.images[1].box.right(), 300, 1e-9);
        const QSizeF plain = paintedOf(labelValueRow("Invoice No", "S-1", s)->layout(BoxConstraints::tightWidth(300)))
                                 .images[0].box.size();
        EXPECT_GT(painted.images[0].box.width(), plain.width());  // bold is wider
        // 9 × s text: the label's picture height follows the size (within the rounding of
        // the font's metrics to whole pixels).
        const double full = paintedOf(boldLabelValueRow("Invoice No", "S-1", 1)->layout(BoxConstraints::tightWidth(300)))
                                .images[0].box.height();
        // At scale 1 the ratio is 1 by construction. The case that matters is 0.85, where the
        // ratio has to lie between 0.79 and 0.91.
        EXPECT_NEAR(painted.images[0].box.height() / full, s, 0.06);
    }
}

TEST(PageFrame, FooterCountsPagesAndPrintsTheNote) {
    Fixture f;
    f.settings.local = pageSettings(AppNormalPaperSize::a4);
    f.settings.flags.logoWaterMark = false;
    struct Case {
        int lines;
        int pages;
    };
    // Three lines fit on one page and forty need two, so the page count is seen both as one and as
    // more than one.
    for (const Case& c : {Case{3, 1}, Case{40, 2}}) {
        const SamplePageInvoice invoice(sampleBusiness(false), f.context(), sampleLines(false, c.lines));
        const LaidOutDocument laid = paginate(invoice.build());
        ASSERT_EQ(int(laid.pages.size()), c.pages);
        for (int i = 0; i < c.pages; ++i) {
            const Painted painted = paintedOf(laid.pages[i]);
            QStringList texts;
            for (const auto& t : painted.texts) texts << t.text;
            // The list must match as a whole: the footer's two texts are the only ones recorded as
            // text, and the invoice lines add none. The first of two pages already says "of 2", so
            // the total has to be known before any footer is made.
            EXPECT_EQ(texts, (QStringList{"Powered By", QStringLiteral("Page %1 of %2").arg(i + 1).arg(c.pages)}));
        }
    }
}

TEST(PageFrame, ASettingChangedBetweenTwoPrintsChangesTheSecond) {
    Fixture f;
    f.settings.local = pageSettings(AppNormalPaperSize::a4);
    f.settings.flags.logoWaterMark = true;
    // One invoice object serves both prints. Its settings are read at each build and not kept from
    // its construction, or the second print would still be A4.
    const SamplePageInvoice invoice(sampleBusiness(false), f.context(), sampleLines(false, 3));
    const LaidOutDocument first = paginate(invoice.build());
    f.settings.local = pageSettings(AppNormalPaperSize::a5);
    f.settings.flags.logoWaterMark = false;
    const LaidOutDocument second = paginate(invoice.build());
    // These checks run after the settings were changed, so a laid out document must hold its own
    // sizes and must not look them up again.
    EXPECT_EQ(first.pages[0].size, QSizeF(kA4InvoiceFormat.width, kA4InvoiceFormat.height));
    EXPECT_EQ(second.pages[0].size, QSizeF(kA5InvoiceFormat.width, kA5InvoiceFormat.height));
    auto watermarkShown = [](const LaidPage& page) {
        for (const auto& image : paintedOf(page).images)
            if (image.box.width() > 200) return true;  // only the watermark is that large
        return false;
    };
    // Painting happens here, when the switch is already off, and yet the first page shows its
    // watermark: what a page contains was settled when it was built.
    EXPECT_TRUE(watermarkShown(first.pages[0]));
    EXPECT_FALSE(watermarkShown(second.pages[0]));
    // On A5 the footer shrinks with the scale.
    auto footerTextHeight = [](const LaidPage& page) { return paintedOf(page).texts.back().at.y(); };
    EXPECT_GT(footerTextHeight(first.pages[0]), footerTextHeight(second.pages[0]));
}

TEST(PageFrame, ShopLogoFallsBackToTheKitPicture) {
    Fixture f;
    f.settings.local = pageSettings(AppNormalPaperSize::a4);
    accounts::Business business = sampleBusiness(false);
    business.image = QStringLiteral("shop-9");
    const SamplePageInvoice invoice(business, f.context(), {});
    const QByteArray fallback = fallbackShopLogoBytes();
    // The fallback has to be a picture that can be decoded, as it is drawn whenever the shop has
    // no file of its own.
    EXPECT_FALSE(QImage::fromData(fallback).isNull());
    EXPECT_EQ(invoice.loadShopLogoBytes(), fallback);
    QFile file(f.attachments.filePath(QStringLiteral("shop-9.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes are no picture at all. They still come back unchanged below, so the loader
    // returns the file as it is and does not decode it.
    file.write("own logo");
    // Closing flushes the buffered bytes to disk. Without it the loader could read an empty file.
    file.close();
    // The same invoice gave the fallback a moment ago, so the file is looked up at each call and
    // the first answer is not remembered.
    EXPECT_EQ(invoice.loadShopLogoBytes(), QByteArray("own logo"));
    business.image.clear();
    EXPECT_EQ(SamplePageInvoice(business, f.context(), {}).loadShopLogoBytes(), fallback);
}

TEST(PageFrame, RollReceiptIsOnePageAsTallAsItsBlocks) {
    Fixture f;
    f.settings.local = rollSettings(AppThermalPaperSize::mm58, AppThermalPrinterProtocol::tspl);
    // One line and thirty lines, to show that a long receipt makes the page taller and never
    // starts a second one.
    for (int lines : {1, 30}) {
        const SampleRollReceipt receipt(sampleBusiness(true), f.context(uikit::Language::bengali),
                                        sampleLines(true, lines));
        const PdfDocument document = receipt.build();
        const LaidOutDocument laid = paginate(document);
        ASSERT_EQ(laid.pages.size(), 1u);
        // A reference into the document, which therefore has to stay in its own variable. The get
        // throws if the first part is not a single page.
        const auto& part = std::get<SinglePage>(document.parts[0]);
        const double content =
            part.content->layout(BoxConstraints::tightWidth(kRoll57TsplFormat.contentWidth())).size.height();
        // The content is laid out again at the roll's content width, and the page adds the top and
        // the bottom margin of about 21.26 each.
        EXPECT_DOUBLE_EQ(laid.pages[0].size.height(), content + 2 * 21.25984251968504);
        EXPECT_TRUE(receipt.isRollReceipt());
    }
}

}  // namespace
