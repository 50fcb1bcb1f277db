#pragma once
// What the sale entry page's tabs share: the general party, the sale charge templates, pay modes
// and the current business. The page is ready once pay modes, the general party and the business
// are all present. Products and customers are not held here: the tabs' pickers search them.
#include "accounts/data/business_repository.h"
#include "core/foundation/cubit.h"
#include "parties/data/party_repository.h"
#include "sales/data/sale_models.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "uikit/status_alert.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace sales {

// failure: a read the page needs failed; the alert says which, and the page stays without tabs.
enum class SaleEntryStatus { loading, initial, failure };

struct SaleEntryPageState {
    SaleEntryStatus status = SaleEntryStatus::loading;
    QString message;
    uikit::StatusAlert alert{};
    // The party a new sale starts with (phone "N/A"), with its balance.
    std::optional<parties::Party> generalParty;
    std::vector<SaleAdditionalCharge> chargeTemplates;
    std::vector<settings::PayMode> payModes;
    accounts::Business business{};
    // Status and the four members; the message is always empty and the alert the default.
    friend bool operator==(const SaleEntryPageState& a, const SaleEntryPageState& b) {
        return a.status == b.status && a.generalParty == b.generalParty && a.chargeTemplates == b.chargeTemplates &&
               a.payModes == b.payModes && a.business == b.business;
    }
};

class SaleEntryPageCubit : public core::Cubit<SaleEntryPageState> {
    Q_OBJECT
public:
    // Starts the watches in the order business, pay modes, general party, charges, then waits
    // for readiness. `now` gives the clock in ms for the new charge rows.
    SaleEntryPageCubit(QString businessId, QString userId, accounts::BusinessProfileStore& businessStore,
                       settings::PayModeRepository& payModes, parties::PartyRepository& parties,
                       settings::AdditionalChargeRepository& charges, std::function<qint64()> now,
                       QObject* parent = nullptr);
    ~SaleEntryPageCubit() override;

    // Ends every watch; later emissions are dropped.
    void close();
    // Leaves loading with the repository's failure text as an error alert (the cause is logged).
    void failPage(const QString& failureText, const QString& error);

    // Each (re)starts one watch; an emission equal to the one before is dropped.
    void watchPageBusiness();
    void watchPagePayModes();
    void watchPageGeneralParty();
    void watchPageCharges();

    // Appends a zero-amount sale charge for every template not yet among chargeTemplates;
    // templates that went away stay.
    void onPageAdditionalChargesChanged(const QList<settings::AdditionalCharge>& templates);

    // Listens to the page's own states until pay modes, the general party and the business are all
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
    std::function<qint64()> now_;
    core::Subscription businessWatch_;
    database::engine::WatchSubscription payModeWatch_;
    database::engine::WatchSubscription partyWatch_;
    database::engine::WatchSubscription chargeWatch_;
    core::Subscription readiness_;
    // The last emission of each watch, for the distinct filter.
    std::optional<accounts::Business> lastBusiness_;
    std::optional<std::vector<settings::PayMode>> lastPayModes_;
    std::optional<std::optional<parties::Party>> lastGeneralParty_;
    std::optional<QList<settings::AdditionalCharge>> lastCharges_;
    bool closed_ = false;
};

}  // namespace sales
