#pragma once
// Reads and writes of pay modes: the list with balances, one balance, the ledger of one pay
// mode, and the writes of a pay mode together with its opening-balance "transaction" row.
// Nothing here throws: each call answers its value or its failure (logged once).
#include "books/data/voucher_ledger.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "settings/data/pay_mode_models.h"
#include "uikit/texts/repository_texts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>
#include "settings/data/pay_mode_repository_texts.h"

namespace settings {

// One row, one column "balance"; the pay mode id is the one parameter (?1); no row for an
// unknown pay mode.
QString payModeBalanceSql();
// Every pay mode row by name with its balance in the last column, kBalanceColumn; no parameters.
QString payModeListSql();
inline const QString kBalanceColumn = QStringLiteral("balance");
// One row, "result" 1 or 0; the pay mode id three times (fund transfers from, to; direct).
QString payModeInUseSql();
// Parameters: ?1 the pay mode id, ?2 the start and ?3 the end in milliseconds (both inclusive).
QString payModeLedgerSql(bool byBusiness = false);

class PayModeRepository {
public:
    using PayModesCallback = std::function<void(const std::vector<PayMode>&)>;
    using LedgerCallback = std::function<void(const std::vector<PayModeLedgerEntry>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit PayModeRepository(database::engine::DatabaseClient& client);

    // Every pay mode by name, each with its balance; again after each change of the pay-mode
    // table (not after new vouchers). A failed read goes to onError.
    [[nodiscard]] database::engine::WatchSubscription watchPayModes(PayModesCallback onList,
                                                                    ErrorCallback onError = {}) const;
    // The same list once (without balances).
    database::RepositoryResult<std::vector<PayMode>> readPayModes() const;
    // The balance from all vouchers and the opening balance; 0 without a row.
    database::RepositoryResult<double> payModeBalance(const QString& payModeId) const;

    // One list of the ledger for the period (it does not follow later changes). Logged with
    // appLog. A row of the wrong shape or a read error goes to onError. With a business id, only
    // that business's vouchers and transfers.
    [[nodiscard]] database::engine::WatchSubscription watchPayModeLedger(const QString& payModeId, qint64 start,
                                                                         qint64 end, LedgerCallback onList,
                                                                         ErrorCallback onError = {},
                                                                         const QString& businessId = {}) const;

    database::RepositoryResult<> insertPayMode(const std::optional<books::VoucherTransaction>& openingTransaction,
                                               const PayMode& payMode);
    // In one batch: insert, then update, then delete of the opening transaction, then the pay mode.
    database::RepositoryResult<> updatePayMode(const std::optional<QString>& deleteTransactionId,
                                               const std::optional<books::VoucherTransaction>& insertTransaction,
                                               const std::optional<books::VoucherTransaction>& updateTransaction,
                                               const PayMode& payMode);
    // Refused while the pay mode is in use, and also when that cannot be told.
    database::RepositoryResult<> deletePayMode(const QString& payModeId, const QStringList& transactionIds);
    // Whether a "transaction" row names the pay mode, directly or through a fund transfer.
    database::RepositoryResult<bool> payModeInUse(const QString& payModeId) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace settings
