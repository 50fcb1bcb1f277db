#pragma once
// The PDF frame every report shares: A4 with 24 pt margins, the business header (standard and
// compact), three title blocks, the table's header and body cells, the totals lines, the signature
// block and two page footers. Every text but the footer's "Powered By" and page numbers is drawn
// by the kit's text painter (`reportPdfText`), so Bangla is shaped in the PDF as on screen.
#include "printing/layout/boxes.h"
#include "printing/layout/document.h"

#include "accounts/data/business_repository.h"

#include "uikit/dates.h"
#include "uikit/l10n.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>
#include <vector>

namespace reports {

using printing::layout::BoxPtr;

// What a report screen hands to its PDF builder when "Export PDF" is pressed.
struct ReportPdfContext {
    accounts::Business business;
    uikit::Language language = uikit::Language::english;
    uikit::DateType dateType = uikit::DateType::simpleDate;  // the device setting
    QString attachmentsDirectory;                             // where the business logo file lies
    std::optional<QDateTime> periodEnd;
    QDateTime headerDate;  // the time of the export
    std::optional<QDateTime> periodStart;
    QString title;  // in the current language
};

// A4 in points with all four margins 24 pt.
printing::PdfPageFormat reportPdfPageFormat();
inline constexpr double kReportPdfContentWidth = 595.275590551181 - 2 * 24;

// The texts of a report PDF: period end, header date and period start in the context's date
// type and language; an absent bound gives the empty text.
struct ReportPdfDateTexts {
    QString periodEnd;
    QString headerDate;
    QString periodStart;
};

// The shared operations of every report PDF builder; it owns no state but its context.
class ReportPdfFrame {
public:
    explicit ReportPdfFrame(ReportPdfContext context);
    virtual ~ReportPdfFrame() = default;

    const ReportPdfContext& context() const { return context_; }
    QString text(const uikit::Tx& tx) const;
    QLocale locale() const;

    ReportPdfDateTexts reportPdfDateTexts() const;
    uikit::DateType readReportDateFormat() const { return context_.dateType; }
    // A row's moment (epoch milliseconds) as a date in the document's date type and language.
    QString pdfDate(qint64 ms) const;
    // "start - end".
    QString periodLine() const;

    // The business logo's picture: its attachment file, or the shop picture of the kit when the
    // business has no image or its file is missing or unreadable (an export never fails on it).
    QImage loadBusinessLogo() const;
    static QImage appLogo();

    static BoxPtr reportPdfText(const QString& text, double fontSize, int weight = 400);
    // "label: value" over a report's table: the party or product the report is about.
    static BoxPtr reportPdfSubjectLine(const QString& label, const QString& value);

    BoxPtr reportPdfStandardHeader(const QImage& logo, const QString& headerDate) const;
    BoxPtr reportPdfBusinessHeader(const QImage& logo, const QString& headerDate) const;
    static BoxPtr reportPdfStandardTitle(const QString& title, const QString& subtitle);
    static BoxPtr reportPdfTitleBlock(const QString& title, const QString& subtitle);
    static BoxPtr reportPdfThreeLineTitle(const QString& title, const QString& line2, const QString& line3);

    // One row of fixed-width cells; the flow breaks between such rows.
    static BoxPtr reportPdfTableRow(const std::vector<double>& widths, std::vector<BoxPtr> cells);
    static BoxPtr reportPdfHeaderCell(const QString& text, double fontSize = 8);
    static BoxPtr reportPdfBodyCell(const QString& text, double fontSize = 8, double padding = 5);
    static BoxPtr reportPdfCentredBodyCell(const QString& text, double fontSize = 8, double padding = 5);
    // The header row and one row per body row; `body` holds one list of cell texts per row.
    static BoxPtr reportPdfTable(const std::vector<double>& widths, const QStringList& titles,
                                 const std::vector<QStringList>& body, double headerSize = 8, double bodySize = 8,
                                 double bodyPadding = 5);
    // One list of cell texts per row, from `texts(row, index)`.
    template <typename Row, typename Texts>
    static std::vector<QStringList> pdfBody(const QList<Row>& rows, Texts texts) {
        std::vector<QStringList> body;
        body.reserve(size_t(rows.size()));
        for (int i = 0; i < rows.size(); ++i) body.push_back(texts(rows[i], i));
        return body;
    }
    // The same from `cell(row, index, column, locale)`, the function the screen's table shows, for
    // `columns` columns.
    template <typename Row, typename Cell>
    static std::vector<QStringList> pdfCellBody(const QList<Row>& rows, int columns, Cell cell, const QLocale& loc) {
        return pdfBody(rows, [&](const Row& row, int index) {
            QStringList line;
            for (int column = 0; column < columns; ++column) line << cell(row, index, column, loc);
            return line;
        });
    }
    // The texts in the document's language.
    QStringList pdfTexts(std::initializer_list<uikit::Tx> txs) const;

    static BoxPtr reportPdfLabelValue(const QString& label, const QString& value);
    static BoxPtr reportPdfLabelGapValue(const QString& label, const QString& value);
    // "label: amount" in taka at the end of the line, under a table: the books' closing balance.
    BoxPtr reportPdfEndBalance(const QString& label, double amount) const;
    static BoxPtr reportPdfBoldLabelValue(const QString& label, const QString& value);
    BoxPtr reportPdfSignatureBlock() const;
    // The signature block at the start and "label: amount" in taka after it, at the end of the line.
    BoxPtr reportPdfSignedTotal(const QString& label, double amount) const;

    static BoxPtr reportPdfStandardFooter(int page, int pages);
    static BoxPtr reportPdfFooter(const QImage& appLogo, int page, int pages);

    enum class Footer { standard, compact };
    // One multi-page flow on A4 titled with the report's title, the footer on every page.
    printing::layout::PdfDocument reportPdfDocument(std::vector<BoxPtr> body, Footer footer = Footer::standard) const;
    // The same after the standard header and the title with the period line.
    printing::layout::PdfDocument reportPdfStandardDocument(std::vector<BoxPtr> body,
                                                            Footer footer = Footer::standard) const;
    // The same over one table (as `reportPdfTable` takes it) and a 20 pt gap.
    printing::layout::PdfDocument reportPdfTableDocument(const std::vector<double>& widths, const QStringList& titles,
                                                         const std::vector<QStringList>& body, double headerSize = 8,
                                                         double bodySize = 8, double bodyPadding = 5) const;

private:
    // The business's name, phone and address beside its logo, the date on the right: the two
    // headers differ only in these sizes.
    struct HeaderSizes {
        double name;
        int nameWeight;
        double line;
        double logo;
    };
    BoxPtr reportPdfHeader(const QImage& logo, const QString& headerDate, HeaderSizes sizes) const;

    ReportPdfContext context_;
};

// A report PDF over the rows the state held at the press.
template <typename Row>
class ReportRowsPdf : public ReportPdfFrame {
public:
    ReportRowsPdf(ReportPdfContext context, QList<Row> rows)
        : ReportPdfFrame(std::move(context)),
          rows_(std::move(rows)) {}

protected:
    QList<Row> rows_;
};

// The same with one more value of the state at the press: the total, or the name of the brand,
// party or product the report is about.
template <typename Row, typename ValueT>
class ReportRowsValuePdf : public ReportRowsPdf<Row> {
public:
    using Value = ValueT;

    ReportRowsValuePdf(ReportPdfContext context, QList<Row> rows, Value value)
        : ReportRowsPdf<Row>(std::move(context), std::move(rows)),
          value_(std::move(value)) {}

protected:
    Value value_;
};


// A report PDF that holds no more than its rows (and value): each report names it
// (`using MobileBankingReportPdf = ReportTablePdf<MobileBankingRow>;`) and specialises its `build`.
template <typename Row, typename ValueT = void>
class ReportTablePdf
    : public std::conditional_t<std::is_void_v<ValueT>, ReportRowsPdf<Row>, ReportRowsValuePdf<Row, ValueT>> {
    using Base = std::conditional_t<std::is_void_v<ValueT>, ReportRowsPdf<Row>, ReportRowsValuePdf<Row, ValueT>>;

public:
    using Base::Base;
    printing::layout::PdfDocument build() const;
};

}  // namespace reports
