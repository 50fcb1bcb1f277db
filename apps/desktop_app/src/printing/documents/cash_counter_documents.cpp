/*
 * Builds two roll documents from one CashCounterPeriod: a cash drawer slip and a day closing
 * report. Each build() appends blocks in printing order, stretches them into one column and hands
 * that to rollDocument. CashCounterRows formats the caption and value lines with the document's
 * language and locale. The sums come ready from the period's totals; just the difference and the
 * average bill are worked out here. Rows about the counted amount depend on closed().
 */
#include "printing/documents/cash_counter_documents.h"

#include "printing/documents/payment_document_texts.h"
#include "printing/documents/sale_document_texts.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"

namespace printing {

using namespace layout;
namespace pay = payment_document_texts;

// Negative when the drawer is short: 950 counted against 1000 expected gives -50. Before an amount
// is stored the result is the expected closing with its sign turned, which is why both documents
// print it for a closed period only.
double CashCounterPeriod::difference() const {
    return cashRegister.closingBalance.value_or(0.0) - totals.calculatedClosingAmount;
}

// 1500 in sales over 4 orders gives 375. The zero check comes first because 0.0 / 0.0 is not a
// number and would end up in the printed row.
double CashCounterPeriod::averageBillValue() const {
    return totals.totalOrders == 0 ? 0.0 : totals.totalSales / double(totals.totalOrders);
}

// Also ends both documents' titles, so a counter without a number gives "Cash Drawer - Counter -".
QString CashCounterPeriod::counterNumberText() const {
    return counter.counterNo ? QString::number(*counter.counterNo) : QStringLiteral("-");
}

namespace {

// Holds the context by reference, so an instance must not outlive it; both build() methods keep
// theirs as a local.
struct CashCounterRows {
    const DocumentContext& context;
    QLocale locale;

    BoxPtr row(const uikit::Tx& caption, const QString& value, bool bold = false) const {
        // Bold rows are set one point smaller than plain ones, 7 instead of 8, and caption and
        // value share the size and weight.
        const double size = bold ? 7 : 8;
        const int weight = bold ? 700 : 400;
        return ReceiptSummaryRow{receiptTextView(context.text(caption), size, weight),
                                 receiptTextView(value, size, weight)}
            .box();
    }
    BoxPtr money(const uikit::Tx& caption, double amount, bool bold = false) const {
        return row(caption, uikit::formatTakaAmount(amount, locale), bold);
    }
    QString time(std::optional<qint64> millis) const { return uikit::formatEpochMillisAsDate(locale, millis.value_or(0)); }
};

// The column stretched across the roll's width.
std::vector<BoxPtr> stretchedColumn(std::vector<BoxPtr> blocks) {
    std::vector<BoxPtr> out;
    // The document receives a single block, the column; the blocks keep their order inside it.
    out.push_back(column(std::move(blocks), ColumnOptions{CrossAxisAlignment::stretch}));
    return out;
}

}  // namespace

// A full specialization of RecordPdf's build() for this record. It is declared in the header
// because a specialization must be declared before a use that would instantiate the general
// template.
template <>
PdfDocument CashDrawerSlipPdf::build() const {
    // Serves only for the header's page width; receiptHeader and the centred texts call settings()
    // again for their own choices.
    const ThermalInvoicePrintSettings st = settings();
    const CashCounterRows r{context(), context().locale()};
    auto t = [this](const uikit::Tx& text) { return context().text(text); };
    std::vector<BoxPtr> blocks;
    blocks.push_back(receiptHeader(t(pay::cashDrawer), st.pageFormat.width));
    blocks.push_back(receiptDashedRule());
    blocks.push_back(r.row(pay::counterNumber, record().counterNumberText()));
    blocks.push_back(r.row(pay::counterUser, record().counterUserName));
    blocks.push_back(receiptDashedRule());
    blocks.push_back(r.money(pay::dayOpening, record().totals.openingBalance));
    blocks.push_back(r.money(pay::expectedDayClosing, record().totals.calculatedClosingAmount));
    // closed() also holds when the register has no status at all, so such a period prints these
    // two rows too.
    if (record().closed()) {
        blocks.push_back(r.money(pay::physicalDayClosing, record().cashRegister.closingBalance.value_or(0.0), true));
        blocks.push_back(r.money(pay::difference, record().difference()));
    }
    blocks.push_back(receiptDashedRule());
    blocks.push_back(gap(8));
    blocks.push_back(receiptCenteredText(t(pay::printDate) + QStringLiteral(" : ") +
                                         uikit::formatEpochMillisAsDate(r.locale, now().toMSecsSinceEpoch())));
    blocks.push_back(gap(40));
    blocks.push_back(rule(1));
    // Each half wraps in its own width; on the narrow roll a caption may take a line more, so
    // the "Signature" line is never cut off.
    auto half = [](const QString& text) {
        return expanded(documentText(text, 8, 400, std::nullopt, 4, uikit::PdfTextAlign::center));
    };
    blocks.push_back(row({half(t(pay::counterUser) + QStringLiteral("\n") + t(pay::signature)),
                          half(t(sale_document_texts::authorizedSignature))},
                         RowOptions{MainAxisAlignment::start, CrossAxisAlignment::center}));
    blocks.push_back(gap(20));
    blocks.push_back(receiptFooter());
    return rollDocument(QStringLiteral("Cash Drawer - Counter ") + record().counterNumberText(),
                        stretchedColumn(std::move(blocks)));
}

template <>
PdfDocument DayClosingReportPdf::build() const {
    const ThermalInvoicePrintSettings st = settings();
    const CashCounterRows r{context(), context().locale()};
    // Refers into the record, which is not copied; the totals are printed as they stand there.
    const cash::RegisterTotals& totals = record().totals;
    auto t = [this](const uikit::Tx& text) { return context().text(text); };
    std::vector<BoxPtr> blocks;
    blocks.push_back(receiptHeader(t(pay::dayClosingReport), st.pageFormat.width));
    blocks.push_back(receiptDashedRule());
    blocks.push_back(r.row(pay::openingTime, r.time(record().cashRegister.openAt)));
    // An open period has no closing line here, just as it has no counted amount and difference
    // further down.
    if (record().closed()) blocks.push_back(r.row(pay::closingTime, r.time(record().cashRegister.closeAt)));
    blocks.push_back(r.row(pay::counterNumber, record().counterNumberText()));
    blocks.push_back(r.row(pay::counterUser, record().counterUserName));
    blocks.push_back(receiptDashedRule());
    blocks.push_back(receiptCenteredBoldText(t(pay::salesSummary)));
    blocks.push_back(receiptDashedRule());
    blocks.push_back(r.money(pay::totalNetSales, totals.totalNetSales));
    // A count, so it goes through row() as a plain number and not through money().
    blocks.push_back(r.row(pay::totalOrders, QString::number(totals.totalOrders)));
    blocks.push_back(r.money(pay::averageBillValue, record().averageBillValue()));
    blocks.push_back(r.money(pay::salesReturnRefund, totals.salesReturnTotal));
    blocks.push_back(gap(4));
    blocks.push_back(receiptCenteredBoldText(t(pay::paymentDetails)));
    blocks.push_back(receiptDashedRule());
    // The pay modes' names as stored, not translated.
    for (const cash::PaymentMethodTotal& method : totals.paymentMethodTotals)
        blocks.push_back(ReceiptSummaryRow{receiptTextView(method.name, 8),
                                           receiptTextView(uikit::formatTakaAmount(method.amount, r.locale), 8)}
                             .box());
    blocks.push_back(r.money(pay::changeReturned, totals.changeReturned));
    blocks.push_back(r.money(pay::cashIn, totals.cashInTotal));
    blocks.push_back(r.money(pay::cashOut, totals.cashOutTotal));
    blocks.push_back(receiptDashedRule());
    // Bold marks the results of the reconciliation: this total, the calculated closing and the
    // counted balance. The opening balance between them stays plain.
    blocks.push_back(r.money(pay::netPaymentTotal, totals.netPaymentTotal, true));
    blocks.push_back(r.money(pay::openingBalance, totals.openingBalance));
    blocks.push_back(r.money(pay::calculatedClosingAmount, totals.calculatedClosingAmount, true));
    // The same condition and the same two amounts as on the cash drawer slip; a change to one
    // document has to be matched in the other, or the two papers of one period disagree.
    if (record().closed()) {
        blocks.push_back(r.money(pay::physicalClosingBalance, record().cashRegister.closingBalance.value_or(0.0), true));
        blocks.push_back(r.money(pay::difference, record().difference()));
    }
    blocks.push_back(gap(20));
    blocks.push_back(receiptFooter());
    return rollDocument(QStringLiteral("Day Closing - Counter ") + record().counterNumberText(),
                        stretchedColumn(std::move(blocks)));
}

}  // namespace printing
