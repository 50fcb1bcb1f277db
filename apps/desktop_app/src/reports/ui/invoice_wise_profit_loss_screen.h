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
}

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

class InvoiceWiseProfitLossScreen : public ReportRowsTableScreen<InvoiceWiseProfitLossCubit, InvoiceWiseProfitLossPdf> {
    Q_OBJECT
public:
    InvoiceWiseProfitLossScreen(std::unique_ptr<InvoiceWiseProfitLossCubit> cubit, ReportPageServices services,
                                QWidget* parent = nullptr);

    uikit::SearchTextField* searchField() const { return search_; }

private:
    void showState(const InvoiceWiseProfitLossState& state);

    uikit::SearchTextField* search_;
};

}  // namespace reports
