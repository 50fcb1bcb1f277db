#pragma once
// The expired and the expiring products: each product with the stock of its listed batches, its
// sale price and their value, and the earliest listed expiry; the expiring list picks its period.
#include "core/foundation/page_state.h"
#include "stock/state/expiring_products_cubit.h"
#include "stock/ui/stock_list_views.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace stock {

// The listed batches' stock, and their earliest expiry (none without a dated batch).
double listedQuantity(const products::Product& product);
std::optional<qint64> earliestExpiry(const products::Product& product);

class ExpiringProductListPage : public StockRecordsPage<ExpiringProductListCubit, ExpiringProductListState> {
    Q_OBJECT
public:
    ExpiringProductListPage(std::unique_ptr<ExpiringProductListCubit> cubit, QString redirectFrom,
                            std::function<void(const QString& productId)> openStockDetails, QWidget* parent = nullptr);

    bool expiredList() const { return expired_; }
    void viewRow(int row);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);
    const QList<products::Product>& shownProducts() const;

    bool expired_;
    std::function<void(const QString&)> openStockDetails_;
    QLabel* loading_ = nullptr;
};

}  // namespace stock
