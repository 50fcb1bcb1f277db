/*
 * Serves the purchase entry's reads for one business from seven repositories built over the same
 * database client. A search or watch passes the caller's callback down to a repository, and `held`
 * turns what comes back into the subscription the caller keeps. Serial numbers are the exception:
 * their query is written here and goes straight to the client. Product stock, last prices and the
 * sold check take no callback and hand their result back from the call itself.
 */
#include "purchases/state/purchase_entry_feeds.h"

#include "catalogue/data/unit_repository.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"
#include "products/data/product_repository.h"
#include "purchases/data/purchase_repository.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"
#include "vouchers/data/voucher_watch_feed.h"

namespace purchases {

namespace {

using vouchers::held;

// Keeps its own copy of the business id but only a reference to the client, so the client has to
// outlive this object.
class RepositoryFeeds final : public PurchaseEntryFeeds {
public:
    RepositoryFeeds(database::engine::DatabaseClient& client, QString businessId)
        : client_(client),
          businessId_(std::move(businessId)),
          stock_(client),
          parties_(client),
          charges_(client),
          payModes_(client),
          purchases_(client),
          units_(client),
          products_(client) {}

    core::Subscription searchProducts(const QString& text, Feed<QList<stock::ProductStockItem>> onData) override {
        return held(stock_.watchProductSearch(businessId_, text, false, std::move(onData)));
    }
    core::Subscription findProductsByBarcode(const QString& barcode,
                                             Feed<QList<stock::ProductStockItem>> onData) override {
        return held(stock_.readProductsWithBarcode(businessId_, barcode, std::move(onData)));
    }
    core::Subscription searchSuppliers(const QString& text, Feed<QList<parties::Party>> onData) override {
        return held(parties_.watchPartySearch(businessId_, text, database::engine::PickerRanking::dropdown,
                                              std::move(onData)));
    }
    core::Subscription watchGeneralParties(Feed<QList<parties::Party>> onData) override {
        return held(parties_.watchGeneralParties(businessId_, std::move(onData)));
    }
    // The party is looked up by id alone; the business id takes no part in this call.
    core::Subscription watchParty(const QString& partyId, Feed<std::optional<parties::Party>> onData) override {
        return held(parties_.watchPartyWithBalance(partyId, std::move(onData)));
    }
    core::Subscription watchCharges(Feed<QList<settings::AdditionalCharge>> onData) override {
        return held(charges_.watchAdditionalCharges(settings::AdditionalChargeFilter::purchase(), std::move(onData)));
    }
    core::Subscription watchPayModes(Feed<std::vector<settings::PayMode>> onData) override {
        return held(payModes_.watchPayModes(std::move(onData)));
    }
    // `purchaseBillNoProblem` lower-cases the typed number and then looks for an exact match, so
    // this list has to arrive in lower case or clashes would be missed.
    core::Subscription watchBillNumbers(Feed<QStringList> onData) override {
        return held(purchases_.watchPurchaseBillNumbers(businessId_, std::move(onData)));
    }
    core::Subscription watchSerialNumbers(Feed<QStringList> onData) override {
        // Flattens the rows to their first column, the only one selected. A null serial becomes an
        // empty string, and a result without rows still delivers an empty list, so the receiver
        // can drop numbers it held before. An empty callback is skipped because calling one would
        // throw.
        auto deliver = [onData = std::move(onData)](const database::engine::QueryResult& result) {
            QStringList numbers;
            for (const QVariantList& row : result.rows) numbers << row.value(0).toString();
            if (onData) onData(numbers);
        };
        // The opener captures by reference and moves `deliver` out, so it may run only once and
        // only before this method returns. Naming `product_serial` ties the watch to the table the
        // query reads; another table added to the query would have to be listed too.
        return held(database::startWatch(
            [&] {
                return client_.watchTables(
                    QStringLiteral("SELECT \"serial_no\" FROM \"product_serial\" WHERE \"business_id\" = ?"),
                    {businessId_}, {QStringLiteral("product_serial")}, std::move(deliver));
            },
            {}));
    }
    core::Subscription watchBatchStock(const QString& productId, Feed<QList<products::BatchStock>> onData) override {
        return held(stock_.watchBatchWiseStock(businessId_, productId, std::move(onData)));
    }
    core::Subscription watchUnits(const QString& unitId, Feed<QList<catalogue::Unit>> onData) override {
        return held(units_.getUnitConversionsOfProduct(unitId, std::move(onData)));
    }
    // Answers directly instead of through a feed, so the caller gets one reading and no later
    // updates.
    database::RepositoryResult<products::Product> currentStock(const QString& productId) override {
        return stock_.getCurrentStock(businessId_, productId);
    }
    database::RepositoryResult<books::LastPurchasePrices> lastPrices(const QString& productId) override {
        return books::getLastPurchasePrices(client_, businessId_, productId);
    }
    database::RepositoryResult<bool> serialSold(const QString& serialNo) override {
        return products_.checkProductSerialHistory(serialNo);
    }

private:
    database::engine::DatabaseClient& client_;
    QString businessId_;
    stock::StockRepository stock_;
    parties::PartyRepository parties_;
    settings::AdditionalChargeRepository charges_;
    settings::PayModeRepository payModes_;
    PurchaseRepository purchases_;
    catalogue::UnitRepository units_;
    products::ProductRepository products_;
};

}  // namespace

// The class is local to this source file, so other code reaches it through this function. The
// caller owns the result and must drop it before the client goes.
std::unique_ptr<PurchaseEntryFeeds> repositoryPurchaseEntryFeeds(database::engine::DatabaseClient& client,
                                                                 const QString& businessId) {
    return std::make_unique<RepositoryFeeds>(client, businessId);
}

}  // namespace purchases
