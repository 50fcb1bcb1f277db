#pragma once
// "item_details": the stock ledger of one product over a period: an opening row with the net stock
// before it, then each movement with its closing quantity. The picker searches the products (a
// page of the newest for an empty text); the newest product loads first. Each load answers once.
#include "reports/data/stock_report_queries.h"
#include "reports/state/report_cubit.h"

#include "products/data/product_models.h"

#include <QList>

namespace reports {

enum class ItemDetailsReportStatus { loading, initial };

struct ItemDetailsReportState
    : ReportState<ItemDetailsReportStatus::initial, ItemDetailsReportRow, ReportPeriodKind::today> {
    products::ProductPickItem selectedProduct;
    // The picker's answer for `productSearch`.
    QList<products::ProductPickItem> products;
    QString productSearch;
    bool operator==(const ItemDetailsReportState&) const = default;
};

class ItemDetailsReportCubit : public ReportCubit<ItemDetailsReportState> {
    Q_OBJECT
public:
    ItemDetailsReportCubit(const ReportSources& sources);
    ~ItemDetailsReportCubit() override;

    void loadItemDetailsReport(const uikit::DateRange& period, const products::ProductPickItem& product);
    // The picker's products for a typed text; an answer for an older text is dropped.
    void searchProducts(const QString& text);

private:
    ReportRepository& reports_;
    QString businessId_;
    database::engine::WatchSubscription productsWatch_;
    bool firstList_ = true;
};

}  // namespace reports
