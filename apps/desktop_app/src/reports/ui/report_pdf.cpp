/*
 * Builds a report's PDF as nested layout boxes, from single texts and cells up to the whole
 * document. The usual path starts at `reportPdfTableDocument`, which makes the table;
 * `reportPdfStandardDocument` puts the business header and title above it, and `reportPdfDocument`
 * wraps the boxes in a paged flow with a footer. The context given at construction is the shared
 * state: it supplies the language, dates, business and title. Screen-styled texts pass through
 * `styled`, while footer texts use `plainText`.
 */
#include "reports/ui/report_pdf.h"

#include "core/attachments/attachment_files.h"

#include "uikit/assets.h"
#include "uikit/number_format.h"
#include "uikit/pdf_text.h"
#include "uikit/theme.h"
#include "reports/ui/report_pdf_texts.h"

#include <QFile>

namespace reports {

using namespace printing::layout;

namespace {
const QString kShopPicture = QStringLiteral("packages/uikit/assets/images/shop_1.jpg");
const QString kAppLogo = QStringLiteral("packages/uikit/assets/images/velquin.png");

// Height of a table row in points, bottom rule included: 29 for the content and 1 for the rule.
constexpr double kCellHeight = 30;

// The kit's resources are initialised before the path is read. An image that cannot be loaded
// comes back null.
QImage assetImage(const QString& path) {
    uikit::initUikitResources();
    return QImage(uikit::assetPath(path));
}

uikit::ScreenTextStyle reportStyle(double size, int weight) {
    uikit::ScreenTextStyle style;
    style.families = uikit::documentFontFamilies();
    style.fontSize = size;
    style.weight = weight;
    return style;
}

// Wrapping at the box is off, so a long text is not broken to fit its cell. Without a `width` the
// option stays empty.
BoxPtr styled(const QString& text, double size, int weight, uikit::PdfTextAlign align, std::optional<double> width = {}) {
    TextOptions options;
    options.align = align;
    options.width = width;
    options.wrapAtBox = false;
    return styledText(text, reportStyle(size, weight), options);
}

// A fixed cell: its text centred in the padded box, a 1 pt rule along its bottom edge.
BoxPtr cell(BoxPtr content, double padding, std::optional<QColor> fill) {
    // One point is held back for the rule, so the cell adds up to exactly `kCellHeight`. The
    // padding comes out of the remaining 29: with 5 on each side, 19 points of height are left for
    // the text.
    BoxPtr inner = sized(std::nullopt, kCellHeight - 1, paddingAll(padding, align(Alignment::center(), content)));
    // Stretching makes the rule run the full width of the cell, so the rules of neighbouring cells
    // join into one line across the row.
    BoxPtr box = column({inner, sized(std::nullopt, 1, rule(1, uikit::colors::cardBorder))},
                        ColumnOptions{CrossAxisAlignment::stretch});
    // The fill wraps the finished box, rule included; without a colour the box is returned as it
    // is.
    return fill ? filled(*fill, box) : box;
}

}  // namespace

// A4 in points (210 x 297 mm at 72 to the inch) with 24 on each side. That leaves about 547 points
// across, which a table's column widths together should not exceed.
printing::PdfPageFormat reportPdfPageFormat() {
    return printing::PdfPageFormat{595.275590551181, 841.8897637795275, 24, 24, 24, 24};
}

ReportPdfFrame::ReportPdfFrame(ReportPdfContext context) : context_(std::move(context)) {}

// The language is the context's, not the one the window shows at the moment, so a document keeps
// one language from start to end. Anything other than English takes the Bangla text.
QString ReportPdfFrame::text(const uikit::Tx& tx) const {
    return QString::fromUtf8(context_.language == uikit::Language::english ? tx.en : tx.bn);
}

// Dates and amounts take their format from the same language as the texts.
QLocale ReportPdfFrame::locale() const { return uikit::localeOf(context_.language); }

// `ms` counts from the epoch and is read in local time, so the day printed is the local one.
QString ReportPdfFrame::pdfDate(qint64 ms) const {
    return uikit::formatDateByType(locale(), QDateTime::fromMSecsSinceEpoch(ms), readReportDateFormat());
}

// A missing or invalid date becomes an empty text, so callers need no check of their own. The
// format is read once, which keeps the three dates alike.
ReportPdfDateTexts ReportPdfFrame::reportPdfDateTexts() const {
    const QLocale loc = locale();
    const uikit::DateType type = readReportDateFormat();
    auto format = [&](const std::optional<QDateTime>& d) {
        return d && d->isValid() ? uikit::formatDateByType(loc, *d, type) : QString();
    };
    // Filled by position: period end, header date, period start. A change to the order of the
    // struct's members must be followed here.
    return {format(context_.periodEnd), format(context_.headerDate), format(context_.periodStart)};
}

// The separator stays even when a date is missing: with no start the line reads " - " and the end
// date.
QString ReportPdfFrame::periodLine() const {
    const ReportPdfDateTexts dates = reportPdfDateTexts();
    return dates.periodStart + QStringLiteral(" - ") + dates.periodEnd;
}

// The shop picture stands in when the business has no local path, when the file cannot be opened
// and when its bytes are not an image.
QImage ReportPdfFrame::loadBusinessLogo() const {
    const QString path =
        core::attachmentLocalPath(context_.attachmentsDirectory, context_.business.image, QStringLiteral(".jpg"));
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // Decoding from the bytes lets the content decide the image format, so a PNG stored
            // under a .jpg name still loads.
            const QImage logo = QImage::fromData(file.readAll());
            if (!logo.isNull()) return logo;
        }
    }
    return assetImage(kShopPicture);
}

QImage ReportPdfFrame::appLogo() { return assetImage(kAppLogo); }

BoxPtr ReportPdfFrame::reportPdfText(const QString& text, double fontSize, int weight) {
    // No plain PDF style: the text is always a picture of the kit's painter, English or Bangla.
    return styled(text, fontSize, weight, uikit::PdfTextAlign::start);
}

BoxPtr ReportPdfFrame::reportPdfSubjectLine(const QString& label, const QString& value) {
    return reportPdfText(label + QStringLiteral(": ") + value, 10);
}

BoxPtr ReportPdfFrame::reportPdfStandardHeader(const QImage& logo, const QString& headerDate) const {
    return reportPdfHeader(logo, headerDate, {14, 400, 10, 50});
}

BoxPtr ReportPdfFrame::reportPdfBusinessHeader(const QImage& logo, const QString& headerDate) const {
    return reportPdfHeader(logo, headerDate, {12, 700, 9, 40});
}

// Shared by both headers, which differ only in `sizes`. Logo and details form the left group;
// spreading the space between the two groups pushes the date to the right edge. The logo has one
// side fixed by `sizes.logo` and the other left open.
BoxPtr ReportPdfFrame::reportPdfHeader(const QImage& logo, const QString& headerDate, HeaderSizes sizes) const {
    const accounts::Business& b = context_.business;
    BoxPtr details = column({reportPdfText(b.businessName, sizes.name, sizes.nameWeight),
                             reportPdfText(text(kPhoneNumber) + QStringLiteral(": ") + b.businessPhone, sizes.line),
                             reportPdfText(text(kAddress) + QStringLiteral(": ") + b.businessAddress, sizes.line)});
    BoxPtr left = row({{image(logo, std::nullopt, sizes.logo)}, {sized(10, std::nullopt)}, {details}},
                      RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
    BoxPtr right = reportPdfText(text(kDate) + QStringLiteral(": ") + headerDate, sizes.line);
    return row({{left}, {right}}, RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
}

BoxPtr ReportPdfFrame::reportPdfStandardTitle(const QString& title, const QString& subtitle) {
    return column({reportPdfText(title, 12), gap(3), reportPdfText(subtitle, 10)},
                  ColumnOptions{CrossAxisAlignment::center});
}

BoxPtr ReportPdfFrame::reportPdfTitleBlock(const QString& title, const QString& subtitle) {
    return column({reportPdfText(title, 14, 700), gap(2), reportPdfText(subtitle, 10)},
                  ColumnOptions{CrossAxisAlignment::center});
}

BoxPtr ReportPdfFrame::reportPdfThreeLineTitle(const QString& title, const QString& line2, const QString& line3) {
    return column({reportPdfText(title, 12), gap(3), reportPdfText(line2, 10), gap(3), reportPdfText(line3, 9)},
                  ColumnOptions{CrossAxisAlignment::center});
}

// Pairs cells with widths by position and stops at the shorter list: with five widths a sixth cell
// is dropped, and with three cells the row ends after the third column.
BoxPtr ReportPdfFrame::reportPdfTableRow(const std::vector<double>& widths, std::vector<BoxPtr> cells) {
    std::vector<RowChild> children;
    for (size_t i = 0; i < cells.size() && i < widths.size(); ++i)
        children.push_back({sized(widths[i], kCellHeight, cells[i])});
    return row(std::move(children), RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start, 0, true});
}

BoxPtr ReportPdfFrame::reportPdfHeaderCell(const QString& text, double fontSize) {
    return cell(styled(text, fontSize, 700, uikit::PdfTextAlign::center), 5, uikit::colors::lightCyanBand);
}

BoxPtr ReportPdfFrame::reportPdfBodyCell(const QString& text, double fontSize, double padding) {
    return cell(styled(text, fontSize, 400, uikit::PdfTextAlign::start), padding, std::nullopt);
}

// `cell` centres the text's box in either kind of body cell; the alignment passed here concerns
// the text inside that box.
BoxPtr ReportPdfFrame::reportPdfCentredBodyCell(const QString& text, double fontSize, double padding) {
    return cell(styled(text, fontSize, 400, uikit::PdfTextAlign::center), padding, std::nullopt);
}

// The titles are the first row of the same column as the body, and an empty body leaves that row
// alone. Each body row should hold as many texts as there are widths, in the order of the titles.
BoxPtr ReportPdfFrame::reportPdfTable(const std::vector<double>& widths, const QStringList& titles,
                                      const std::vector<QStringList>& body, double headerSize, double bodySize,
                                      double bodyPadding) {
    std::vector<BoxPtr> rows;
    rows.reserve(body.size() + 1);
    std::vector<BoxPtr> header;
    for (const QString& t : titles) header.push_back(reportPdfHeaderCell(t, headerSize));
    rows.push_back(reportPdfTableRow(widths, std::move(header)));
    for (const QStringList& texts : body) {
        std::vector<BoxPtr> cells;
        for (const QString& t : texts) cells.push_back(reportPdfCentredBodyCell(t, bodySize, bodyPadding));
        rows.push_back(reportPdfTableRow(widths, std::move(cells)));
    }
    return column(std::move(rows));
}

QStringList ReportPdfFrame::pdfTexts(std::initializer_list<uikit::Tx> txs) const {
    QStringList out;
    for (const uikit::Tx& tx : txs) out << text(tx);
    return out;
}

// Label and value are pushed to opposite ends, so the pair takes its spread from the width its
// parent gives it.
BoxPtr ReportPdfFrame::reportPdfLabelValue(const QString& label, const QString& value) {
    return padding(30, 0, 0, 0,
                   row({{reportPdfText(label + QStringLiteral(": "), 9)}, {reportPdfText(value, 9)}},
                       RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}));
}

// Here a fixed 48-point gap separates the two, so the value follows its label whatever the width.
BoxPtr ReportPdfFrame::reportPdfLabelGapValue(const QString& label, const QString& value) {
    return padding(32, 0, 8, 0,
                   row({{reportPdfText(label + QStringLiteral(": "), 9)}, {sized(48, std::nullopt)},
                        {reportPdfText(value, 9)}},
                       RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center}));
}

// The 240-point box gives the pair a set width, and the row moves it to the end of the page.
BoxPtr ReportPdfFrame::reportPdfEndBalance(const QString& label, double amount) const {
    return row({{sized(240, std::nullopt, reportPdfLabelGapValue(label, uikit::formatTakaAmount(amount, locale())))}},
               RowOptions{MainAxisAlignment::end, CrossAxisAlignment::start});
}

BoxPtr ReportPdfFrame::reportPdfBoldLabelValue(const QString& label, const QString& value) {
    return row({{reportPdfText(label + QStringLiteral(": "), 9, 700)}, {reportPdfText(value, 9)}},
               RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
}

BoxPtr ReportPdfFrame::reportPdfSignatureBlock() const {
    // 90 pt of 3 pt dashes: floor(90 / 6) = 15 dashes spread evenly.
    return column({sized(90, 0.5, dashedLine(0.5, 3, Qt::black)), gap(3), reportPdfText(text(kAuthorizedSignature), 10)});
}

// The signature keeps its own width and the total expands over the rest, which is what lets
// `reportPdfLabelValue` set the amount at the far right.
BoxPtr ReportPdfFrame::reportPdfSignedTotal(const QString& label, double amount) const {
    return row(
        {{reportPdfSignatureBlock()}, expanded(reportPdfLabelValue(label, uikit::formatTakaAmount(amount, locale())))},
        RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
}

// Fetches the logo itself at each call, so it can serve as a footer with nothing captured.
BoxPtr ReportPdfFrame::reportPdfStandardFooter(int page, int pages) {
    // "Powered By" and the logo on one line, the logo after a 3-point gap.
    BoxPtr poweredBy = row({{plainText(QStringLiteral("Powered By"), 9)}, {sized(3, std::nullopt)},
                            {image(appLogo(), 50, 50)}},
                           RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
    BoxPtr number = plainText(QStringLiteral("Page %1 of %2").arg(page).arg(pages), 8);
    return row({{poweredBy}, {number}}, RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center});
}

// The smaller footer, with a 30-point logo. The image comes from the caller, so one loaded picture
// can serve all pages.
BoxPtr ReportPdfFrame::reportPdfFooter(const QImage& logo, int page, int pages) {
    BoxPtr poweredBy = row({{plainText(QStringLiteral("Powered By"), 8)}, {sized(3, std::nullopt)},
                            {image(logo, 30, 30)}},
                           RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, 0, true});
    BoxPtr number = plainText(QStringLiteral("Page %1 of %2").arg(page).arg(pages), 8);
    return padding(0, 10, 0, 0,
                   row({{poweredBy}, {number}}, RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}));
}

// Takes over the body's boxes and makes them the single part of the document. The footer is a
// function because the page number and page count are known only when the pages are laid out.
PdfDocument ReportPdfFrame::reportPdfDocument(std::vector<BoxPtr> body, Footer footer) const {
    MultiPageFlow flow;
    flow.format = reportPdfPageFormat();
    flow.body = std::move(body);
    if (footer == Footer::standard) {
        flow.footer = [](int page, int pages) { return reportPdfStandardFooter(page, pages); };
    } else {
        // Loaded once and captured by value. Neither footer function holds the frame, so both
        // still work after the frame is gone.
        const QImage logo = appLogo();
        flow.footer = [logo](int page, int pages) { return reportPdfFooter(logo, page, pages); };
    }
    PdfDocument document;
    document.title = context_.title;
    document.parts.emplace_back(std::move(flow));
    return document;
}

// The body follows the header, a 5-point gap, the title with the period line and a 10-point gap.
// The business logo is read anew for each document.
PdfDocument ReportPdfFrame::reportPdfStandardDocument(std::vector<BoxPtr> body, Footer footer) const {
    std::vector<BoxPtr> all{reportPdfStandardHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
                            reportPdfStandardTitle(context_.title, periodLine()), gap(10)};
    for (BoxPtr& box : body) all.push_back(std::move(box));
    return reportPdfDocument(std::move(all), footer);
}

// The whole of a plain table report: with the table and its closing gap the flow receives six
// boxes. The footer is the default of `reportPdfStandardDocument`.
PdfDocument ReportPdfFrame::reportPdfTableDocument(const std::vector<double>& widths, const QStringList& titles,
                                                   const std::vector<QStringList>& body, double headerSize,
                                                   double bodySize, double bodyPadding) const {
    return reportPdfStandardDocument(
        {reportPdfTable(widths, titles, body, headerSize, bodySize, bodyPadding), gap(20)});
}

}  // namespace reports
