#include "reports/ui/day_and_cash_book_screen.h"

#include "reports/ui/report_voucher_opening.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

namespace reports {

namespace bt = book_texts;
using namespace printing::layout;

DayAndCashBookCells dayAndCashBookCells(const DayAndCashBookRow& row, const QLocale& locale,
                                        const std::function<QString(qint64)>& formatDate) {
    DayAndCashBookCells cells;
    if (row.transactionDate != 0) cells.date = formatDate(row.transactionDate);
    if (row.cashIn != 0 || row.cashOut != 0) {
        cells.cashIn = uikit::formatTakaAmount(row.cashIn, locale);
        cells.cashOut = uikit::formatTakaAmount(row.cashOut, locale);
    }
    cells.balance = uikit::formatTakaAmount(row.runningBalance, locale);
    return cells;
}

PdfDocument DayAndCashBookReportPdf::build() const {
    const QLocale loc = locale();
    const auto formatDate = [this](qint64 ms) { return pdfDate(ms); };
    const std::vector<QStringList> body = pdfBody(rows_, [&](const DayAndCashBookRow& r, int i) -> QStringList {
        const DayAndCashBookCells cells = dayAndCashBookCells(r, loc, formatDate);
        return {uikit::formatAmountPlain(i + 1, loc), cells.date, r.name, cells.cashIn, cells.cashOut, cells.balance};
    });
    BoxPtr closing = reportPdfEndBalance(text(bt::closingBalance), dayAndCashBookClosingBalance(rows_));
    return reportPdfStandardDocument({reportPdfTable({45, 80, 150, 90, 90, 90},
                                                     {text(bt::sn), text(bt::date), text(bt::transactionType),
                                                      text(bt::cashIn), text(bt::cashOut), text(bt::balance)},
                                                     body),
                                      gap(30), closing});
}

DayAndCashBookReportScreen::DayAndCashBookReportScreen(std::unique_ptr<DayAndCashBookReportCubit> cubit,
                                                       ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("dayAndCashBookReport"));
    makeRowsPeriodFrame(title(), ReportPeriodKind::monthToDate, &DayAndCashBookReportCubit::loadDayAndCashBookReport);
    setReportTable({bt::sn, bt::date, bt::transactionType, bt::cashIn, bt::cashOut, bt::balance}, {1, 3, 4, 3, 3, 3});
    DayAndCashBookReportCubit* c = cubit_.get();
    // The opening row and the transfers name no voucher.
    openVouchersFromRows<DayAndCashBookRow>(
        table_, [c]() -> const QList<DayAndCashBookRow>& { return c->state().rows; },
        [](const DayAndCashBookRow& row) -> std::optional<ReportVoucher> {
            if (row.voucherKind.isEmpty()) return std::nullopt;
            return ReportVoucher{row.transactionId, {row.voucherKind}};
        },
        services_.openVoucher);
    followState(&DayAndCashBookReportScreen::showState);
}

const uikit::Tx& DayAndCashBookReportScreen::title() const {
    return cubit_->isDayBook() ? bt::dayBookTitle : bt::cashBookTitle;
}

void DayAndCashBookReportScreen::showState(const DayAndCashBookReportState& state) {
    const bool loading = state.status == DayAndCashBookReportStatus::loading;
    if (showPeriodAndRows(state, loading, [](uikit::TableCell& cell, const DayAndCashBookRow& row, int index,
                                             int column, const QLocale& loc) {
            const DayAndCashBookCells cells = dayAndCashBookCells(
                row, loc, [&loc](qint64 ms) { return uikit::formatEpochMillisAsDate(loc, ms); });
            switch (column) {
                case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
                case 1: cell.text = cells.date; break;
                case 2: cell.text = row.name; break;
                case 3: cell.text = cells.cashIn; break;
                case 4: cell.text = cells.cashOut; break;
                default: cell.text = cells.balance; break;
            }
        })) {
        // One row: the opening, whose balance the state keeps as the first row's.
        const double closing =
            state.rows.size() == 1 ? state.firstRowBalance : dayAndCashBookClosingBalance(state.rows);
        if (state.rows.isEmpty())
            frame_->setTotals({});
        else
            frame_->setTotals({{true, uikit::tr2(bt::totalAmount), closing}});
    }
    shown_ = state;
}

}  // namespace reports
