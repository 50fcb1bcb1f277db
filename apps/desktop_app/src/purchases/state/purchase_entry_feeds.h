#pragma once
// What the purchase entry reads: the lists it keeps current (purchase charges, pay modes with
// balances, bill numbers, serial numbers), the pickers' searches (a page of products or parties for
// a typed text), the general parties and one party by id with its balance, and what the line
// editor loads for a product. The repositories serve it in the application; a test can deliver
// by hand.
#include "database/engine/repository_result.h"
#include "books/data/last_purchase_prices.h"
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
#include <optional>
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
    // The product picker's page for a typed text: every product (in stock or not) whose name or
    // barcode matches, ranked as the picker ranks them, with stock; again after every change.
    [[nodiscard]] virtual core::Subscription searchProducts(const QString& text,
                                                            Feed<QList<stock::ProductStockItem>> onData) = 0;
    // The products whose barcode is exactly `barcode`, by name, read once.
    [[nodiscard]] virtual core::Subscription findProductsByBarcode(const QString& barcode,
                                                                   Feed<QList<stock::ProductStockItem>> onData) = 0;
    // The supplier picker's page for a typed text: the parties of every kind whose name or phone
    // matches, ranked as the picker ranks them, with their balances; again after every change.
    [[nodiscard]] virtual core::Subscription searchSuppliers(const QString& text,
                                                             Feed<QList<parties::Party>> onData) = 0;
    // The general parties (phone "N/A") with their balances, by name; again after every change.
    [[nodiscard]] virtual core::Subscription watchGeneralParties(Feed<QList<parties::Party>> onData) = 0;
    // One party with its balance, again after every change; none once it is gone.
    [[nodiscard]] virtual core::Subscription watchParty(const QString& partyId,
                                                        Feed<std::optional<parties::Party>> onData) = 0;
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
    virtual database::RepositoryResult<books::LastPurchasePrices> lastPrices(const QString& productId) = 0;
    // Whether the serial is sold now.
    virtual database::RepositoryResult<bool> serialSold(const QString& serialNo) = 0;
};

// The feeds over the application's repositories for one business.
std::unique_ptr<PurchaseEntryFeeds> repositoryPurchaseEntryFeeds(database::engine::DatabaseClient& client,
                                                                 const QString& businessId);

}  // namespace purchases
