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

namespace uikit {
struct RowActionItem;
class EmptyRecordsView;
class FlexTable;
class PageHeaderBar;
}  // namespace uikit

namespace stock {

// The listed batches' stock, and their earliest expiry (none without a dated batch).
double listedQuantity(const products::Product& product);
std::optional<qint64> earliestExpiry(const products::Product& product);

class ExpiringProductListPage : public QWidget {
    Q_OBJECT
public:
    ExpiringProductListPage(std::unique_ptr<ExpiringProductListCubit> cubit, QString redirectFrom,
                            std::function<void(const QString& productId)> openStockDetails, QWidget* parent = nullptr);

    ExpiringProductListCubit* cubit() const { return cubit_.get(); }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return list_.table; }
    bool expiredList() const { return expired_; }
    void viewRow(int row);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);
    const QList<products::Product>& shownProducts() const;

    core::PageState<ExpiringProductListCubit> cubit_;
    bool expired_;
    std::function<void(const QString&)> openStockDetails_;
    uikit::PageHeaderBar* header_ = nullptr;
    QLabel* loading_ = nullptr;
    StockListViews list_;
    std::optional<ExpiringProductListState> shown_;
};

}  // namespace stock
