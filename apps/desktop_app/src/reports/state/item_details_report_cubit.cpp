#include "reports/state/item_details_report_cubit.h"

#include <utility>

namespace reports {

ItemDetailsReportCubit::ItemDetailsReportCubit(const ReportSources& sources)
    : ReportCubit(
          sources,
          [&reports = sources.reports](const PeriodBounds& bounds, const ItemDetailsReportState& state, auto deliver) {
              return watchItemDetailsReportRows(reports, bounds.start, bounds.end, state.selectedProduct.id,
                                                std::move(deliver));
          },
          false),
      reports_(sources.reports),
      businessId_(sources.businessId) {
    searchProducts(QString());
}

ItemDetailsReportCubit::~ItemDetailsReportCubit() { productsWatch_.cancel(); }

void ItemDetailsReportCubit::loadItemDetailsReport(const uikit::DateRange& period,
                                                   const products::ProductPickItem& product) {
    load(period, [product](ItemDetailsReportState& s) { s.selectedProduct = product; });
}

void ItemDetailsReportCubit::searchProducts(const QString& text) {
    if (isClosed()) return;
    // A new search ends the older one: its answer never arrives.
    productsWatch_ = searchItemDetailsProducts(
        reports_, businessId_, text, kItemDetailsPickerPage, [this, text](const QList<products::ProductPickItem>& list) {
            if (isClosed()) return;
            ItemDetailsReportState next = state();
            next.products = list;
            next.productSearch = text;
            next.message.clear();
            // The first list chooses the first product; an empty one starts no load, and the page
            // shows that there is nothing rather than waiting for ever.
            const bool first = std::exchange(firstList_, false);
            if (first && list.isEmpty()) next.status = ItemDetailsReportStatus::initial;
            emitState(std::move(next));
            if (first && !list.isEmpty()) loadItemDetailsReport(state().period, list.front());
        });
}

}  // namespace reports
