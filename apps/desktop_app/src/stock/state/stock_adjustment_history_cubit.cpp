/*
 * Keeps the stock adjustments, their search results and the outcome of deletes in one state. The
 * watch delivers the list, and a search filters the copy already held in the state. A delete goes
 * to the repository and writes only a message, so the two lists change through the watch and the
 * search alone.
 */
#include "stock/state/stock_adjustment_history_cubit.h"

#include "stock/data/product_name_search.h"
#include "uikit/shared_routines.h"

namespace stock {

namespace {
QString productName(const StockAdjustment& a) { return a.product ? a.product->name : QString(); }

// The adjustments whose product name holds the text, ignoring case; one without its product reads "null".
QList<StockAdjustment> searchAdjustments(const QList<StockAdjustment>& items, const QString& text) {
    return itemsByProductName(items, text, QStringLiteral("null"));
}

}  // namespace

StockAdjustmentHistoryCubit::StockAdjustmentHistoryCubit(StockAdjustmentRepository& adjustments,
                                                         const QString& businessId, core::MenuPermission permission,
                                                         QObject* parent)
    : core::Cubit<StockAdjustmentHistoryState>(StockAdjustmentHistoryState{.permission = permission}, parent),
      repository_(adjustments) {
    // The callback captures this, so the subscription must not outlive the object; the destructor
    // cancels it.
    watch_ = repository_.watchStockAdjustments(businessId, [this](const QList<StockAdjustment>& list) {
        // The search runs again on every list, so a deleted adjustment leaves the results too.
        update([&](StockAdjustmentHistoryState& s) {
            s.adjustments = list;
            if (s.isSearching) s.searchResults = searchAdjustments(list, s.searchText);
        });
    });
}

StockAdjustmentHistoryCubit::~StockAdjustmentHistoryCubit() { watch_.cancel(); }

void StockAdjustmentHistoryCubit::update(const std::function<void(StockAdjustmentHistoryState&)>& change) {
    // The change works on a copy, so fields it does not touch keep their values, the last message
    // included.
    StockAdjustmentHistoryState s = state();
    change(s);
    emitState(std::move(s));
}

void StockAdjustmentHistoryCubit::searchStockAdjustments(const QString& text) {
    update([&](StockAdjustmentHistoryState& s) {
        s.searchText = text;
        // An empty text ends the search: the old results are dropped and shown() returns the full
        // list again.
        s.isSearching = !text.isEmpty();
        s.searchResults = s.isSearching ? searchAdjustments(s.adjustments, text) : QList<StockAdjustment>{};
    });
}

void StockAdjustmentHistoryCubit::deleteAdjustmentEntry(const StockAdjustment& adjustment) {
    if (!state().permission.isDelete) {
        update([](StockAdjustmentHistoryState& s) {
            s.message = QStringLiteral("You don't have delete access!");
            // Two refusals in a row carry the same text; only the count, going from 1 to 2, tells
            // the states apart.
            ++s.messageCount;
        });
        return;
    }
    const auto result = repository_.deleteStockAdjustment(adjustment);
    // Success and failure both raise the count, and a failure shows the repository's own text.
    update([&](StockAdjustmentHistoryState& s) {
        s.message = result.ok() ? uikit::textOrNA(productName(adjustment)) +
                                      uikit::tr2(kAdjustmentDeletedSuffix)
                                : result.failure().text;
        ++s.messageCount;
    });
}

}  // namespace stock
