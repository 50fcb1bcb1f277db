#pragma once
// The frame parts every page voucher (sale, purchase, return) shares: the shop header, the stamp
// pictures and the two signature lines. The vouchers differ in their rows, not in these.
#include <QByteArray>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "parties/data/party_models.h"
#include "printing/data/invoice_page_formats.h"
#include "printing/documents/invoice_blocks.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

namespace printing {

// What one build of a page voucher reads, taken once: its builder, the settings, the scale, the
// A5 choice and the locale. A voucher's build derives it and adds its record and figures.
struct VoucherPageBuild {
    explicit VoucherPageBuild(const RegularInvoicePdfBuilder& pdf)
        : builder(pdf),
          st(pdf.settings()),
          s(invoiceDocumentScale(st.pageFormat)),
          a5(isA5InvoiceFormat(st.pageFormat)),
          locale(pdf.context().locale()) {}

    const RegularInvoicePdfBuilder& builder;
    RegularInvoicePrintSettings st;
    double s = 1;
    bool a5 = false;
    QLocale locale;

    QString t(const uikit::Tx& text) const { return builder.context().text(text); }
    QString money(double amount) const { return uikit::formatTakaAmount(amount, locale); }
};

// Logo, shop lines and the printing date across the top of the first page.
BoxPtr voucherShopHeader(const RegularInvoicePdfBuilder& builder, const RegularInvoicePrintSettings& st,
                         const QByteArray& shopLogo);
// The kit's "due" or "paid" stamp picture.
QByteArray voucherStampBytes(bool due);
// The customer's name, address (when there is one) and phone at 11 pt, unscaled but for the gaps.
BoxPtr voucherCustomerBlock(const DocumentContext& context, const parties::Party& customer, double s, bool a5);
// The voucher's title (none: no title) over its facts: captions, colons and values in three
// columns, bold at 10 × s, at the top right.
BoxPtr voucherFactsBlock(double s, BoxPtr title, const std::vector<std::pair<QString, QString>>& facts);
// "Amount in Words :  " and the rounded amount spelled in the document's language, in capitals.
BoxPtr voucherAmountInWordsRow(const DocumentContext& context, double amount, double s, bool a5);
// The left column under a voucher's totals: "Payment Method:  " and `payMode` when the settings
// show the pay mode and something was `paid`, then a gap and the amount in words.
std::vector<BoxPtr> voucherPaymentAndWords(const VoucherPageBuild& b, bool paid, const QString& payMode, double amount);
// A voucher's own note, centred at 10 × s in a box 200 wide on A5 and 500 on A4.
BoxPtr voucherCentredNote(const QString& text, double s, bool a5);
// The business note (none: a 1 × s line) at the bottom left and the stamp (empty: none) at the
// bottom right, across the content width.
BoxPtr voucherNoteAndStamp(double s, double contentWidth, BoxPtr note, const QByteArray& stamp);
// The voucher's items table from its columns, header and rows: black 1-wide borders, the header's
// fill, cells at the top left, the header on the first page only.
BoxPtr voucherItemsTable(layout::TableSpec spec);
// The columns and header of a sale's or a return's items table: SN, product, quantity, unit price,
// the line's discount and VAT when the settings show them, and the total. `column` makes a column
// of its share of 527; the product's column is given.
void voucherLineColumns(const VoucherPageBuild& b, layout::TableSpec& spec, layout::TableColumn product,
                        const std::function<layout::TableColumn(int share)>& column);
// The discount's caption, "(percentage%)" after it when shown, and a closing space.
QString voucherDiscountLabel(const QString& caption, bool showPercentage, double percentage, const QLocale& locale);
// The previous or the current balance under the summary's rows before it (2 apart): "due" above
// nil, "advance" below, nothing at nil.
void addPreviousBalanceRow(std::vector<BoxPtr>& rows, const VoucherPageBuild& b, double balance);
void addCurrentBalanceRow(std::vector<BoxPtr>& rows, const VoucherPageBuild& b, double balance);
// Two dashed signature lines with their captions, at the left and the right edge.
BoxPtr voucherSignatureRow(double s, const QString& leftCaption, const QString& rightCaption);

// What one build of a roll receipt reads, taken once: its builder, the settings, the locale, the
// roll's format and its content width.
struct ReceiptBuild {
    explicit ReceiptBuild(const ThermalReceiptPdfBuilder& pdf)
        : builder(pdf),
          st(pdf.settings()),
          locale(pdf.context().locale()),
          format(st.pageFormat),
          w(format.contentWidth()) {}

    const ThermalReceiptPdfBuilder& builder;
    ThermalInvoicePrintSettings st;
    QLocale locale;
    PdfPageFormat format;
    double w = 0;

    QString t(const uikit::Tx& text) const { return builder.context().text(text); }
    QString money(double amount) const { return uikit::formatTakaAmount(amount, locale); }
};

// What a voucher's roll receipt shows under its header: its number and date, and its party (none:
// the general customer).
struct ReceiptFacts {
    QString numberCaption;
    QString number;
    QString date;
    QString partyCaption;
    const std::optional<parties::Party>& party;
};
// Adds the facts to a receipt's blocks after its header: a 4 pt gap, the captions beside the values
// (number, date, a 2 pt gap, the party and its phone unless "N/A"), a 4 pt gap and a dashed rule.
// `columnSpacing` is the row's spacing between captions and values; without it a 2 pt gap stands
// between them.
void appendReceiptFacts(std::vector<BoxPtr>& blocks, const DocumentContext& context, const ReceiptFacts& facts,
                        std::optional<double> columnSpacing = std::nullopt);

}  // namespace printing
