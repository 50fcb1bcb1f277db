#pragma once
// "sale_and_purchase_report": the sales and sale returns, or the purchases and purchase returns,
// of a period, one row per voucher with its payment status, a type filter and the totals.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include "uikit/cards.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/sale_and_purchase_report_screen_texts.h"

namespace uikit {
class ChoiceFilterMenu;
class WindowedListModel;
}  // namespace uikit

namespace reports {

uikit::Tx saleAndPurchaseTitle(bool isSales);

// The payment status of a voucher by its balance: "Due: x" (negative tone), "Paid" (positive), or
// for an advance "Paid" with "Advance: x" (neutral). The status cell draws them as pills; its text
// (for a reader of the table) joins them with " · ".
struct PaymentStatusBadge {
    QString text;
    uikit::ConditionTextType tone;
};
std::vector<PaymentStatusBadge> paymentStatusBadges(double balance);
// The type a row shows: "Quick Sale" for a voucher without stock lines.
QString saleAndPurchaseTypeText(const SaleAndPurchaseRow& row);

// The PDF's four totals lines, each printed only when not 0.
struct SaleAndPurchasePdfTotals {
    double mainTotal = 0;
    double returnTotal = 0;
    double paidTotal = 0;
    double balanceTotal = 0;
};
SaleAndPurchasePdfTotals saleAndPurchasePdfTotals(const QList<SaleAndPurchaseRow>& rows, uikit::OptionKey filter);

class SaleAndPurchasePdf : public ReportPdfFrame {
public:
    SaleAndPurchasePdf(ReportPdfContext context, QList<SaleAndPurchaseRow> rows, SaleAndPurchasePdfTotals totals,
                       bool isSales);
    printing::layout::PdfDocument build() const;

private:
    QList<SaleAndPurchaseRow> rows_;
    SaleAndPurchasePdfTotals totals_;
    bool isSales_;
};

// The table reads its rows in pages beside the window (a year holds 100,000 vouchers); the totals
// are those of every row; the export reads every row on the client's workers.
class SaleAndPurchaseScreen : public ReportTableScreen<SaleAndPurchaseCubit> {
    Q_OBJECT
public:
    SaleAndPurchaseScreen(std::unique_ptr<SaleAndPurchaseCubit> cubit, ReportPageServices services,
                          QWidget* parent = nullptr);

    uikit::ChoiceFilterMenu* typeMenu() const { return typeMenu_; }
    void exportPdf();

private:
    void showState(const SaleAndPurchaseState& state);

    uikit::ChoiceFilterMenu* typeMenu_;
};

}  // namespace reports
