#pragma once
// "cash_bank_accounts": the pay modes' balances before a date, with "Total Balance".
#include "reports/state/cash_bank_accounts_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace reports {

namespace accounts_texts {
inline constexpr uikit::Tx title{"Cash And Bank Accounts Report", "ক্যাশ এবং ব্যাংক অ্যাকাউন্ট সমূহ"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx account{"Account", "অ্যাকাউন্ট"};
inline constexpr uikit::Tx balance{"Balance", "ব্যালেন্স"};
inline constexpr uikit::Tx totalBalance{"Total Balance", "মোট ব্যালেন্স"};
}  // namespace accounts_texts

// Header, title and the date once, the table (SN, Account, Balance), then the signature block
// beside "Total Balance".
class CashAndBankAccountsReportPdf : public ReportRowsPdf<CashAndBankAccountsRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class CashAndBankAccountsReportScreen : public ReportTableScreen<CashAndBankAccountsCubit> {
    Q_OBJECT
public:
    CashAndBankAccountsReportScreen(std::unique_ptr<CashAndBankAccountsCubit> cubit, ReportPageServices services,
                                    QWidget* parent = nullptr);

    void exportPdf();

private:
    void showState(const CashAndBankAccountsState& state);
};

}  // namespace reports
