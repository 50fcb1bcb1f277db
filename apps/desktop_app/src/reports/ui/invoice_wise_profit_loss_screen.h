#pragma once
// "/invoice_wise_profit_loss": a table of the period's sale invoices with their sales, discounts,
// cost and profit, searched by invoice number, and its PDF (every row of the period).
#include "reports/state/invoice_wise_profit_loss_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/invoice_wise_profit_loss_screen_texts.h"

namespace uikit {
class SearchTextField;
class WindowedListModel;
}  // namespace uikit

namespace reports {

// The nine columns of the report table, one invoice per row.
uikit::TableCell invoiceWiseProfitLossCell(const InvoiceWiseProfitLossRow& row, int column, uikit::DateType dateType);

// Header, title and period, then the table of every invoice; no totals and no signature.
class InvoiceWiseProfitLossPdf : public ReportRowsPdf<InvoiceWiseProfitLossRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
    // The body cells of one row, as the document writes them.
    QStringList cellTexts(const InvoiceWiseProfitLossRow& row) const;
};

// The table reads its rows in pages beside the window (a year holds 100,000 invoices); the export
// reads every row of the period, whatever the search, on the client's workers.
class InvoiceWiseProfitLossScreen : public ReportTableScreen<InvoiceWiseProfitLossCubit> {
    Q_OBJECT
public:
    InvoiceWiseProfitLossScreen(std::unique_ptr<InvoiceWiseProfitLossCubit> cubit, ReportPageServices services,
                                QWidget* parent = nullptr);

    uikit::SearchTextField* searchField() const { return search_; }
    void exportPdf();

private:
    void showState(const InvoiceWiseProfitLossState& state);

    uikit::SearchTextField* search_;
};

}  // namespace reports
