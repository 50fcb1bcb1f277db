#pragma once
// "item_details": the period control, a product picker that searches the products, and the ledger
// table (date, type, quantity, closing quantity) with its opening row first.
#include "reports/state/item_details_report_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/item_details_report_screen_texts.h"

namespace uikit {
class SearchableDropdown;
}

namespace reports {

// The row's type as the table and the PDF show it (the same in both languages).
QString itemMovementTypeText(ItemMovementType type);

// Header, title and period, "Product Name: <name>", the table of (SN, Date, Type, Quantity,
// Closing Qty), and the standard footer.
class ItemDetailsReportPdf : public ReportPdfFrame {
public:
    ItemDetailsReportPdf(ReportPdfContext context, QList<ItemDetailsReportRow> rows, QString productName);
    printing::layout::PdfDocument build() const;

private:
    QList<ItemDetailsReportRow> rows_;
    QString productName_;
};

class ItemDetailsReportScreen : public QWidget {
    Q_OBJECT
public:
    ItemDetailsReportScreen(std::unique_ptr<ItemDetailsReportCubit> cubit, ReportPageServices services,
                            QWidget* parent = nullptr);

    ItemDetailsReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    uikit::SearchableDropdown* productPicker() const { return picker_; }
    void exportPdf();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(const ItemDetailsReportState& state);

    core::PageState<ItemDetailsReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    uikit::SearchableDropdown* picker_;
    core::Subscription stateWatch_;
    std::optional<ItemDetailsReportState> shown_;
};

}  // namespace reports
