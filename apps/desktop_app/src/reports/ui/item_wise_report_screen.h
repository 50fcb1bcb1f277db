#pragma once
// "item_wise_sales_purchase_report": one product's sale invoice (or purchase bill) lines of a
// period, net of the returns of the period, with the totals.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/item_wise_report_screen_texts.h"

namespace uikit {
class SearchableDropdown;
}

namespace reports {

uikit::Tx itemWiseTitle(bool isSales);

// Header, title and period, the product's name, the table, then the signature beside the totals.
using ItemWiseSaleAndPurchasePdf = ReportTablePdf<ItemWiseSaleAndPurchaseRow, QString>;
template <>
printing::layout::PdfDocument ItemWiseSaleAndPurchasePdf::build() const;

class ItemWiseSaleAndPurchaseScreen
    : public ReportRowsTableScreen<ItemWiseSaleAndPurchaseCubit, ItemWiseSaleAndPurchasePdf> {
    Q_OBJECT
public:
    ItemWiseSaleAndPurchaseScreen(std::unique_ptr<ItemWiseSaleAndPurchaseCubit> cubit, ReportPageServices services,
                                  QWidget* parent = nullptr);

    uikit::SearchableDropdown* productDropdown() const { return dropdown_; }

private:
    void showState(const ItemWiseSaleAndPurchaseState& state);

    uikit::SearchableDropdown* dropdown_;
    // The products of the search answer the drop-down shows.
    QList<products::ProductPickItem> shownProducts_;
};

}  // namespace reports
