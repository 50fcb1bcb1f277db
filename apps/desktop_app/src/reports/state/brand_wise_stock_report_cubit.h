#pragma once
// "brand_wise_stock_report" and "brand_wise_low_stock_report": the stock position of each product
// of one brand (minimum level, current stock from every stock row, sales of the last 30 days); the
// re-order twin lists only the products below their minimum or at 0. The first brand list (by
// name) is taken once and its first brand loads; each load answers once.
#include "reports/data/stock_report_queries.h"
#include "reports/state/report_cubit.h"

#include "catalogue/data/named_catalogue_repository.h"

#include <QList>

namespace reports {

enum class BrandWiseStockReportStatus { loading, success };
enum class ReorderReportStatus { loading, success };

// The frame's load carries a period; these reports bind none and show none.
template <typename Status>
struct BrandStockReportStateOf : ReportState<Status::success, StockListItem, ReportPeriodKind::atDate> {
    QList<catalogue::ProductBrand> brands;
    catalogue::ProductBrand selectedBrand;
    bool operator==(const BrandStockReportStateOf&) const = default;
};
using BrandWiseStockReportState = BrandStockReportStateOf<BrandWiseStockReportStatus>;
using ReorderReportState = BrandStockReportStateOf<ReorderReportStatus>;

// A twin's read (brand id, sales window start, business id): `watchBrandWiseStockReportRows` or
// `watchReorderReportRows`.
using BrandStockRowsWatch = ReportRowsWatch<StockListItem, const QString&, qint64, const QString&>;

// The twins' one life; `watchRows` is the twin's read.
template <typename State>
class BrandStockReportCubitOf : public ReportCubit<State> {
public:
    BrandStockReportCubitOf(const ReportSources& sources, catalogue::ProductBrandRepository& brands,
                            BrandStockRowsWatch watchRows)
        : ReportCubit<State>(
              State{}, sources,
              [&reports = sources.reports, businessId = sources.businessId, watchRows](
                  const PeriodBounds&, const State& state, std::function<void(const QList<StockListItem>&)> deliver) {
                  const qint64 windowStart = lastThirtyDaysStart(uikit::nowDateTime());
                  return asSubscription(
                      watchRows(reports, state.selectedBrand.id, windowStart, businessId, std::move(deliver), {}));
              },
              false) {
        brandsWatch_ = asSubscription(brands.watchProductBrands(
            sources.businessId, [this](const QList<catalogue::ProductBrand>& list) { takeBrands(list); }));
    }
    ~BrandStockReportCubitOf() override { brandsWatch_.cancel(); }

    // Loads the brand's rows; the brand becomes the selected one at once.
    void loadBrand(const catalogue::ProductBrand& brand) {
        this->load(this->state().period, [brand](State& s) { s.selectedBrand = brand; });
    }

private:
    void takeBrands(const QList<catalogue::ProductBrand>& list) {
        if (this->isClosed() || brandsTaken_) return;
        brandsTaken_ = true;
        // Later lists don't reach the report: a brand added meanwhile waits for the next visit.
        QPointer<core::CubitBase> self(this);
        QMetaObject::invokeMethod(
            this, [self, this] { if (self) brandsWatch_.cancel(); }, Qt::QueuedConnection);
        State next = this->state();
        next.brands = list;
        next.message.clear();
        if (list.isEmpty()) next.status = State::kLoaded;
        this->emitState(std::move(next));
        if (!list.isEmpty()) loadBrand(list.front());
    }

    core::Subscription brandsWatch_;
    bool brandsTaken_ = false;
};

class BrandWiseStockReportCubit : public BrandStockReportCubitOf<BrandWiseStockReportState> {
    Q_OBJECT
public:
    BrandWiseStockReportCubit(const ReportSources& sources, catalogue::ProductBrandRepository& brands)
        : BrandStockReportCubitOf(sources, brands, watchBrandWiseStockReportRows) {}
    void loadBrandWiseStockReport(const catalogue::ProductBrand& brand) { loadBrand(brand); }
};

class ReorderReportCubit : public BrandStockReportCubitOf<ReorderReportState> {
    Q_OBJECT
public:
    ReorderReportCubit(const ReportSources& sources, catalogue::ProductBrandRepository& brands)
        : BrandStockReportCubitOf(sources, brands, watchReorderReportRows) {}
    void loadReorderReport(const catalogue::ProductBrand& brand) { loadBrand(brand); }
};

}  // namespace reports
