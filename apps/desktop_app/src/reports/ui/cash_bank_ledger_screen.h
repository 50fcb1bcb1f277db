#pragma once
// "cash_bank_ledger": one pay mode's ledger over a period, chosen from the pay modes, with its balance.
#include "reports/state/cash_bank_ledger_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/cash_bank_ledger_screen_texts.h"

namespace uikit {
class LabeledDropdownField;
}

namespace reports {

// Header, title and period, the table (SN, Date, Party Name, Transaction Type, Money In, Money
// Out), then "Current Balance" at the end; no signature block.
class CashAndBankLedgerReportPdf : public ReportPdfFrame {
public:
    CashAndBankLedgerReportPdf(ReportPdfContext context, QList<settings::PayModeLedgerEntry> rows);
    printing::layout::PdfDocument build() const;

private:
    QList<settings::PayModeLedgerEntry> rows_;
};

class CashAndBankLedgerReportScreen : public QWidget {
    Q_OBJECT
public:
    CashAndBankLedgerReportScreen(std::unique_ptr<CashAndBankLedgerReportCubit> cubit, ReportPageServices services,
                                  QWidget* parent = nullptr);

    CashAndBankLedgerReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    uikit::LabeledDropdownField* payModeField() const { return payMode_; }
    void exportPdf();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(const CashAndBankLedgerReportState& state);

    core::PageState<CashAndBankLedgerReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    uikit::LabeledDropdownField* payMode_;
    core::Subscription stateWatch_;
    std::optional<CashAndBankLedgerReportState> shown_;
};

}  // namespace reports
