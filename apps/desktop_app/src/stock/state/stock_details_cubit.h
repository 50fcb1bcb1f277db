#pragma once
// The stock details page's state: one product with its batches in stock, its serials in stock
// and the unit price of its last purchase.
#include "core/foundation/cubit.h"
#include "products/data/product_repository.h"
#include "stock/data/stock_repository.h"

#include <QList>
#include <QString>

#include <optional>

namespace stock {

enum class StockDetailsStatus { loading, success };

struct StockDetailsState {
    // Success says only that the batches have arrived.
    StockDetailsStatus status = StockDetailsStatus::loading;
    QString message{};
    std::optional<products::Product> product{};
    QList<products::BatchStock> batches{};
    QList<products::ProductSerial> serials{};
    std::optional<double> lastUnitPrice{};
    bool operator==(const StockDetailsState&) const = default;
};

class StockDetailsCubit : public core::Cubit<StockDetailsState> {
    Q_OBJECT
public:
    // Starts the product and batch watches and the two one-time reads at once.
    StockDetailsCubit(QString businessId, QString productId, products::ProductRepository& productRepository,
                      StockRepository& stockRepository, QObject* parent = nullptr);
    ~StockDetailsCubit() override;

    void close();

private:
    void update(const std::function<void(StockDetailsState&)>& change);

    QString businessId_;
    QString productId_;
    products::ProductRepository& productRepository_;
    StockRepository& stockRepository_;
    database::engine::WatchSubscription productWatch_;
    database::engine::WatchSubscription batchWatch_;
    // Follows sales, returns and damages while the page is open, as the batches do.
    database::engine::WatchSubscription serialWatch_;
    bool closed_ = false;
};

}  // namespace stock
