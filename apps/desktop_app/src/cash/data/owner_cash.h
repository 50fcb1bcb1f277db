#pragma once
// The owner's own money put into the business (owner cash in, "transaction_cash_in") or taken
// out of it (owner cash out, "transaction_cash_out"); each record has one money row of kind
// "cash_in" or "cash_out", written in the same batch.
#include "database/schema/record_stamp.h"
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"

#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/generated/rows.h"
#include "uikit/l10n.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace cash {

struct OwnerCashEntry {
    QString id{};
    qint64 date = 0;
    double amount = 0.0;
    std::optional<QString> note{};
    QString businessId{};
    database::RecordStamp stamp{};
    // The stored image's name without folder or extension ("<name>.jpg"); none or empty for none.
    std::optional<QString> attachment{};
    QString paymentModeId{};
    friend bool operator==(const OwnerCashEntry&, const OwnerCashEntry&) = default;
};
// The kind of a record is its type.
struct OwnerCashInEntry : OwnerCashEntry {
    friend bool operator==(const OwnerCashInEntry&, const OwnerCashInEntry&) = default;
};
struct OwnerCashOutEntry : OwnerCashEntry {
    friend bool operator==(const OwnerCashOutEntry&, const OwnerCashOutEntry&) = default;
};
// A record of either kind, as the lists and the details page pass it on.
using OwnerCashRecord = std::variant<OwnerCashInEntry, OwnerCashOutEntry>;

inline OwnerCashInEntry asOwnerCashIn(const OwnerCashEntry& e) { return OwnerCashInEntry{e}; }
inline OwnerCashOutEntry asOwnerCashOut(const OwnerCashEntry& e) { return OwnerCashOutEntry{e}; }
inline bool isOwnerCashIn(const OwnerCashRecord& r) { return std::holds_alternative<OwnerCashInEntry>(r); }
inline const OwnerCashEntry& ownerCashFields(const OwnerCashRecord& r) {
    return std::visit([](const auto& e) -> const OwnerCashEntry& { return e; }, r);
}
inline OwnerCashRecord ownerCashRecord(const OwnerCashEntry& e, bool isCashIn) {
    if (isCashIn) return asOwnerCashIn(e);
    return asOwnerCashOut(e);
}

// Throws database::InvalidDataException ("Field is empty") for an empty id, businessId,
// createdBy or paymentModeId.
database::OwnerCashInTableData ownerCashInToRow(const OwnerCashEntry& entry);
database::OwnerCashOutTableData ownerCashOutToRow(const OwnerCashEntry& entry);
OwnerCashInEntry ownerCashInFromRow(const database::OwnerCashInTableData& row);
OwnerCashOutEntry ownerCashOutFromRow(const database::OwnerCashOutTableData& row);

// The money row of a record: `stored` (its money row read back) changed, or, when there is none,
// a new row of the type `typeId`. cashIn or cashOut carries the amount by kind.
books::VoucherTransaction buildOwnerCashTransaction(const std::optional<books::VoucherTransaction>& stored,
                                            const QString& typeId, const OwnerCashEntry& entry, bool isCashIn,
                                            const QString& businessId, const QString& userId);

namespace detail {

// The shared body of the two repositories, over one of the two tables.
struct OwnerCashTexts {
    uikit::Tx create, update, remove;
    const char* kind;  // "owner cash in" / "owner cash out", for the log
};

template <typename Entry, typename Table>
class OwnerCashStore {
public:
    using ListCallback = std::function<void(const std::vector<Entry>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    OwnerCashStore(database::engine::DatabaseClient& client, const char* loggerName, OwnerCashTexts texts)
        : client_(client), logger_(core::Logger::get(QString::fromLatin1(loggerName))), texts_(texts) {}

    [[nodiscard]] database::engine::WatchSubscription watch(const QString& businessId, std::optional<qint64> from,
                                                            std::optional<qint64> to, ListCallback onList,
                                                            ErrorCallback onError) const;
    database::RepositoryResult<std::optional<Entry>> read(const QString& id) const;
    database::RepositoryResult<> insert(const Entry& entry, const std::optional<books::VoucherTransaction>& money);
    database::RepositoryResult<> update(const Entry& entry, const std::optional<books::VoucherTransaction>& money);
    database::RepositoryResult<> remove(const QString& id, const QStringList& transactionIds);

    struct Query {
        QString sql;
        QVariantList params;
    };
    static Query listQuery(const QString& businessId, std::optional<qint64> from, std::optional<qint64> to);

private:
    QString operation(const char* verb) const { return QStringLiteral("%1 %2").arg(QLatin1String(verb), QLatin1String(texts_.kind)); }
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
    OwnerCashTexts texts_;
};

extern template class OwnerCashStore<OwnerCashInEntry, database::OwnerCashInTable>;
extern template class OwnerCashStore<OwnerCashOutEntry, database::OwnerCashOutTable>;

}  // namespace detail

class OwnerCashInRepository {
public:
    using Store = detail::OwnerCashStore<OwnerCashInEntry, database::OwnerCashInTable>;
    explicit OwnerCashInRepository(database::engine::DatabaseClient& client);

    // The business's records dated from..to (each inclusive, each optional), oldest first.
    [[nodiscard]] database::engine::WatchSubscription watchOwnerCashIn(
        const QString& businessId, std::optional<qint64> from, std::optional<qint64> to, Store::ListCallback onList,
        Store::ErrorCallback onError = {}) const {
        return store_.watch(businessId, from, to, std::move(onList), std::move(onError));
    }
    database::RepositoryResult<std::optional<OwnerCashInEntry>> readOwnerCashIn(const QString& id) const {
        return store_.read(id);
    }
    // One batch each; the money row is insert-or-replace on insert and on update.
    database::RepositoryResult<> insertOwnerCashIn(const OwnerCashInEntry& entry,
                                                   const std::optional<books::VoucherTransaction>& money) {
        return store_.insert(entry, money);
    }
    database::RepositoryResult<> updateOwnerCashIn(const OwnerCashInEntry& entry,
                                                   const std::optional<books::VoucherTransaction>& money) {
        return store_.update(entry, money);
    }
    database::RepositoryResult<> deleteOwnerCashIn(const QString& id, const QStringList& transactionIds) {
        return store_.remove(id, transactionIds);
    }

private:
    Store store_;
};

class OwnerCashOutRepository {
public:
    using Store = detail::OwnerCashStore<OwnerCashOutEntry, database::OwnerCashOutTable>;
    explicit OwnerCashOutRepository(database::engine::DatabaseClient& client);

    [[nodiscard]] database::engine::WatchSubscription watchOwnerCashOut(
        const QString& businessId, std::optional<qint64> from, std::optional<qint64> to, Store::ListCallback onList,
        Store::ErrorCallback onError = {}) const {
        return store_.watch(businessId, from, to, std::move(onList), std::move(onError));
    }
    database::RepositoryResult<std::optional<OwnerCashOutEntry>> readOwnerCashOut(const QString& id) const {
        return store_.read(id);
    }
    database::RepositoryResult<> insertOwnerCashOut(const OwnerCashOutEntry& entry,
                                                    const std::optional<books::VoucherTransaction>& money) {
        return store_.insert(entry, money);
    }
    database::RepositoryResult<> updateOwnerCashOut(const OwnerCashOutEntry& entry,
                                                    const std::optional<books::VoucherTransaction>& money) {
        return store_.update(entry, money);
    }
    database::RepositoryResult<> deleteOwnerCashOut(const QString& id, const QStringList& transactionIds) {
        return store_.remove(id, transactionIds);
    }

private:
    Store store_;
};

}  // namespace cash
