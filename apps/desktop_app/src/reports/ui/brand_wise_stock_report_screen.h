#pragma once
// "brand_wise_stock_report" and "brand_wise_low_stock_report": a brand picker over the table of
// the brand's products (category, name, minimum level, current stock in red when not above it,
// unit, sales of the last 30 days); no period and no totals. The PDF lists the same without the
// sales column.
#include "reports/state/brand_wise_stock_report_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include "reports/ui/brand_wise_stock_report_screen_texts.h"

namespace uikit {
class SearchableDropdown;
}

namespace reports {

// Header, "<title> - <brand>", the table of (SN, Category, Product Name, Minimum stock, Current
// Stock, Unit), and the standard footer.
using BrandWiseStockReportPdf = ReportTablePdf<StockListItem, QString>;
template <>
printing::layout::PdfDocument BrandWiseStockReportPdf::build() const;

// The twins' page over the report frame (its period control hidden).
class BrandStockReportPage : public QWidget {
    Q_OBJECT
public:
    struct Shown {
        bool loading = true;
        QList<catalogue::ProductBrand> brands;
        QList<StockListItem> rows;
        catalogue::ProductBrand selectedBrand;
        accounts::Business business;
        bool operator==(const Shown&) const = default;
    };

    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    uikit::SearchableDropdown* brandPicker() const { return picker_; }
    void exportPdf();

protected:
    BrandStockReportPage(uikit::Tx title, uikit::Tx pdfTitle, ReportPageServices services, QWidget* parent);
    void setOnBrand(std::function<void(const catalogue::ProductBrand&)> onBrand) { onBrand_ = std::move(onBrand); }
    void present(const Shown& shown);
    void forget() { shown_.reset(); }
    // Follows `cubit`: a chosen brand goes to its `load`; its state is shown now, at each change
    // and afresh when the language changes.
    template <typename Cubit>
    void followBrandStock(Cubit* cubit, void (Cubit::*load)(const catalogue::ProductBrand&), core::Subscription& watch);

private:
    uikit::Tx pdfTitle_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    uikit::SearchableDropdown* picker_;
    std::function<void(const catalogue::ProductBrand&)> onBrand_;
    std::optional<Shown> shown_;
};

// A twin's screen over its state object; each twin names its titles, object name and load as
// `brandStockTwin(std::type_identity<Cubit>)`.
template <typename Cubit>
class BrandStockReportScreen : public BrandStockReportPage {
public:
    BrandStockReportScreen(std::unique_ptr<Cubit> cubit, ReportPageServices services, QWidget* parent = nullptr);
    Cubit& cubit() const { return *cubit_; }

private:
    core::PageState<Cubit> cubit_;
    core::Subscription stateWatch_;
};
using BrandWiseStockReportScreen = BrandStockReportScreen<BrandWiseStockReportCubit>;
using ReorderReportScreen = BrandStockReportScreen<ReorderReportCubit>;

}  // namespace reports
