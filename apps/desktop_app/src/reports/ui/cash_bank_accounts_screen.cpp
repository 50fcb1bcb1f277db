/*
 * Shows the balance of each pay mode at a date, on screen and as a PDF. rowsPageSetup describes
 * the page as data, and the shared rows page uses it to load the cubit, fill the cells and show
 * the total. build() lays out the PDF from rows_. Both take their total from
 * cashAndBankAccountsTotal and number the rows from 1, so changes to columns or formats have to be
 * made in both places.
 */
#include "reports/ui/cash_bank_accounts_screen.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

namespace reports {

namespace at = accounts_texts;
using namespace printing::layout;

template <>
PdfDocument CashAndBankAccountsReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const CashAndBankAccountsRow& r, int i) -> QStringList {
        return {uikit::formatAmountPlain(i + 1, loc), r.paymentMode, uikit::formatTakaAmount(r.balance, loc)};
    });
    // The balance date once.
    const ReportPdfDateTexts dates = reportPdfDateTexts();
    // When both ends of the period format to the same text, that date is printed alone; otherwise
    // the subtitle is the whole period line.
    const QString subtitle = dates.periodStart == dates.periodEnd ? dates.periodEnd : periodLine();
    BoxPtr totals = row({expanded(reportPdfSignatureBlock()),
                         {reportPdfLabelGapValue(text(at::totalBalance),
                                                 uikit::formatTakaAmount(cashAndBankAccountsTotal(rows_), loc)),
                          0, false}},
                        RowOptions{MainAxisAlignment::end, CrossAxisAlignment::start});
    return reportPdfDocument({reportPdfStandardHeader(loadBusinessLogo(), dates.headerDate), gap(5),
                              reportPdfStandardTitle(context().title, subtitle), gap(10),
                              reportPdfTable({45, 300, 205}, {text(at::sn), text(at::account), text(at::balance)}, body),
                              gap(50), totals});
}

CashAndBankAccountsReportScreen::Setup rowsPageSetup(std::type_identity<CashAndBankAccountsCubit>) {
    return {.objectName = "cashBankAccountsReport",
            .title = at::title,
            .kind = ReportPeriodKind::atDate,
            .load = [](CashAndBankAccountsCubit& c,
                       const uikit::DateRange& period) { c.loadCashAndBankAccounts(period.to); },
            .columns = {at::sn, at::account, at::balance},
            .flexes = {1, 5, 5},
            .loading =
                [](const CashAndBankAccountsState& state) {
                    return state.status == CashAndBankAccountsReportStatus::loading;
                },
            .cells =
                [](uikit::TableCell& cell, const CashAndBankAccountsRow& row, int index, int column,
                   const QLocale& loc) {
                    if (column == 0) cell.text = uikit::formatAmountPlain(index + 1, loc);
                    else if (column == 1) cell.text = row.paymentMode;
                    else cell.text = uikit::formatTakaAmount(row.balance, loc);
                },
            .totals = [](const CashAndBankAccountsState& state) -> std::vector<uikit::SummaryEntry> {
                return {{true, uikit::tr2(at::totalBalance), cashAndBankAccountsTotal(state.rows)}};
            }};
}

}  // namespace reports
