#pragma once
// "cash_bank_ledger": one pay mode's ledger over a period, chosen from the pay modes, with its balance.
#include "reports/state/cash_bank_ledger_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/cash_bank_ledger_screen_texts.h"

namespace uikit {
class LabeledDropdownField;
}

namespace reports {

// Header, title and period, the table (SN, Date, Party Name, Transaction Type, Money In, Money
// Out), then "Current Balance" at the end; no signature block.
using CashAndBankLedgerReportPdf = ReportTablePdf<settings::PayModeLedgerEntry>;
template <>
printing::layout::PdfDocument CashAndBankLedgerReportPdf::build() const;

class CashAndBankLedgerReportScreen
    : public ReportRowsTableScreen<CashAndBankLedgerReportCubit, CashAndBankLedgerReportPdf> {
    Q_OBJECT
public:
    CashAndBankLedgerReportScreen(std::unique_ptr<CashAndBankLedgerReportCubit> cubit, ReportPageServices services,
                                  QWidget* parent = nullptr);

    uikit::LabeledDropdownField* payModeField() const { return payMode_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(const CashAndBankLedgerReportState& state);

    uikit::LabeledDropdownField* payMode_;
};

}  // namespace reports
