#pragma once
// The master additional charges of "mst_tbl_additional_charges": a filtered watch for the voucher
// screens, and the writes of the charge screens. Charges are synced rows; nothing here calls the API.
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "settings/data/additional_charge.h"
#include "uikit/texts/repository_texts.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include "settings/data/additional_charge_repository_texts.h"

namespace settings {

// Each filter that is given selects the rows whose flag equals it (false selects 0).
struct AdditionalChargeFilter {
    std::optional<bool> isEnabled{};
    std::optional<bool> isPurchaseEnabled{};
    std::optional<bool> isPurchaseReturnEnabled{};
    std::optional<bool> isSaleEnabled{};
    std::optional<bool> isSaleReturnEnabled{};

    // The filters of the voucher screens.
    static AdditionalChargeFilter sale() { return {.isEnabled = true, .isSaleEnabled = true}; }
    static AdditionalChargeFilter saleReturn() { return {.isEnabled = true, .isSaleReturnEnabled = true}; }
    static AdditionalChargeFilter purchase() { return {.isEnabled = true, .isPurchaseEnabled = true}; }
    static AdditionalChargeFilter purchaseReturn() { return {.isEnabled = true, .isPurchaseReturnEnabled = true}; }
};

class AdditionalChargeRepository {
public:
    using ListCallback = std::function<void(const QList<AdditionalCharge>&)>;
    using ErrorCallback = std::function<void(const QString&)>;

    explicit AdditionalChargeRepository(database::engine::DatabaseClient& database);

    // The matching charges by name (binary order), global and business rows alike; again after
    // every change of the table.
    [[nodiscard]] database::engine::WatchSubscription watchAdditionalCharges(const AdditionalChargeFilter& filter,
                                                                             ListCallback onList,
                                                                             ErrorCallback onError = {});
    // The same list read once.
    database::RepositoryResult<QList<AdditionalCharge>> readAdditionalCharges(
        const AdditionalChargeFilter& filter = {});

    // Insert-or-ignore: a row with the same id stays as it is and the call still succeeds.
    database::RepositoryResult<> insertAdditionalCharge(const AdditionalCharge& charge);
    // Writes every column whose value is set (an absent key or update stamp leaves its column).
    database::RepositoryResult<> updateAdditionalCharge(const AdditionalCharge& charge);
    // Refused with kAdditionalChargeInUse while a sale, sale return, purchase or purchase return
    // charge line names the charge; a usage check that cannot run refuses too.
    database::RepositoryResult<> deleteAdditionalCharge(const QString& id);

private:
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
};

}  // namespace settings
