#pragma once
// "item_wise_sales_purchase_report": one product's sale invoice (or purchase bill) lines of a
// period, net of the returns of the period, with the totals.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace uikit {
class SearchableDropdown;
}

namespace reports {

namespace item_wise_sale_purchase_texts {
inline constexpr uikit::Tx salesTitle{"Item Wise Sales Report", "পণ্যভিত্তিক বিক্রয় প্রতিবেদন"};
inline constexpr uikit::Tx purchaseTitle{"Item Wise Purchase Report", "পণ্যভিত্তিক ক্রয় প্রতিবেদন"};
inline constexpr uikit::Tx selectItem{"Select Item", "পণ্য নির্বাচন করুন"};
inline constexpr uikit::Tx selectItemLabel{"Select Item*", "পণ্য নির্বাচন করুন*"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx name{"Name", "নাম"};
inline constexpr uikit::Tx productName{"Product Name", "পণ্যের নাম"};
inline constexpr uikit::Tx quantity{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx amount{"Amount", "পরিমাণ"};
inline constexpr uikit::Tx totalQuantity{"Total Quantity", "মোট পরিমাণ"};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট টাকা "};
inline constexpr uikit::Tx noProduct{"No Product Found!", "No Product Found!"};
}  // namespace item_wise_sale_purchase_texts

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

class ItemWiseSaleAndPurchaseScreen : public ReportTableScreen<ItemWiseSaleAndPurchaseCubit> {
    Q_OBJECT
public:
    ItemWiseSaleAndPurchaseScreen(std::unique_ptr<ItemWiseSaleAndPurchaseCubit> cubit, ReportPageServices services,
                                  QWidget* parent = nullptr);

    uikit::SearchableDropdown* productDropdown() const { return dropdown_; }
    void exportPdf();

private:
    void showState(const ItemWiseSaleAndPurchaseState& state);

    uikit::SearchableDropdown* dropdown_;
};

}  // namespace reports
