#include "reports/ui/cash_bank_accounts_screen.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

namespace reports {

namespace at = accounts_texts;
using namespace printing::layout;

PdfDocument CashAndBankAccountsReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const CashAndBankAccountsRow& r, int i) -> QStringList {
        return {uikit::formatAmountPlain(i + 1, loc), r.paymentMode, uikit::formatTakaAmount(r.balance, loc)};
    });
    // The balance date once.
    const ReportPdfDateTexts dates = reportPdfDateTexts();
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

CashAndBankAccountsReportScreen::CashAndBankAccountsReportScreen(std::unique_ptr<CashAndBankAccountsCubit> cubit,
                                                                 ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("cashBankAccountsReport"));
    makeRowsPeriodFrame(
        at::title, ReportPeriodKind::atDate,
        [](CashAndBankAccountsCubit& c, const uikit::DateRange& period) { c.loadCashAndBankAccounts(period.to); });
    setReportTable({at::sn, at::account, at::balance}, {1, 5, 5});
    followState(&CashAndBankAccountsReportScreen::showState);
}

void CashAndBankAccountsReportScreen::showState(const CashAndBankAccountsState& state) {
    if (showPeriodAndRows(state, state.status == CashAndBankAccountsReportStatus::loading,
                          [](uikit::TableCell& cell, const CashAndBankAccountsRow& row, int index, int column,
                             const QLocale& loc) {
                              if (column == 0) cell.text = uikit::formatAmountPlain(index + 1, loc);
                              else if (column == 1) cell.text = row.paymentMode;
                              else cell.text = uikit::formatTakaAmount(row.balance, loc);
                          }))
        frame_->setTotals({{true, uikit::tr2(at::totalBalance), cashAndBankAccountsTotal(state.rows)}});
    shown_ = state;
}

}  // namespace reports
