/*
 * Holds what page documents and roll receipts share, and turns a finished document into PDF bytes.
 * A page document passes through pageDocument, which wraps the body blocks in a multi-page flow
 * with a footer and an optional logo background; a roll receipt passes through rollDocument, which
 * sets its blocks in one column on a single page. Both read the print settings through the
 * builder's context, so the context's settings pointer must be set before either runs.
 * documentPdfBytes then paginates the document and writes it.
 */
#include "printing/documents/invoice_pdf_builder.h"

#include <QFile>
#include <QImage>

#include "core/attachments/attachment_files.h"
#include "uikit/assets.h"
#include "uikit/dates.h"
#include "uikit/theme.h"

namespace printing {

using namespace layout;

namespace {

// Initialises the kit's resources on each call before opening, so callers need no set-up of their
// own. An asset that cannot be opened gives an empty array and no error.
QByteArray readAsset(const QString& packagePath) {
    uikit::initUikitResources();
    QFile file(uikit::assetPath(packagePath));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

uikit::ScreenTextStyle documentTextStyle(double size, int weight) {
    uikit::ScreenTextStyle style;
    style.families = uikit::documentFontFamilies();
    style.fontSize = size;
    style.weight = weight;
    return style;
}

QString DocumentContext::text(const uikit::Tx& tx) const {
    return QString::fromUtf8(isEnglish() ? tx.en : tx.bn);
}

InvoicePdfBuilder::InvoicePdfBuilder(accounts::Business business, DocumentContext context)
    : business_(std::move(business)), context_(std::move(context)) {}

QDateTime InvoicePdfBuilder::now() const {
    return context_.now ? context_.now() : QDateTime::currentDateTime();
}

QString RegularInvoicePdfBuilder::printDateText() const {
    return uikit::formatDateByType(context().locale(), now(), settings().dateType);
}

QByteArray RegularInvoicePdfBuilder::loadShopLogoBytes() const {
    const QString path =
        core::attachmentLocalPath(context().attachmentsDirectory, business().image, QStringLiteral(".jpg"));
    // The fallback covers an empty path and a failed open. A file that does open is returned as
    // read, even when it holds no bytes.
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) return file.readAll();
    }
    return fallbackShopLogoBytes();
}

BoxPtr RegularInvoicePdfBuilder::footerNoteBlock() const {
    const double s = scale();
    // The width is not multiplied by the scale, unlike the text: at 0.85 the note is set at 8.5 pt
    // in a box still 200 wide.
    const double width = isA5InvoiceFormat(settings().pageFormat) ? 200 : 500;
    TextOptions options;
    options.width = width;
    options.align = uikit::PdfTextAlign::center;
    return sized(width, std::nullopt,
                 styledText(business().invoiceFooterNote.value_or(QString()), documentTextStyle(10 * s), options));
}

PdfDocument RegularInvoicePdfBuilder::pageDocument(const QString& title, std::vector<BoxPtr> body) const {
    return pageDocument(title, std::move(body), settings().showLogoWatermark);
}

PdfDocument RegularInvoicePdfBuilder::pageDocument(const QString& title, std::vector<BoxPtr> body, bool watermark,
                                                   BoxPtr footerTopBlock) const {
    // settings() reads the source again on each call, so one snapshot is kept here for the scale,
    // the page format and the flow to agree.
    const RegularInvoicePrintSettings snapshot = settings();
    const double s = invoiceDocumentScale(snapshot.pageFormat);
    // A block given by the caller wins over the business's note. With neither, the pointer stays
    // null and the footer is its bottom line alone.
    if (!footerTopBlock && !business().invoiceFooterNote.value_or(QString()).isEmpty())
        footerTopBlock = footerNoteBlock();
    MultiPageFlow flow;
    flow.format = snapshot.pageFormat;
    flow.body = std::move(body);
    if (watermark) {
        const QByteArray logo = loadShopLogoBytes();
        // The scale and the bytes are captured by value because the flow leaves this function
        // inside the returned document. The logo is read once here, not each time the background
        // is drawn.
        flow.background = [s, logo] { return invoiceWatermark(s, logo); };
    }
    // The footer is a callback because its text needs the page number and the page count, which
    // are arguments of the call. It keeps its own copy of the scale and the top block.
    flow.footer = [footer = InvoicePdfFooter{s, footerTopBlock}](int page, int pages) {
        return footer.box(page, pages);
    };
    PdfDocument document;
    document.title = title;
    document.parts.emplace_back(std::move(flow));
    return document;
}

PdfDocument ThermalReceiptPdfBuilder::rollDocument(const QString& title, std::vector<BoxPtr> blocks) const {
    PdfDocument document;
    document.title = title;
    document.parts.emplace_back(
        SinglePage{settings().pageFormat, column(std::move(blocks), ColumnOptions{CrossAxisAlignment::center})});
    return document;
}

QByteArray loadAppLogoSvg() { return readAsset(uikit::kLogoAsset); }

QByteArray fallbackShopLogoBytes() { return readAsset(QStringLiteral("packages/uikit/assets/images/shop_1.jpg")); }

BoxPtr InvoicePdfFooter::box(int page, int pages) const {
    const double s = scale;
    BoxPtr poweredBy = row({{plainText(QStringLiteral("Powered By"), 9 * s)},
                            {sized(3 * s, std::nullopt)},
                            {svg(loadAppLogoSvg(), 40 * s, 40 * s)}},
                           RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
    BoxPtr pageNumber = plainText(QStringLiteral("Page %1 of %2").arg(page).arg(pages), 8 * s);
    BoxPtr line = row({{poweredBy}, {pageNumber}}, RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center});
    std::vector<BoxPtr> children;
    if (topBlock) children.push_back(topBlock);
    children.push_back(line);
    return column(std::move(children), ColumnOptions{CrossAxisAlignment::center});
}

BoxPtr invoiceWatermark(double scale, const QByteArray& shopLogo) {
    // The side shrinks with the page: 350 at scale 1, 297.5 at 0.85.
    const double side = 350 * scale;
    return align(Alignment::center(),
                 opacity(0.1, image(QImage::fromData(shopLogo), side, side, ImageFit::contain)));
}

BoxPtr pdfDashedLine() { return dashedLine(0.5, 1.5, Qt::black); }

QByteArray documentPdfBytes(const PdfDocument& document) { return writePdf(paginate(document)); }

}  // namespace printing
