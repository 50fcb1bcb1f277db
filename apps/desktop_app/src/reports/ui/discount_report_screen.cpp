/*
 * Shows the discounted sale invoices of a period as a table and builds the PDF of such rows. The
 * constructor sets up the period frame, then the table, then the opening of vouchers, and last
 * follows the cubit, whose states arrive in showState. showState compares a new state with shown_,
 * the one drawn before, to decide what to redraw. The PDF has nine columns; the screen adds the
 * product count and the total quantity.
 */
#include "reports/ui/discount_report_screen.h"

#include "reports/ui/report_voucher_opening.h"

#include "uikit/theme.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

namespace reports {

namespace disc_tx = discount_texts;
using namespace printing::layout;

// The value is already a percentage and is not multiplied: 12.5 with one decimal reads 12.5%. The
// PDF asks for one decimal, the table for two.
QString discountPercentText(double value, int decimals, const QLocale& locale) {
    return uikit::formatAmountPlain(value, locale, decimals) + QStringLiteral("%");
}

namespace {

// The plain decimal text of a count or quantity: always with a fractional part (3 reads 3.0).
QString discountDecimalText(double value) {
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3. A large value turns
    // to exponent form, such as 1e+15, and gets no ".0", which would spoil the number.
    // QString::number ignores the locale, so these two columns keep plain digits.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}

}  // namespace

template <>
PdfDocument DiscountReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const DiscountReportRow& r, int) -> QStringList {
        return {r.invoiceNo,
                pdfDate(r.invoiceDate),
                uikit::formatTakaAmount(r.grossSaleAmount, loc),
                uikit::formatTakaAmount(r.itemDiscount, loc),
                uikit::formatTakaAmount(r.invoiceDiscount, loc),
                uikit::formatTakaAmount(r.totalDiscount, loc),
                uikit::formatTakaAmount(r.netSaleAfterDiscount, loc),
                discountPercentText(r.overallInvoiceDiscountPercentage, 1, loc),
                discountPercentText(r.actualTotalDiscountPercentage, 1, loc)};
    });
    // Widths, titles and the cells of a body row match by position, nine of each; a column added
    // or moved has to change in all three lists.
    return reportPdfTableDocument(
        {110, 65, 55, 50, 57, 60, 50, 50, 50},
        pdfTexts({disc_tx::invoiceNo, disc_tx::invoiceDate, disc_tx::grossAmtPdf, disc_tx::itemDisc,
                  disc_tx::invoiceDisc, disc_tx::totalDisc, disc_tx::netAmt, disc_tx::invDiscPct, disc_tx::actDiscPct}),
        body, 8, 8, 2);
}

DiscountReportScreen::DiscountReportScreen(std::unique_ptr<DiscountReportCubit> cubit, ReportPageServices services,
                                           QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("discountReport"));
    makeRowsPeriodFrame(disc_tx::title, ReportPeriodKind::today, &DiscountReportCubit::loadDiscountReport);
    setReportTable({disc_tx::invoiceNo, disc_tx::date, disc_tx::productCount, disc_tx::totalQty, disc_tx::grossAmt,
                    disc_tx::itemDisc, disc_tx::invoiceDisc, disc_tx::totalDisc, disc_tx::netAmt, disc_tx::invDiscPct,
                    disc_tx::actDiscPct},
                   // Equal columns but the date and "Product Count", whose texts need a little more, and
                   // the invoice number, whose suffix tells the invoices apart.
                   {20, 12, 13, 10, 10, 10, 11, 10, 10, 10, 10});
    openStateRowVouchers([](const DiscountReportRow& row) {
        return ReportVoucher{row.saleId, {QStringLiteral("sale")}};
    });
    // showState writes into frame_ and table_, so the state is followed only after the calls above
    // have prepared them.
    followState(&DiscountReportScreen::showState);
}

void DiscountReportScreen::showState(const DiscountReportState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    // The rows held stay shown while a new period loads; the ring only before the first answer.
    frame_->showBody(state.status == DiscountReportStatus::loading && state.rows.isEmpty() && !shown_answer_,
                     state.rows.isEmpty());
    // Set after showBody and never cleared: once a load has succeeded, even with no rows, a later
    // load without rows shows the empty view and not the ring. A failed first load leaves it
    // false, so the next try shows the ring again.
    if (state.status == DiscountReportStatus::success) shown_answer_ = true;
    // A state that changes only its status or period leaves the table's rows alone.
    if (!shown_ || shown_->rows != state.rows) {
        const uikit::DateType dateType = services_.dateType;
        table_->setRows(reportRowSource(
            state.rows,
            [dateType](uikit::TableCell& cell, const DiscountReportRow& row, int, int column, const QLocale& loc) {
                // The cases follow the order of the titles given to setReportTable; the default is
                // the last of them, the actual discount percentage.
                switch (column) {
                case 0:
                    cell.text = row.invoiceNo;
                    cell.weight = 700;
                    break;
                case 1: cell.text = uikit::formatEpochMillisAsDate(loc, row.invoiceDate, dateType); break;
                case 2: cell.text = discountDecimalText(row.productCount); break;
                case 3: cell.text = discountDecimalText(row.totalQuantity); break;
                case 4: cell.text = uikit::formatAmountPlain(row.grossSaleAmount, loc); break;
                case 5: cell.text = uikit::formatAmountPlain(row.itemDiscount, loc); break;
                case 6: cell.text = uikit::formatAmountPlain(row.invoiceDiscount, loc); break;
                case 7:
                    cell.text = uikit::formatAmountPlain(row.totalDiscount, loc);
                    cell.color = uikit::colors::errorRed;
                    break;
                case 8:
                    cell.text = uikit::formatAmountPlain(row.netSaleAfterDiscount, loc);
                    cell.color = uikit::colors::successGreen;
                    break;
                case 9: cell.text = discountPercentText(row.overallInvoiceDiscountPercentage, 2, loc); break;
                default: cell.text = discountPercentText(row.actualTotalDiscountPercentage, 2, loc); break;
                }
            }));
    }
    shown_ = state;
}

}  // namespace reports
