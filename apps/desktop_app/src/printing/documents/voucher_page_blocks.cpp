/*
 * Builds the layout blocks that page vouchers are put together from, along with a facts block for
 * receipts. The functions either return a box for the caller to place or append rows to the
 * caller's list, and they keep no state of their own between calls. The factor s scales sizes to
 * the page format, and the print settings decide which parts appear. voucherLineColumns and
 * voucherItemsTable work as a pair: the first sets the columns and header, the caller adds
 * matching rows, and the second applies the common look.
 */
#include "printing/documents/voucher_page_blocks.h"

#include <cmath>

#include <QFile>
#include <QImage>

#include "printing/documents/sale_document_texts.h"
#include "uikit/assets.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

namespace printing {

using namespace layout;
namespace tx = sale_document_texts;

namespace {

// The gap of 30 * s above the dashed line is the room to sign in. The side aligns line and caption
// together, so the left signature hugs the left edge and the right one the right edge.
BoxPtr voucherSignature(double s, const QString& caption, CrossAxisAlignment side) {
    return column({gap(30 * s), sized(90 * s, std::nullopt, dashedLine(0.5, 3 * s, Qt::black)),
                   documentText(caption, 10 * s, 400, std::nullopt)},
                  ColumnOptions{side});
}

// Shared by the previous and the current balance. A positive balance takes the due caption and a
// negative one the advance caption, with the amount printed unsigned: -250 gives an advance of
// 250.
void addBalanceRow(std::vector<BoxPtr>& rows, const VoucherPageBuild& b, double balance, const uikit::Tx& due,
                   const uikit::Tx& advance) {
    // Returns before the gap is added, so a zero balance leaves no empty space among the rows.
    if (balance == 0) return;
    rows.push_back(gap(2));
    rows.push_back(labelValueRow(b.t(balance > 0 ? due : advance), b.money(std::abs(balance)), b.s));
}

}  // namespace

// Lays out up to three parts side by side: logo, text lines and print date. The text column is
// expanded, so it takes the room that a hidden logo or date leaves free. The scale is worked out
// here from the page format, as the caller passes none.
BoxPtr voucherShopHeader(const RegularInvoicePdfBuilder& builder, const RegularInvoicePrintSettings& st,
                         const QByteArray& shopLogo) {
    const double s = invoiceDocumentScale(st.pageFormat);
    const DocumentContext& context = builder.context();
    const accounts::Business& business = builder.business();
    const double lineWidth = isA5InvoiceFormat(st.pageFormat) ? 250 : 400;
    std::vector<RowChild> children;
    if (st.showShopLogo)
        children.push_back({padding(0, 0, 10 * s, 0, image(QImage::fromData(shopLogo), std::nullopt, 50 * s))});
    std::vector<BoxPtr> lines;
    if (st.showShopName) lines.push_back(documentText(business.businessName, 14 * s, 700, lineWidth));
    // Optional fields of the business become empty strings, and an empty one is skipped together
    // with its gaps even when its setting is on.
    const QString service = business.businessService.value_or(QString());
    if (st.showBusinessServices && !service.isEmpty()) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(service, 9 * s, 400, lineWidth));
        lines.push_back(gap(2 * s));
    }
    if (st.showShopAddress) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(context.text(tx::address) + QStringLiteral(": ") + business.businessAddress,
                                     10 * s, 400, lineWidth));
    }
    const QString email = business.email.value_or(QString());
    if (st.showBusinessEmail && !email.isEmpty()) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(context.text(tx::email) + QStringLiteral(": ") + email, 10 * s, 400, lineWidth));
    }
    // The phone line has no setting and is printed on every voucher header.
    lines.push_back(gap(2 * s));
    lines.push_back(sizedTextFourLines(context.text(tx::phoneNumber) + QStringLiteral(": ") + business.businessPhone,
                                       10 * s, lineWidth));
    // No setting governs the top note either: it shows whenever the business has one.
    const QString topNote = business.invoiceTopNote.value_or(QString());
    if (!topNote.isEmpty()) {
        lines.push_back(gap(2 * s));
        lines.push_back(documentText(topNote, 10 * s, 400, lineWidth));
    }
    children.push_back(expanded(column(std::move(lines))));
    if (st.showDate)
        children.push_back({documentText(context.text(tx::date) + QStringLiteral(": ") + builder.printDateText(),
                                         10 * s, 400, 160 * s, 4)});
    return row(std::move(children), RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
}

// The captions carry runs of blanks before the colon to bring the colons roughly under each other,
// so a changed caption needs its blanks adjusted. Text size and line width are fixed here, and s
// affects only the gaps.
BoxPtr voucherCustomerBlock(const DocumentContext& context, const parties::Party& customer, double s, bool a5) {
    const double width = a5 ? 250 : 330;
    std::vector<BoxPtr> lines;
    lines.push_back(
        sizedTextFourLines(context.text(tx::customer) + QStringLiteral("          : ") + customer.partyName, 11, width));
    // The address is the only line that is dropped when empty; name and phone number keep their
    // captions.
    if (!customer.address.isEmpty()) {
        lines.push_back(gap(4 * s));
        lines.push_back(sizedTextFourLines(
            context.text(tx::address) + QStringLiteral("            : ") + customer.address, 11, width));
    }
    lines.push_back(gap(4 * s));
    lines.push_back(
        sizedTextFourLines(context.text(tx::phoneNumber) + QStringLiteral(" : ") + customer.mobileNumber, 11, width));
    return column(std::move(lines));
}

// Sets the facts as three columns side by side, so the colons line up however long the captions
// are. Each fact adds one cell to each column; a cell added to only one of them would shift every
// later fact against its caption.
BoxPtr voucherFactsBlock(double s, BoxPtr title, const std::vector<std::pair<QString, QString>>& facts) {
    auto bold = [s](const QString& text) { return documentText(text, 10 * s, 700); };
    std::vector<BoxPtr> captions, colons, values;
    for (const auto& [caption, value] : facts) {
        captions.push_back(bold(caption));
        colons.push_back(bold(QStringLiteral(":")));
        values.push_back(bold(value));
    }
    auto columnOf = [s](std::vector<BoxPtr> cells, CrossAxisAlignment cross) {
        return column(std::move(cells), ColumnOptions{cross, 2 * s});
    };
    std::vector<BoxPtr> children;
    // A null title is left out, so the facts move up to the top of the block.
    if (title) children.push_back(std::move(title));
    children.push_back(row({{columnOf(std::move(captions), CrossAxisAlignment::start)},
                            {columnOf(std::move(colons), CrossAxisAlignment::end)},
                            {columnOf(std::move(values), CrossAxisAlignment::end)}},
                           RowOptions{MainAxisAlignment::end, CrossAxisAlignment::start, 2, true}));
    return column(std::move(children), ColumnOptions{CrossAxisAlignment::end});
}

BoxPtr voucherAmountInWordsRow(const DocumentContext& context, double amount, double s, bool a5) {
    // Upper case affects the English words only, as Bangla script has no letter case.
    const QString words = uikit::amountInWordsForInvoice(amount, context.locale()).toUpper();
    return row(
        {{documentText((context.text(tx::amountInWords) + QStringLiteral(" :  ")).toUpper(), 10 * s, 400, 110 * s)},
         {documentText(words, 10 * s, 400, (a5 ? 150 : 200) * s)}},
        RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start});
}

// The payment line needs both the setting and a payment, which the caller reports through paid.
// The gap and the amount in words are added in either case, so the list returned is never empty.
std::vector<BoxPtr> voucherPaymentAndWords(const VoucherPageBuild& b, bool paid, const QString& payMode,
                                           double amount) {
    std::vector<BoxPtr> left;
    if (b.st.showPaymentMode && paid)
        left.push_back(documentText(b.t(tx::paymentMethod) + QStringLiteral(":  ") + payMode, 10 * b.s));
    left.push_back(gap(40 * b.s));
    left.push_back(voucherAmountInWordsRow(b.builder.context(), amount, b.s, b.a5));
    return left;
}

// The width limits the text and align centres that box on the page, while the text alignment
// centres the lines within it. Both are needed for a short last line to sit in the middle.
BoxPtr voucherCentredNote(const QString& text, double s, bool a5) {
    return align(Alignment::topCenter(),
                 documentText(text, 10 * s, 400, a5 ? 200 : 500, std::nullopt, uikit::PdfTextAlign::center));
}

BoxPtr voucherNoteAndStamp(double s, double contentWidth, BoxPtr note, const QByteArray& stamp) {
    // Nothing to show: a gap, so that the signatures below keep with the block above it.
    if (!note && stamp.isEmpty()) return gap(1 * s);
    std::vector<StackChild> stacked;
    if (note)
        stacked.push_back({sized(contentWidth, std::nullopt, std::move(note)), Alignment::bottomLeft()});
    else
        stacked.push_back({sized(contentWidth, 1 * s), Alignment::bottomLeft()});
    if (!stamp.isEmpty())
        stacked.push_back({image(QImage::fromData(stamp), 90 * s, 90 * s), Alignment::bottomRight()});
    return stack(std::move(stacked));
}

// Returns the image file's raw bytes, which voucherNoteAndStamp decodes. When the file cannot be
// opened the result is empty, which that function treats as no stamp, so the document is still
// produced.
QByteArray voucherStampBytes(bool due) {
    // Runs before the asset is opened, since the stamps belong to uikit's own resources.
    uikit::initUikitResources();
    QFile file(uikit::assetPath(due ? QStringLiteral("packages/uikit/assets/images/due.png")
                                    : QStringLiteral("packages/uikit/assets/images/paid.png")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void addPreviousBalanceRow(std::vector<BoxPtr>& rows, const VoucherPageBuild& b, double balance) {
    addBalanceRow(rows, b, balance, tx::previousDue, tx::previousAdvance);
}

void addCurrentBalanceRow(std::vector<BoxPtr>& rows, const VoucherPageBuild& b, double balance) {
    addBalanceRow(rows, b, balance, tx::currentDue, tx::currentAdvance);
}

// The whole row is tied to the block before it, so that the signatures do not end up alone on a
// new page. Both halves are expanded and share the width equally.
BoxPtr voucherSignatureRow(double s, const QString& leftCaption, const QString& rightCaption) {
    return keepWithPrevious(row({expanded(voucherSignature(s, leftCaption, CrossAxisAlignment::start)),
                expanded(voucherSignature(s, rightCaption, CrossAxisAlignment::end))},
               RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start}));
}

// Overwrites the border, header fill, cell alignment and header repetition, so a caller's own
// values for these four are lost. Columns, header and rows pass through untouched.
BoxPtr voucherItemsTable(layout::TableSpec spec) {
    spec.border = TableBorder{1, Qt::black};
    spec.headerFill = uikit::colors::documentTableHeader;
    spec.cellAlignment = Alignment::topLeft();
    // The header row is printed once, at the start of the table, and not again on following pages.
    spec.repeatHeader = false;
    return table(std::move(spec));
}

// The callback turns a share into a column, which lets each voucher choose how its widths are
// expressed. The product column comes ready made because its share depends on which optional
// columns are shown. The fixed shares come to 35 + 80 + 70 + 82 = 267, which leaves 260 of 527 for
// the product when neither optional column is on.
void voucherLineColumns(const VoucherPageBuild& b, TableSpec& spec, TableColumn product,
                        const std::function<TableColumn(int share)>& column) {
    const double s = b.s;
    // Assigns the columns instead of adding to them, as happens to the header at the end, so
    // earlier contents are replaced. Columns and header cells must grow in step, each optional
    // pair under one setting.
    spec.columns = {column(35), product, column(80), column(70)};
    std::vector<BoxPtr> header = {tableHeaderCell(QStringLiteral("SN"), s), tableHeaderCell(b.t(tx::product), s),
                                  tableHeaderCell(b.t(tx::qty), s), tableHeaderCell(b.t(tx::unitPrice), s)};
    if (b.st.showItemWiseDiscount) {
        spec.columns.push_back(column(70));
        header.push_back(tableHeaderCell(b.t(tx::discount), s));
    }
    if (b.st.showItemWiseVat) {
        spec.columns.push_back(column(40));
        header.push_back(tableHeaderCell(b.t(tx::vat), s));
    }
    spec.columns.push_back(column(82));
    header.push_back(tableHeaderCell(b.t(tx::totalPrice), s));
    spec.header = std::move(header);
}

// Ends in a blank in both cases. With a percentage the label is the caption, a blank, the
// bracketed rate and a blank; without one, the caption is followed by two blanks.
QString voucherDiscountLabel(const QString& caption, bool showPercentage, double percentage, const QLocale& locale) {
    QString label = caption + QStringLiteral(" ");
    if (showPercentage)
        label += QStringLiteral("(") + uikit::formatAmountPlain(percentage, locale) + QStringLiteral("%)");
    label += QStringLiteral(" ");
    return label;
}

void appendReceiptFacts(std::vector<BoxPtr>& blocks, const DocumentContext& context, const ReceiptFacts& facts,
                        std::optional<double> columnSpacing) {
    const QString colon = QStringLiteral(": ");
    const std::optional<parties::Party>& party = facts.party;
    blocks.push_back(gap(4));
    // Captions and values are separate columns that must match entry for entry, including the gap
    // of 2. That is why the phone number below is added to both or to neither.
    std::vector<BoxPtr> captions{receiptText(facts.numberCaption + colon),
                                 receiptText(context.text(tx::date) + colon), gap(2),
                                 receiptText(facts.partyCaption + colon)};
    std::vector<BoxPtr> values{receiptText(facts.number), receiptText(facts.date), gap(2),
                               receiptText(party ? party->partyName : context.text(tx::generalCustomer))};
    if (party && party->mobileNumber != QStringLiteral("N/A")) {
        captions.push_back(receiptText(context.text(tx::phoneNumber) + colon));
        values.push_back(receiptText(party->mobileNumber));
    }
    std::vector<RowChild> children{{column(std::move(captions))}};
    // Without a given spacing, a box of 2 separates the columns; otherwise the row's own spacing
    // does, so the two never add up.
    if (!columnSpacing) children.push_back({gap(2)});
    children.push_back(expanded(column(std::move(values))));
    blocks.push_back(row(std::move(children),
                         RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center, columnSpacing.value_or(0)}));
    blocks.push_back(gap(4));
    blocks.push_back(receiptDashedRule());
}

}  // namespace printing
