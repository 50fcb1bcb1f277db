#pragma once
// "/invoice_wise_profit_loss": a table of the period's sale invoices with their sales, discounts,
// cost and profit, searched by invoice number, and its PDF (every row of the period).
#include "reports/state/invoice_wise_profit_loss_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace uikit {
class SearchTextField;
}

namespace reports {

namespace invoice_wise_texts {
inline constexpr uikit::Tx title{"Invoice-wise Profit and Loss Report", "ইনভয়েস-ভিত্তিক লাভ-ক্ষতি প্রতিবেদন"};
inline constexpr uikit::Tx searchSale{"Search Sale", "সার্চ বিক্রয়"};
inline constexpr uikit::Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx grossAmt{"Gross Amt", "Gross Amt"};
inline constexpr uikit::Tx itemsDisc{"Item's Disc", "Item's Disc"};
inline constexpr uikit::Tx invoiceDisc{"Invoice Disc", "Invoice Disc"};
inline constexpr uikit::Tx netSales{"Net Sales", "Net Sales"};
inline constexpr uikit::Tx salesCost{"Sales Cost", "Sales Cost"};
inline constexpr uikit::Tx netProductCost{"net Product Cost", "net Product Cost"};
inline constexpr uikit::Tx productCost{"Product Cost", "Product Cost"};
inline constexpr uikit::Tx netProfit{"net profit", "net profit"};
}  // namespace invoice_wise_texts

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
