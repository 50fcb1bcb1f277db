/*
 * Shows a day book or a cash book, depending on the cubit, as a windowed table with a running
 * balance, and exports it as a PDF. `dayAndCashBookCells` decides for both outputs which cells
 * stay blank, so table and PDF follow the same rules and differ only in how a date is written.
 * `showState` takes the row count and the sums from the state's totals, and the export reads the
 * rows again through the cubit's pages.
 */
#include "reports/ui/day_and_cash_book_screen.h"

#include "reports/ui/report_voucher_opening.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/windowed_list.h"

#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace reports {

namespace bt = book_texts;
using namespace printing::layout;

// The caller supplies the date format because the PDF and the screen write dates differently. It
// is not called for date 0, whose cell stays empty.
DayAndCashBookCells dayAndCashBookCells(const DayAndCashBookRow& row, const QLocale& locale,
                                        const std::function<QString(qint64)>& formatDate) {
    DayAndCashBookCells cells;
    if (row.transactionDate != 0) cells.date = formatDate(row.transactionDate);
    // Both amounts are blank only when both are zero. With 500 in and 0 out, both cells are filled
    // and the second shows a formatted zero. The balance is filled on every row.
    if (row.cashIn != 0 || row.cashOut != 0) {
        cells.cashIn = uikit::formatTakaAmount(row.cashIn, locale);
        cells.cashOut = uikit::formatTakaAmount(row.cashOut, locale);
    }
    cells.balance = uikit::formatTakaAmount(row.runningBalance, locale);
    return cells;
}

template <>
PdfDocument DayAndCashBookReportPdf::build() const {
    const QLocale loc = locale();
    const auto formatDate = [this](qint64 ms) { return pdfDate(ms); };
    const std::vector<QStringList> body = pdfBody(rows_, [&](const DayAndCashBookRow& r, int i) -> QStringList {
        const DayAndCashBookCells cells = dayAndCashBookCells(r, loc, formatDate);
        return {uikit::formatAmountPlain(i + 1, loc), cells.date, r.name, cells.cashIn, cells.cashOut, cells.balance};
    });
    // The closing balance is worked out from the same rows that fill the table.
    BoxPtr closing = reportPdfEndBalance(text(bt::closingBalance), dayAndCashBookClosingBalance(rows_));
    return reportPdfStandardDocument({reportPdfTable({45, 80, 150, 90, 90, 90},
                                                     {text(bt::sn), text(bt::date), text(bt::transactionType),
                                                      text(bt::cashIn), text(bt::cashOut), text(bt::balance)},
                                                     body),
                                      gap(30), closing});
}

namespace {

// The table's cell of a row, centred: the serial number, date, name, money in and out, balance.
uikit::TableCell bookCell(const DayAndCashBookRow& row, int index, int column, uikit::DateType) {
    // The date function borrows `loc` by reference, which is fine because it is only called while
    // the cells are made here.
    const QLocale loc = uikit::currentLocale();
    const DayAndCashBookCells cells =
        dayAndCashBookCells(row, loc, [&loc](qint64 ms) { return uikit::formatEpochMillisAsDate(loc, ms); });
    const QString texts[] = {
        uikit::formatAmountPlain(index + 1, loc), cells.date, row.name, cells.cashIn, cells.cashOut, cells.balance};
    return centredTextCell(texts, column);
}

}  // namespace

DayAndCashBookReportScreen::DayAndCashBookReportScreen(std::unique_ptr<DayAndCashBookReportCubit> cubit,
                                                       ReportPageServices services, QWidget* parent)
    : ReportTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("dayAndCashBookReport"));
    // `title()` reads the cubit, which the base constructor has already taken over at this point.
    makePeriodFrame(title(), ReportPeriodKind::monthToDate, &DayAndCashBookReportCubit::loadDayAndCashBookReport,
                    &DayAndCashBookReportScreen::exportPdf);
    setWindowedReportTable<DayAndCashBookRow>(
        {bt::sn, bt::date, bt::transactionType, bt::cashIn, bt::cashOut, bt::balance}, {1, 3, 4, 3, 3, 3},
        DayAndCashBookReportCubit::kPageSize, bookCell);
    // The opening row and the transfers name no voucher.
    openWindowedRowVouchers<DayAndCashBookRow>([](const DayAndCashBookRow& row) -> std::optional<ReportVoucher> {
        if (row.voucherKind.isEmpty()) return std::nullopt;
        return ReportVoucher{row.transactionId, {row.voucherKind}};
    });
    followState(&DayAndCashBookReportScreen::showState);
}

// The frame and the PDF both take their title from here, so they name the same book.
const uikit::Tx& DayAndCashBookReportScreen::title() const {
    return cubit_->isDayBook() ? bt::dayBookTitle : bt::cashBookTitle;
}

// Emptiness is judged by the row count in the totals, not by the rows held in the state. The table
// and the total are refreshed only when loading is over and the status or the load of the rows has
// changed.
void DayAndCashBookReportScreen::showState(const DayAndCashBookReportState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    const bool loading = state.status == DayAndCashBookReportStatus::loading;
    frame_->showBody(loading, state.totals.rows == 0);
    if (!loading && (!shown_ || shown_->status != state.status || shown_->rowsOfLoad != state.rowsOfLoad)) {
        feedWindowedReportTable<&dayAndCashBookRowsOf, &DayAndCashBookRow::transactionId>(state.totals.rows);
        // The total is the first row's balance plus the period's sum: 1000 and 250 give 1250.
        // Without rows the totals are cleared, so a figure from an earlier period does not stay
        // behind.
        if (state.totals.rows == 0)
            frame_->setTotals({});
        else
            frame_->setTotals({{true, uikit::tr2(bt::totalAmount), state.firstRowBalance + state.totals.periodSum}});
    }
    // Replaced only after the comparisons above have used the previous state.
    shown_ = state;
}

// The title is asked for when the rows arrive, inside the callback, which needs this screen to
// still exist.
void DayAndCashBookReportScreen::exportPdf() {
    exportEveryRow<DayAndCashBookRow>(
        cubit_->pages(), dayAndCashBookRowsOf,
        [this](const QList<DayAndCashBookRow>& rows) { exportReportPdf<DayAndCashBookReportPdf>(title(), rows); });
}

}  // namespace reports
