#pragma once
// "cash_bank_accounts": the pay modes' balances before a date, with "Total Balance".
#include "reports/state/cash_bank_accounts_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/cash_bank_accounts_screen_texts.h"

namespace reports {

// Header, title and the date once, the table (SN, Account, Balance), then the signature block
// beside "Total Balance".
class CashAndBankAccountsReportPdf : public ReportPdfFrame {
public:
    CashAndBankAccountsReportPdf(ReportPdfContext context, QList<CashAndBankAccountsRow> rows);
    printing::layout::PdfDocument build() const;

private:
    QList<CashAndBankAccountsRow> rows_;
};

class CashAndBankAccountsReportScreen : public QWidget {
    Q_OBJECT
public:
    CashAndBankAccountsReportScreen(std::unique_ptr<CashAndBankAccountsCubit> cubit, ReportPageServices services,
                                    QWidget* parent = nullptr);

    CashAndBankAccountsCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    void exportPdf();

private:
    void showState(const CashAndBankAccountsState& state);

    core::PageState<CashAndBankAccountsCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<CashAndBankAccountsState> shown_;
};

}  // namespace reports
