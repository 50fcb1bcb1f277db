#pragma once
// The expired and expiring products list's state: the products with batches in stock that have
// expired, or that expire within a chosen period and have not expired yet, each with those batches.
#include "core/foundation/cubit.h"
#include "stock/data/stock_repository.h"
#include "uikit/dates.h"

#include <QList>
#include <QString>

namespace stock {

// The route's redirect value that opens the list in expiring mode; any other lists expired batches.
inline const QString kFromExpiringProducts = QStringLiteral("from_expiring_products");

enum class ExpiringProductListStatus { initial, loading };

struct ExpiringProductListState {
    ExpiringProductListStatus status = ExpiringProductListStatus::loading;
    QString message{};
    // Each carries its listed batches as its current batch stock.
    QList<products::Product> products{};
    QList<products::Product> searchResults{};
    bool searchActive = false;
    uikit::DateRange period{};
    bool operator==(const ExpiringProductListState&) const = default;
};

// From today at 00:00 to the last day of this month at 23:59:59.999 (the kit's clock, local time).
uikit::DateRange initialExpiryPeriod();

class ExpiringProductListCubit : public core::Cubit<ExpiringProductListState> {
    Q_OBJECT
public:
    ExpiringProductListCubit(QString businessId, QString redirectFrom, StockRepository& repository,
                             QObject* parent = nullptr);
    ~ExpiringProductListCubit() override;

    bool expiringMode() const { return redirectFrom_ == kFromExpiringProducts; }
    // Stores the period and restarts the watch.
    void setExpiryPeriod(const uikit::DateRange& period);
    // Filters the products held now by name, ignoring letter case; a later list leaves the results.
    void onExpiringSearchChanged(const QString& text);
    void close();

private:
    QString businessId_;
    QString redirectFrom_;
    StockRepository& repository_;
    database::engine::WatchSubscription watch_;
    bool closed_ = false;
};

}  // namespace stock
