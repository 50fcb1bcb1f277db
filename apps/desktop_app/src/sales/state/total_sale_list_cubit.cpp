/*
 * Keeps the total sale list in step with the database through one live query. Each load stores the
 * period, drops the running watch and starts another, whose rows replace the state's rows whenever
 * they arrive. The date switch lives in the state and is read when a load starts, so switching it
 * has no effect on the rows until the next load.
 */
#include "sales/state/total_sale_list_cubit.h"

#include "core/foundation/logger.h"
#include "vouchers/lists/state/voucher_list_state.h"

#include <utility>

namespace sales {

double totalSaleListAmount(SaleType type, const std::vector<Sale>& sales) {
    double sum = 0;
    for (const Sale& sale : sales) {
        switch (type) {
            case SaleType::all:
                sum += sale.totalInvoiceAmount;
                break;
            case SaleType::cash:
                // A sale without a paid amount adds nothing, and likewise one without a due below.
                sum += sale.totalPaid.value_or(0.0);
                break;
            case SaleType::due:
                sum += sale.dueCollection.value_or(0.0);
                break;
        }
    }
    return sum;
}

TotalSaleListCubit::TotalSaleListCubit(SaleRepository& sales, core::MenuRepository& menus, core::MenuViewer viewer,
                                       std::optional<uikit::DateRange> range, TotalSaleListFilters filters,
                                       SaleType type, QObject* parent)
    : Cubit(TotalSaleListState{}, parent),
      sales_(sales),
      businessId_(viewer.businessId),
      filters_(std::move(filters)),
      type_(type) {
    TotalSaleListState first = state();
    first.period = range.value_or(uikit::todayFilterRange());
    first.dateFilterOn = range.has_value();
    // Must come before the load, which reads the date switch back from the state to work out the
    // bounds.
    emitState(std::move(first));
    loadTotalSales(state().period);
    const auto permission = menus.readMenuPermission(viewer, QStringLiteral("sales"));
    // Without it (the repository has logged why) every right stays off.
    if (permission.ok()) {
        TotalSaleListState next = state();
        next.permission = permission.value();
        next.message.clear();
        emitState(std::move(next));
    }
}

TotalSaleListCubit::~TotalSaleListCubit() = default;

// Assigning an empty subscription lets go of the running watch.
void TotalSaleListCubit::close() { watch_ = {}; }

void TotalSaleListCubit::setDateFilterEnabled(bool on) {
    TotalSaleListState next = state();
    next.dateFilterOn = on;
    next.message.clear();
    emitState(std::move(next));
}

void TotalSaleListCubit::loadTotalSales(const uikit::DateRange& range) {
    TotalSaleListState next = state();
    next.period = range;
    next.message.clear();
    emitState(std::move(next));
    // Drops the old watch before the new one starts, so rows of the earlier period cannot
    // overwrite those of the new one.
    watch_ = {};
    const auto [from, to] = vouchers::periodBounds(range, state().dateFilterOn);
    // Mind the argument order: the end of the period comes before its start.
    watch_ = sales_.watchTotalSales(
        businessId_, filters_.partyId, to, filters_.payModeKey, type_, from,
        [this](const std::vector<Sale>& rows) {
            TotalSaleListState loaded = state();
            loaded.status = TotalSaleListStatus::success;
            loaded.rows = rows;
            loaded.message.clear();
            emitState(std::move(loaded));
        },
        [](const QString& error) {
            // A failure is only logged; status, rows and message stay as they were.
            core::Logger::get(QStringLiteral("TotalSaleListCubit")).severe(QStringLiteral("watchTotalSales failed"), error);
        });
}

}  // namespace sales
