#pragma once
// A fund transfer: money moved from one pay mode of the shop to another. One row of "contra"
// (which moves the pay modes' balances) and one money row of "transaction" (which tells the cash
// book whether money left cash, came into cash, or moved between two other pay modes).
#include "database/schema/record_stamp.h"
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"
#include "settings/data/pay_mode_models.h"

#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/generated/rows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace cash {

struct FundTransfer {
    QString id{};
    qint64 date = 0;
    QString fromPaymentModeId{};
    QString toPaymentModeId{};
    double amount = 0.0;
    QString note{};
    QString businessId{};
    database::RecordStamp stamp{};
    // The stored image's name without folder or extension ("<name>.jpg"); none or empty for none.
    std::optional<QString> attachment{};
    // Filled only by the list's read.
    std::optional<settings::PayMode> fromPayMode{};
    std::optional<settings::PayMode> toPayMode{};

    // The pay modes are not compared.
    friend bool operator==(const FundTransfer& a, const FundTransfer& b) {
        return a.id == b.id && a.date == b.date && a.amount == b.amount && a.note == b.note &&
               a.fromPaymentModeId == b.fromPaymentModeId && a.toPaymentModeId == b.toPaymentModeId &&
               a.businessId == b.businessId && a.stamp == b.stamp && a.attachment == b.attachment;
    }
};

struct FundTransferChanges {
    std::optional<qint64> date{};
    std::optional<QString> fromPaymentModeId{};
    std::optional<QString> toPaymentModeId{};
    std::optional<double> amount{};
    std::optional<QString> note{};
    std::optional<QString> updatedBy{};
    std::optional<QString> attachment{};
    std::optional<qint64> updatedAt{};
};

// id, businessId, createdBy, createdAt and the two pay modes are kept.
FundTransfer fundTransferCopyWith(const FundTransfer& transfer, const FundTransferChanges& changes);
// Throws database::InvalidDataException ("Field is empty") for an empty id, createdBy,
// businessId, fromPaymentModeId or toPaymentModeId.
database::ContraTableData fundTransferToTableData(const FundTransfer& transfer);
FundTransfer fundTransferFromRow(const database::ContraTableData& row,
                                 const std::optional<database::PayModeTableData>& from = {},
                                 const std::optional<database::PayModeTableData>& to = {});

// The kind of a transfer's money row: out of cash, else into cash, else between two other modes.
books::TransactionType fundTransferKind(const settings::PayMode& from, const settings::PayMode& to);

// The money row of a transfer: its stored one changed, or a new one. A missing type row of the
// kind refuses (nothing is to be written then).
database::RepositoryResult<books::VoucherTransaction> buildFundTransferTransaction(
    const books::TransactionRepository& transactions, const FundTransfer& transfer, const settings::PayMode& from,
    const settings::PayMode& to, const QString& businessId, const QString& userId);

class FundTransferRepository {
public:
    using ListCallback = std::function<void(const std::vector<FundTransfer>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit FundTransferRepository(database::engine::DatabaseClient& client);

    // One batch: the contra row, then the money row (insert-or-replace).
    database::RepositoryResult<> insertFundTransfer(const FundTransfer& transfer,
                                                    const std::optional<books::VoucherTransaction>& transaction);
    // One batch: the contra row by id; the money row is written whether or not it is stored yet.
    database::RepositoryResult<> updateFundTransfer(const FundTransfer& transfer,
                                                    const std::optional<books::VoucherTransaction>& transaction);
    // One batch: the money rows by id, then the contra row.
    database::RepositoryResult<> deleteFundTransfer(const QString& id, const QStringList& transactionIds);

    // The business's transfers dated from..to (inclusive), newest first, each with both pay
    // modes; a transfer whose pay mode row is missing is left out. Again after each change of
    // "contra" or "mst_tbl_payment_mode".
    [[nodiscard]] database::engine::WatchSubscription watchFundTransfers(const QString& businessId, qint64 from,
                                                                         qint64 to, ListCallback onList,
                                                                         ErrorCallback onError = {}) const;

    // The user name of the creator's membership of the business; nothing without that row.
    database::RepositoryResult<std::optional<QString>> readCreatorName(const QString& businessId,
                                                                       const QString& userId) const;

    struct Query {
        QString sql;
        QVariantList params;
    };
    static Query selectFundTransfersJoined(const QString& businessId, qint64 from, qint64 to);

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace cash
