/*
 * Stores the owner's cash put into and taken out of the business, two mirrored tables served by
 * one set of templates. Rows of either table pass through the shared OwnerCashEntry, and entryOf
 * gives them back the type of their side. To save, the caller first builds the money row with
 * buildOwnerCashTransaction and then hands it to the store with the entry, so both go into one
 * batch. The two repositories at the end differ in their table, log name and failure texts.
 */
#include "cash/data/owner_cash.h"

#include "cash/data/cash_book_texts.h"
#include "cash/data/money_row_start.h"
#include "database/engine/query_filters.h"
#include "database/schema/model_fields.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/engine/watch_delivery.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "uikit/dates.h"

namespace cash {

using database::TransactionTable;
using database::engine::andWhenSet;
using database::engine::Batch;

namespace {

// The two generated row types are unrelated but take the same fields, so one template fills
// either. An empty id, businessId, createdBy or paymentModeId throws before the row reaches a
// write; a zero amount passes.
template <typename Row>
Row ownerCashRow(const OwnerCashEntry& e) {
    Row row({ROW_STAMP(e), ROW_COPIED(e, attachment, note, date, amount, paymentModeId)});
    database::requireNonEmptyFields(row.toString(), {{"id", &e.id},
                                                     {"businessId", &e.businessId},
                                                     {"createdBy", &e.stamp.createdBy},
                                                     {"paymentModeId", &e.paymentModeId}});
    return row;
}

template <typename Row>
OwnerCashEntry ownerCashFromRow(const Row& row) {
    return OwnerCashEntry{ROW_READ(row, id, date, amount, note, businessId), .stamp = database::stampOf(row),
                          ROW_READ(row, attachment, paymentModeId)};
}

// A base object does not convert to a derived one, so the shared part is assigned through a base
// reference. Anything Entry adds of its own would keep its default value.
template <typename Entry>
Entry entryOf(const OwnerCashEntry& e) {
    Entry entry;
    static_cast<OwnerCashEntry&>(entry) = e;
    return entry;
}

}  // namespace

// Throws for an empty required field, as does its cash-out twin.
database::OwnerCashInTableData ownerCashInToRow(const OwnerCashEntry& entry) {
    return ownerCashRow<database::OwnerCashInTableData>(entry);
}
database::OwnerCashOutTableData ownerCashOutToRow(const OwnerCashEntry& entry) {
    return ownerCashRow<database::OwnerCashOutTableData>(entry);
}
OwnerCashInEntry ownerCashInFromRow(const database::OwnerCashInTableData& row) {
    return entryOf<OwnerCashInEntry>(ownerCashFromRow(row));
}
OwnerCashOutEntry ownerCashOutFromRow(const database::OwnerCashOutTableData& row) {
    return entryOf<OwnerCashOutEntry>(ownerCashFromRow(row));
}

// The caller finds the stored money row and the type id; nothing is read here. The type id is used
// for a new row alone: a stored row keeps its type, unlike a fund transfer's row, whose kind can
// change with its pay modes.
books::VoucherTransaction buildOwnerCashTransaction(const std::optional<books::VoucherTransaction>& stored,
                                            const QString& typeId, const OwnerCashEntry& entry, bool isCashIn,
                                            const QString& businessId, const QString& userId) {
    const books::VoucherTransaction base =
        startMoneyRow(stored, {typeId, entry.id, businessId, userId, entry.stamp.createdAt});
    // Here the money row carries the pay mode itself, as an owner entry has just one. The time of
    // change is taken from the entry's stamp, so that must be set before the call.
    books::VoucherTransactionChanges changes{.transactionDate = entry.date,
                                             .note = entry.note,
                                             .paymentModeId = entry.paymentModeId,
                                             .totalAmount = entry.amount,
                                             .cash = entry.amount,
                                             .updatedBy = userId,
                                             .updatedAt = entry.stamp.updatedAt};
    // Just one side is set. Cash in of 500 gives totalAmount, cash and cashIn of 500, and cashOut
    // keeps what the base row had. A wrong `isCashIn` would therefore put the amount on the
    // opposite side.
    if (isCashIn)
        changes.cashIn = entry.amount;
    else
        changes.cashOut = entry.amount;
    return books::voucherTransactionCopyWith(base, changes);
}

namespace detail {

template <typename Entry, typename Table>
typename OwnerCashStore<Entry, Table>::Query OwnerCashStore<Entry, Table>::listQuery(const QString& businessId,
                                                                                     std::optional<qint64> from,
                                                                                     std::optional<qint64> to) {
    // A table name cannot be a bound value, so it is put into the text from the table's own
    // constant; the business id and the bounds are bound.
    QString sql = QStringLiteral("SELECT * FROM \"%1\" WHERE \"business_id\" = ?").arg(QLatin1String(Table::kTableName));
    QVariantList params{businessId};
    // A condition and its value are added together, which keeps the values in the order of the
    // question marks. With from = 1000 and no upper bound, the query asks for the business and
    // "date" >= ?, and the values are the business id and 1000.
    andWhenSet(sql, params, "\"date\" >= ?", from);
    andWhenSet(sql, params, "\"date\" <= ?", to);
    // Must come after the optional conditions, which belong to the WHERE clause. The list runs
    // oldest first, while fund transfers come newest first.
    sql += QStringLiteral(" ORDER BY \"date\" ASC");
    return {sql, params};
}

template <typename Entry, typename Table>
database::engine::WatchSubscription OwnerCashStore<Entry, Table>::watch(const QString& businessId,
                                                                        std::optional<qint64> from,
                                                                        std::optional<qint64> to, ListCallback onList,
                                                                        ErrorCallback onError) const {
    const Query query = listQuery(businessId, from, to);
    // The table object is captured by value because rows are mapped on later deliveries too, after
    // this call has returned. The query selects one table without an alias, so mapRow can take the
    // row as it is.
    auto deliver = database::deliverEachRow<std::vector<Entry>>(
        std::move(onList), onError, [table = Table()](const database::ResultRow& row) {
            return entryOf<Entry>(ownerCashFromRow(table.mapRow(row)));
        });
    // The lambda uses locals by reference and moves `deliver` away, so it has to run at once and a
    // single time.
    return database::startWatch(
        [&] {
            return client_.watchTables(query.sql, query.params, {QString::fromLatin1(Table::kTableName)},
                                       std::move(deliver), onError);
        },
        onError);
}

template <typename Entry, typename Table>
database::RepositoryResult<std::optional<Entry>> OwnerCashStore<Entry, Table>::read(const QString& id) const {
    return database::runRepositoryOperation(
        logger_, operation("read"), uikit::tr2(texts::readOwnerCashFailed), [&]() -> std::optional<Entry> {
            const auto result = client_.select(
                QStringLiteral("SELECT * FROM \"%1\" WHERE \"id\" = ? LIMIT 1").arg(QLatin1String(Table::kTableName)),
                {id});
            const auto rows = database::engine::toResultRows(result);
            // An unknown id is a successful read with nothing in it, so callers must check the
            // optional as well as the result.
            if (rows.empty()) return std::nullopt;
            return entryOf<Entry>(ownerCashFromRow(Table().mapRow(rows.front())));
        });
}

template <typename Entry, typename Table>
database::RepositoryResult<> OwnerCashStore<Entry, Table>::insert(
    const Entry& entry, const std::optional<books::VoucherTransaction>& money) {
    return database::runRepositoryOperation(logger_, operation("insert"), uikit::tr2(texts_.create), [&] {
        client_.batch([&](Batch& b) {
            // Unlike a new fund transfer, the entry itself goes in by insert-or-replace, so an
            // entry stored under the same id is overwritten.
            database::engine::batchInsertOrReplace(b, Table::definition(),
                                                   ownerCashRow<typename Table::Row>(entry).toColumns(false));
            if (money)
                database::engine::batchInsertOrReplace(b, TransactionTable::definition(),
                                                       books::toTransactionData(*money).toColumns(false));
        });
    });
}

template <typename Entry, typename Table>
database::RepositoryResult<> OwnerCashStore<Entry, Table>::update(
    const Entry& entry, const std::optional<books::VoucherTransaction>& money) {
    return database::runRepositoryOperation(logger_, operation("update"), uikit::tr2(texts_.update), [&] {
        // An absent `money` leaves a stored money row as it was, with its old amount and date, so
        // an edit of those figures needs the rebuilt row passed along.
        client_.batch([&](Batch& b) {
            // A money row missing since the first save (its type row came later) is written now.
            if (money)
                database::engine::batchInsertOrReplace(b, TransactionTable::definition(),
                                                       books::toTransactionData(*money).toColumns(false));
            database::engine::batchUpdate(b, Table::definition(),
                                          ownerCashRow<typename Table::Row>(entry).toColumns(true),
                                          QStringLiteral("id = ?"), {entry.id});
        });
    });
}

// Deletes exactly the money rows named by the caller, then the entry. Ids missing from the list
// stay behind as rows whose reference no longer leads to an entry.
template <typename Entry, typename Table>
database::RepositoryResult<> OwnerCashStore<Entry, Table>::remove(const QString& id, const QStringList& transactionIds) {
    return database::runRepositoryOperation(logger_, operation("delete"), uikit::tr2(texts_.remove), [&] {
        client_.batch([&](Batch& b) {
            for (const QString& transactionId : transactionIds)
                database::engine::batchDeleteById(b, TransactionTable::definition(), transactionId);
            database::engine::batchDeleteById(b, Table::definition(), id);
        });
    });
}

// The member templates are defined in this source file, so other files can link just to the
// instances made here. A store for another table needs its own line, and these lines must stay
// below the definitions.
template class OwnerCashStore<OwnerCashInEntry, database::OwnerCashInTable>;
template class OwnerCashStore<OwnerCashOutEntry, database::OwnerCashOutTable>;

}  // namespace detail

// The texts are matched by position: create, update, remove, then the name. Swapping two would
// still compile and show the wrong message on a failure.
OwnerCashInRepository::OwnerCashInRepository(database::engine::DatabaseClient& client)
    : store_(client, "OwnerCashInRepository",
             {texts::createOwnerCashInFailed, texts::updateOwnerCashInFailed, texts::deleteOwnerCashInFailed,
              "owner cash in"}) {}

// Built like the cash-in repository, with the texts in the same order.
OwnerCashOutRepository::OwnerCashOutRepository(database::engine::DatabaseClient& client)
    : store_(client, "OwnerCashOutRepository",
             {texts::createOwnerCashOutFailed, texts::updateOwnerCashOutFailed, texts::deleteOwnerCashOutFailed,
              "owner cash out"}) {}

}  // namespace cash
