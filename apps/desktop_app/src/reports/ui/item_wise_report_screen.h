#pragma once
// "item_wise_sales_purchase_report": one product's sale invoice (or purchase bill) lines of a
// period, net of the returns of the period, with the totals.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/item_wise_report_screen_texts.h"

namespace uikit {
class SearchableDropdown;
}

namespace reports {

uikit::Tx itemWiseTitle(bool isSales);

// Header, title and period, the product's name, the table, then the signature beside the totals.
class ItemWiseSaleAndPurchasePdf : public ReportPdfFrame {
public:
    ItemWiseSaleAndPurchasePdf(ReportPdfContext context, QString productName, QList<ItemWiseSaleAndPurchaseRow> rows);
    printing::layout::PdfDocument build() const;

private:
    QString productName_;
    QList<ItemWiseSaleAndPurchaseRow> rows_;
};

class ItemWiseSaleAndPurchaseScreen : public QWidget {
    Q_OBJECT
public:
    ItemWiseSaleAndPurchaseScreen(std::unique_ptr<ItemWiseSaleAndPurchaseCubit> cubit, ReportPageServices services,
                                  QWidget* parent = nullptr);

    ItemWiseSaleAndPurchaseCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    uikit::SearchableDropdown* productDropdown() const { return dropdown_; }
    void exportPdf();

private:
    void showState(const ItemWiseSaleAndPurchaseState& state);

    core::PageState<ItemWiseSaleAndPurchaseCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    uikit::SearchableDropdown* dropdown_;
    core::Subscription stateWatch_;
    std::optional<ItemWiseSaleAndPurchaseState> shown_;
};

}  // namespace reports
