/*
 * Describes the mobile banking report for the generic page ReportRowsPage, and lays out its PDF.
 * rowsPageSetup hands the page what is special to this report: the load method, the columns, and
 * functions that fill a cell, tell whether a load is running and give the total. The PDF and the
 * page use the same functions for the type's text and for the total, but each lists its columns by
 * itself.
 */
#include "reports/ui/mobile_banking_screen.h"

#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

namespace reports {

namespace mt = mobile_texts;
using namespace printing::layout;

template <>
PdfDocument MobileBankingReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const MobileBankingRow& r, int i) -> QStringList {
        // QString::number writes the digits 0 to 9 whatever the locale, while the amount in the
        // last cell follows loc.
        return {QString::number(i + 1),
                pdfDate(r.transactionDate),
                r.invoiceNo,
                uikit::textOrNA(r.partyName),
                mobileBankingTypeText(r),
                r.paymentMode,
                uikit::textOrNA(r.phone),
                uikit::formatTakaAmount(r.totalAmount, loc)};
    });
    // spaceBetween puts the free width between the signature and the total, so they stand at
    // opposite sides of the line.
    BoxPtr totals = row({{reportPdfSignatureBlock()},
                         {padding(30, 0, 0, 0,
                                  reportPdfLabelValue(text(mt::totalAmount),
                                                      uikit::formatTakaAmount(mobileBankingTotal(rows_), loc))),
                          0, false}},
                        RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
    // The eight widths, 547 together, belong by position to the eight headings and to the cells
    // built above.
    return reportPdfStandardDocument(
        {reportPdfTable({30, 55, 70, 80, 62, 80, 100, 70},
                        {text(mt::sn), text(mt::date), text(mt::invoiceNo), text(mt::customer), text(mt::transaction),
                         text(mt::paymentMethod), text(mt::mobile), text(mt::totalAmountColumn)},
                        body),
         gap(20), totals});
}

// The argument carries no data: its type alone selects this overload for MobileBankingCubit.
// Columns and flexes below need one entry each per column, eight in all, in the order the cell
// function numbers them.
MobileBankingReportScreen::Setup rowsPageSetup(std::type_identity<MobileBankingCubit>) {
    return {.objectName = "mobileBankingReport",
            .title = mt::title,
            .kind = ReportPeriodKind::monthToDate,
            .load = &MobileBankingCubit::loadMobileBanking,
            .columns = {mt::sn, mt::date, mt::invoiceNo, mt::customer, mt::transactionType, mt::paymentMethod,
                        mt::mobileNumber, mt::totalAmountColumn},
            .flexes = {1, 3, 4, 4, 4, 4, 4, 4},
            .loading = [](const MobileBankingState& state) { return state.status == MobileBankingReportStatus::loading; },
            .cells =
                [](uikit::TableCell& cell, const MobileBankingRow& row, int index, int column, const QLocale& loc) {
                    // index counts from 0, so the first row shows 1. Column 7, the amount, falls
                    // to the default, as would a higher one.
                    switch (column) {
                        case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
                        case 1: cell.text = uikit::formatEpochMillisAsDate(loc, row.transactionDate); break;
                        case 2: cell.text = uikit::textOrNA(row.invoiceNo); break;
                        case 3: cell.text = uikit::textOrNA(row.partyName); break;
                        case 4: cell.text = mobileBankingTypeText(row); break;
                        case 5: cell.text = row.paymentMode; break;
                        case 6: cell.text = uikit::textOrNA(row.phone); break;
                        default: cell.text = uikit::formatTakaAmount(row.totalAmount, loc); break;
                    }
                },
            .totals = [](const MobileBankingState& state) -> std::vector<uikit::SummaryEntry> {
                // Worked out from the rows of the given state by the function the PDF also uses,
                // so the same rows give the same total in both.
                return {{std::nullopt, uikit::tr2(mt::totalAmount), mobileBankingTotal(state.rows)}};
            }};
}

}  // namespace reports
