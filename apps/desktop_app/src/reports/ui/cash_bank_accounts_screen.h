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
using CashAndBankAccountsReportPdf = ReportTablePdf<CashAndBankAccountsRow>;
template <>
printing::layout::PdfDocument CashAndBankAccountsReportPdf::build() const;

using CashAndBankAccountsReportScreen = ReportRowsPage<CashAndBankAccountsCubit, CashAndBankAccountsReportPdf>;
CashAndBankAccountsReportScreen::Setup rowsPageSetup(std::type_identity<CashAndBankAccountsCubit>);

}  // namespace reports
