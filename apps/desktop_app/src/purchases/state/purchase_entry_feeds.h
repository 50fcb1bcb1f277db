#pragma once
// What the purchase entry reads: the lists it keeps current (products with stock, suppliers with
// balances, purchase charges, pay modes with balances, bill numbers, serial numbers) and what the
// line editor loads for a product. The repositories serve it in the application; a test can
// deliver by hand.
#include "database/engine/repository_result.h"
#include "purchases/data/last_purchase_prices.h"
#include "stock/data/stock_models.h"

#include "core/foundation/subscription.h"
#include "parties/data/party_models.h"
#include "settings/data/additional_charge.h"
#include "settings/data/pay_mode_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace database::engine {
class DatabaseClient;
}

namespace purchases {

template <typename T>
using Feed = std::function<void(const T&)>;

class PurchaseEntryFeeds {
public:
    virtual ~PurchaseEntryFeeds() = default;
    [[nodiscard]] virtual core::Subscription watchProducts(Feed<QList<stock::ProductStockItem>> onData) = 0;
    [[nodiscard]] virtual core::Subscription watchSuppliers(Feed<QList<parties::Party>> onData) = 0;
    // The charges enabled for purchases.
    [[nodiscard]] virtual core::Subscription watchCharges(Feed<QList<settings::AdditionalCharge>> onData) = 0;
    [[nodiscard]] virtual core::Subscription watchPayModes(Feed<std::vector<settings::PayMode>> onData) = 0;
    // Lower-cased.
    [[nodiscard]] virtual core::Subscription watchBillNumbers(Feed<QStringList> onData) = 0;
    [[nodiscard]] virtual core::Subscription watchSerialNumbers(Feed<QStringList> onData) = 0;
    [[nodiscard]] virtual core::Subscription watchBatchStock(const QString& productId,
                                                             Feed<QList<products::BatchStock>> onData) = 0;
    [[nodiscard]] virtual core::Subscription watchUnits(const QString& unitId, Feed<QList<catalogue::Unit>> onData) = 0;

    virtual database::RepositoryResult<products::Product> currentStock(const QString& productId) = 0;
    virtual database::RepositoryResult<LastPurchasePrices> lastPrices(const QString& productId) = 0;
    // Whether the serial is sold now.
    virtual database::RepositoryResult<bool> serialSold(const QString& serialNo) = 0;
};

// The feeds over the application's repositories for one business.
std::unique_ptr<PurchaseEntryFeeds> repositoryPurchaseEntryFeeds(database::engine::DatabaseClient& client,
                                                                 const QString& businessId);

}  // namespace purchases
