#pragma once
// "item_details": the period control, a product picker that searches the products, and the ledger
// table (date, type, quantity, closing quantity) with its opening row first.
#include "reports/state/item_details_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/item_details_report_screen_texts.h"

namespace uikit {
class SearchableDropdown;
}

namespace reports {

// The row's type as the table and the PDF show it (the same in both languages).
QString itemMovementTypeText(ItemMovementType type);

// Header, title and period, "Product Name: <name>", the table of (SN, Date, Type, Quantity,
// Closing Qty), and the standard footer.
using ItemDetailsReportPdf = ReportTablePdf<ItemDetailsReportRow, QString>;
template <>
printing::layout::PdfDocument ItemDetailsReportPdf::build() const;

class ItemDetailsReportScreen : public ReportRowsTableScreen<ItemDetailsReportCubit, ItemDetailsReportPdf> {
    Q_OBJECT
public:
    ItemDetailsReportScreen(std::unique_ptr<ItemDetailsReportCubit> cubit, ReportPageServices services,
                            QWidget* parent = nullptr);

    uikit::SearchableDropdown* productPicker() const { return picker_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(const ItemDetailsReportState& state);

    uikit::SearchableDropdown* picker_;
};

}  // namespace reports
