#pragma once
// "cash_bank_accounts": the pay modes' balances before a date, with "Total Balance".
#include "reports/state/cash_bank_accounts_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/cash_bank_accounts_screen_texts.h"

namespace reports {

// Header, title and the date once, the table (SN, Account, Balance), then the signature block
// beside "Total Balance".
class CashAndBankAccountsReportPdf : public ReportRowsPdf<CashAndBankAccountsRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class CashAndBankAccountsReportScreen
    : public ReportRowsTableScreen<CashAndBankAccountsCubit, CashAndBankAccountsReportPdf> {
    Q_OBJECT
public:
    CashAndBankAccountsReportScreen(std::unique_ptr<CashAndBankAccountsCubit> cubit, ReportPageServices services,
                                    QWidget* parent = nullptr);

private:
    void showState(const CashAndBankAccountsState& state);
};

}  // namespace reports
