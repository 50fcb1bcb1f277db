/*
 * Connects the purchase order editor to the repositories and to the SMS sender. The factory builds
 * one feeds object for a business over the given database client; its watch methods pass the
 * callback on to a repository and return the watch wrapped as a subscription. The SMS class builds
 * the message for an order and hands it to its sender, and takes balance updates from its voucher
 * SMS base.
 */
#include "purchase_orders/state/purchase_order_services.h"

#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/foundation/future_steps.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"
#include "products/data/product_repository.h"
#include "purchase_orders/state/purchase_order_sms.h"
#include "vouchers/data/voucher_watch_feed.h"

namespace purchase_orders {

namespace {

constexpr int kProductLimit = 500;

using vouchers::held;

// Keeps the business id and its own repositories together, so the editor passes neither an id nor
// a database client with its searches.
class RepositoryFeeds final : public PurchaseOrderEditorFeeds {
public:
    RepositoryFeeds(database::engine::DatabaseClient& client, QString businessId)
        : businessId_(std::move(businessId)),
          parties_(client),
          brands_(client),
          units_(client),
          products_(client),
          variants_(client) {}

    core::Subscription searchSuppliers(const QString& text, Feed<QList<parties::Party>> onData) override {
        return held(parties_.watchPartySearch(businessId_, text, database::engine::PickerRanking::dropdown,
                                              std::move(onData)));
    }
    core::Subscription watchBrands(Feed<QList<catalogue::ProductBrand>> onData) override {
        return held(brands_.watchProductBrands(businessId_, std::move(onData)));
    }
    core::Subscription watchUnits(Feed<QList<catalogue::Unit>> onData) override {
        return held(units_.watchUnits(businessId_, std::move(onData)));
    }
    core::Subscription watchProducts(const QString& text, Feed<QList<products::Product>> onData) override {
        return held(products_.watchProductSearch(businessId_, text, kProductLimit, 0, std::move(onData)));
    }
    // Goes by the product id alone; the business id is not part of this query.
    core::Subscription watchVariants(const QString& productId, Feed<QList<products::ProductVariant>> onData) override {
        return held(variants_.watchProductVariants(productId, std::move(onData)));
    }
    // A single read with its result returned directly, not a feed that keeps calling back.
    database::RepositoryResult<parties::Party> readSupplier(const QString& partyId) override {
        return parties_.getPartyWithBalance(partyId);
    }

private:
    QString businessId_;
    parties::PartyRepository parties_;
    catalogue::ProductBrandRepository brands_;
    catalogue::UnitRepository units_;
    products::ProductRepository products_;
    products::ProductVariantRepository variants_;
};

}  // namespace

// The caller owns the result and sees just the interface, as the class is local to this file.
std::unique_ptr<PurchaseOrderEditorFeeds> repositoryPurchaseOrderEditorFeeds(database::engine::DatabaseClient& client,
                                                                             const QString& businessId) {
    return std::make_unique<RepositoryFeeds>(client, businessId);
}

ApiPurchaseOrderSms::ApiPurchaseOrderSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender,
                                         QString businessId, QString userId, QObject* parent)
    : QObject(parent), VoucherSmsClient(balances, sender, std::move(businessId), std::move(userId)) {}

// The returned future comes straight from the sender, so its result is the sender's own.
QFuture<bool> ApiPurchaseOrderSms::sendPurchaseOrderSms(const PurchaseOrder& order, const parties::Party& supplier) {
    return sender_.sendVoucherSms(purchaseOrderSms(businessId_, userId_, supplier, order));
}

// Uses the business id passed in, not the one given to the constructor.
core::Subscription ApiPurchaseOrderSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    return remainingSms(businessId, std::move(onBalance));
}

}  // namespace purchase_orders
