#pragma once
// "/invoice_wise_profit_loss": a table of the period's sale invoices with their sales, discounts,
// cost and profit, searched by invoice number, and its PDF (every row of the period).
#include "reports/state/invoice_wise_profit_loss_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/invoice_wise_profit_loss_screen_texts.h"

namespace uikit {
class SearchTextField;
}

namespace reports {

// The nine columns of the report table, one invoice per row.
uikit::TableCell invoiceWiseProfitLossCell(const InvoiceWiseProfitLossRow& row, int column, uikit::DateType dateType);

// Header, title and period, then the table of every invoice; no totals and no signature.
class InvoiceWiseProfitLossPdf : public ReportPdfFrame {
public:
    InvoiceWiseProfitLossPdf(ReportPdfContext context, QList<InvoiceWiseProfitLossRow> rows);
    printing::layout::PdfDocument build() const;
    // The body cells of one row, as the document writes them.
    QStringList cellTexts(const InvoiceWiseProfitLossRow& row) const;

private:
    QList<InvoiceWiseProfitLossRow> rows_;
};

class InvoiceWiseProfitLossScreen : public QWidget {
    Q_OBJECT
public:
    InvoiceWiseProfitLossScreen(std::unique_ptr<InvoiceWiseProfitLossCubit> cubit, ReportPageServices services,
                                QWidget* parent = nullptr);

    InvoiceWiseProfitLossCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    uikit::SearchTextField* searchField() const { return search_; }
    void exportPdf();

private:
    void showState(const InvoiceWiseProfitLossState& state);

    core::PageState<InvoiceWiseProfitLossCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    uikit::SearchTextField* search_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<InvoiceWiseProfitLossState> shown_;
};

}  // namespace reports
