#pragma once
// The stock adjustment list: the business's adjustments, newest first, searched by product name;
// a delete takes the adjustment's booking and vouchers with it.
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "stock/data/stock_adjustment.h"
#include "uikit/l10n.h"

#include <QList>
#include <QString>

namespace stock {

// Follows the product's name in the toast of a deleted adjustment.
inline constexpr uikit::Tx kAdjustmentDeletedSuffix{" adjustment deleted successfully!",
                                                    " এর সমন্বয় সফলভাবে ডিলিট হয়েছে!"};

struct StockAdjustmentHistoryState {
    QList<StockAdjustment> adjustments{};
    QList<StockAdjustment> searchResults{};
    bool isSearching = false;
    QString searchText{};
    QString message{};
    core::MenuPermission permission{};
    // Counts the deletes, so the same text twice still shows twice.
    int messageCount = 0;
    const QList<StockAdjustment>& shown() const { return isSearching ? searchResults : adjustments; }
    bool operator==(const StockAdjustmentHistoryState&) const = default;
};

class StockAdjustmentHistoryCubit : public core::Cubit<StockAdjustmentHistoryState> {
    Q_OBJECT
public:
    StockAdjustmentHistoryCubit(StockAdjustmentRepository& adjustments, const QString& businessId,
                                core::MenuPermission permission, QObject* parent = nullptr);
    ~StockAdjustmentHistoryCubit() override;

    void searchStockAdjustments(const QString& text);
    // Refused without the delete right of the stock menu.
    void deleteAdjustmentEntry(const StockAdjustment& adjustment);

private:
    void update(const std::function<void(StockAdjustmentHistoryState&)>& change);
    StockAdjustmentRepository& repository_;
    database::engine::WatchSubscription watch_;
};

}  // namespace stock
