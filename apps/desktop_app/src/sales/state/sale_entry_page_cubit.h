#pragma once
// The sale entry page's shared lists: products with stock, customers, the sale charge templates,
// pay modes and the current business. The page is ready once pay modes, customers and the
// business are all present.
#include "accounts/data/business_repository.h"
#include "core/foundation/cubit.h"
#include "parties/data/party_repository.h"
#include "sales/data/sale_models.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"
#include "uikit/status_alert.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace sales {

enum class SaleEntryStatus { loading, initial };

struct SaleEntryPageState {
    SaleEntryStatus status = SaleEntryStatus::loading;
    QString message;
    uikit::StatusAlert alert{};
    QList<stock::ProductStockItem> products;
    QList<parties::Party> customers;
    std::vector<SaleAdditionalCharge> chargeTemplates;
    std::vector<settings::PayMode> payModes;
    accounts::Business business{};
    // Status and the five lists; the message is always empty and the alert the default.
    friend bool operator==(const SaleEntryPageState& a, const SaleEntryPageState& b) {
        return a.status == b.status && a.products == b.products && a.customers == b.customers &&
               a.chargeTemplates == b.chargeTemplates && a.payModes == b.payModes && a.business == b.business;
    }
};

class SaleEntryPageCubit : public core::Cubit<SaleEntryPageState> {
    Q_OBJECT
public:
    // Starts the watches in the order business, pay modes, customers, charges, products, then
    // waits for readiness. `now` gives the clock in ms for the new charge rows.
    SaleEntryPageCubit(QString businessId, QString userId, accounts::BusinessProfileStore& businessStore,
                       settings::PayModeRepository& payModes, parties::PartyRepository& parties,
                       settings::AdditionalChargeRepository& charges, stock::StockRepository& stock,
                       std::function<qint64()> now, QObject* parent = nullptr);
    ~SaleEntryPageCubit() override;

    // Ends every watch; later emissions are dropped.
    void close();

    // Each (re)starts one watch; an emission equal to the one before is dropped.
    void watchPageBusiness();
    void watchPagePayModes();
    void watchPageParties();
    void watchPageCharges();
    void watchPageProducts();

    // Appends a zero-amount sale charge for every template not yet among chargeTemplates;
    // templates that went away stay.
    void onPageAdditionalChargesChanged(const QList<settings::AdditionalCharge>& templates);

    // Listens to the page's own states until pay modes, customers and the business are all
    // present, then marks the page ready once.
    void awaitPageReady();

private:
    void update(const std::function<void(SaleEntryPageState&)>& change);

    QString businessId_;
    QString userId_;
    accounts::BusinessProfileStore& businessStore_;
    settings::PayModeRepository& payModeRepository_;
    parties::PartyRepository& partyRepository_;
    settings::AdditionalChargeRepository& chargeRepository_;
    stock::StockRepository& stockRepository_;
    std::function<qint64()> now_;
    core::Subscription businessWatch_;
    database::engine::WatchSubscription payModeWatch_;
    database::engine::WatchSubscription partyWatch_;
    database::engine::WatchSubscription chargeWatch_;
    database::engine::WatchSubscription productWatch_;
    core::Subscription readiness_;
    // The last emission of each watch, for the distinct filter.
    std::optional<accounts::Business> lastBusiness_;
    std::optional<std::vector<settings::PayMode>> lastPayModes_;
    std::optional<QList<parties::Party>> lastParties_;
    std::optional<QList<settings::AdditionalCharge>> lastCharges_;
    std::optional<QList<stock::ProductStockItem>> lastProducts_;
    bool closed_ = false;
};

}  // namespace sales
