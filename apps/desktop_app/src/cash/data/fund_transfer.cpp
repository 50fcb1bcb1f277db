/*
 * Turns transfers between two pay modes into database rows and back, and writes a transfer's
 * contra row together with its money row. A save takes two calls: buildFundTransferTransaction
 * finds the stored money row and the type for the kind and returns the row to write, then
 * insertFundTransfer or updateFundTransfer puts both rows in one batch. The transfer's id ties the
 * two together, as it is the money row's reference. Reading runs through one joined query that
 * selects the pay mode table under two aliases, and the watch must decode its rows with those same
 * aliases before fundTransferFromRow builds the transfers.
 */
#include "cash/data/fund_transfer.h"

#include "cash/data/cash_book_texts.h"
#include "cash/data/money_row_start.h"
#include "database/schema/model_fields.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/engine/watch_delivery.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"

namespace cash {

using database::ContraTable;
using database::ContraTableData;
using database::PayModeTable;
using database::TransactionTable;
using database::engine::Batch;

namespace {

// What a copy may replace: the like-named optionals of FundTransferChanges.
constexpr auto kFundTransferChanges = std::tuple{
    MODEL_COPIED(FundTransfer, date, fromPaymentModeId, toPaymentModeId, amount, note),
    MODEL_STAMP_COPIED(FundTransfer, updatedBy),
    MODEL_COPIED(FundTransfer, attachment),
    MODEL_STAMP_COPIED(FundTransfer, updatedAt),
};

}  // namespace

// A changed fromPaymentModeId or toPaymentModeId does not refresh fromPayMode or toPayMode, so
// after such a copy the ids are right and the loaded modes may still be the former ones. The stamp
// is not advanced by itself either: the caller passes updatedBy and updatedAt along with the edit.
// To drop a picture, pass an empty attachment, since an absent one cannot be told from "not
// changed".
FundTransfer fundTransferCopyWith(const FundTransfer& t, const FundTransferChanges& c) {
    return database::fields::copyWith(t, c, kFundTransferChanges);
}

ContraTableData fundTransferToTableData(const FundTransfer& t) {
    ContraTableData row(
        {ROW_STAMP(t), ROW_COPIED(t, attachment, note, date, fromPaymentModeId, toPaymentModeId, amount)});
    // Checked after the row is built because its text goes into the check along with the fields.
    // The repository calls this while filling a batch, before the money row is added, so an empty
    // id stops the save at the contra row. The amount, date and note are not checked here.
    database::requireNonEmptyFields(row.toString(), {{"id", &t.id},
                                                     {"createdBy", &t.stamp.createdBy},
                                                     {"businessId", &t.businessId},
                                                     {"fromPaymentModeId", &t.fromPaymentModeId},
                                                     {"toPaymentModeId", &t.toPaymentModeId}});
    return row;
}

// A null note becomes an empty string, while a null attachment stays absent. Without `from` and
// `to` the two modes stay unset, and the ids alone tell which they are.
FundTransfer fundTransferFromRow(const ContraTableData& row, const std::optional<database::PayModeTableData>& from,
                                 const std::optional<database::PayModeTableData>& to) {
    // Designated initializers must follow the declaration order of FundTransfer, which is why the
    // row reads are split around note and stamp. A new field has to go in at its declared place.
    FundTransfer t{ROW_READ(row, id, date, fromPaymentModeId, toPaymentModeId, amount),
                   .note = row.note().value_or(QString()), ROW_READ(row, businessId), .stamp = database::stampOf(row),
                   ROW_READ(row, attachment)};
    if (from) t.fromPayMode = settings::payModeFromRow(*from);
    if (to) t.toPayMode = settings::payModeFromRow(*to);
    return t;
}

// The source is tested first, so a transfer with cash on both sides counts as cash out. For
// example, "cash" to "bank" gives fundCashOut, "bank" to "cash" gives fundCashIn, and "bank" to
// "mobile_banking" gives fundTransfer. The comparison is case-sensitive.
books::TransactionType fundTransferKind(const settings::PayMode& from, const settings::PayMode& to) {
    const QString cash = QStringLiteral("cash");
    if (from.contentKey == cash) return books::TransactionType::fundCashOut;
    if (to.contentKey == cash) return books::TransactionType::fundCashIn;
    return books::TransactionType::fundTransfer;
}

// Reads but writes nothing; the result is meant for insertFundTransfer or updateFundTransfer. Both
// lookups can fail, and their failure is handed on before a row is started. If several money rows
// carry this reference, the first is changed and the others are left alone.
database::RepositoryResult<books::VoucherTransaction> buildFundTransferTransaction(
    const books::TransactionRepository& transactions, const FundTransfer& transfer, const settings::PayMode& from,
    const settings::PayMode& to, const QString& businessId, const QString& userId) {
    const auto stored = transactions.readTransactionsByReference(transfer.id);
    if (!stored) return stored.failure();
    const auto type = transactions.requireTransactionType(fundTransferKind(from, to));
    if (!type) return type.failure();
    const bool isNew = stored.value().empty();
    // The type id is left empty here because the copy below sets it for new and stored rows alike.
    // A stored row keeps its id, creator and creation time, so the later insert-or-replace hits
    // the same row; the business and user given here count for a new row.
    books::VoucherTransaction base =
        startMoneyRow(isNew ? std::nullopt : std::optional(stored.value().front()),
                      {QString(), transfer.id, businessId, userId, transfer.stamp.createdAt});
    if (isNew) {
        base.note = QString();
        base.totalAmount = 0.0;
    }
    // The type is set on an edit too, since changing a pay mode can change the kind: a transfer
    // edited from cash-to-bank into bank-to-bank moves from fundCashOut to fundTransfer. For an
    // amount of 500, totalAmount and cash both become 500, while cashIn, cashOut and the row's pay
    // mode are not set here. updatedAt comes from the transfer's stamp, so the caller must have
    // advanced it already.
    return books::voucherTransactionCopyWith(base, {.transactionTypeId = type.value().id,
                                                    .transactionDate = transfer.date,
                                                    .note = transfer.note,
                                                    .totalAmount = transfer.amount,
                                                    .cash = transfer.amount,
                                                    .updatedBy = userId,
                                                    .updatedAt = transfer.stamp.updatedAt});
}

// The client is held by reference and must outlive the repository.
FundTransferRepository::FundTransferRepository(database::engine::DatabaseClient& client)
    : client_(client), logger_(core::Logger::get(QStringLiteral("FundTransferRepository"))) {}

database::RepositoryResult<> FundTransferRepository::insertFundTransfer(
    const FundTransfer& transfer, const std::optional<books::VoucherTransaction>& transaction) {
    return database::runRepositoryOperation(logger_, QStringLiteral("insertFundTransfer"),
                                            uikit::tr2(texts::createFundTransferFailed), [&] {
                                                // The contra row goes in by plain insert, so this
                                                // path is for a new transfer and not for overwriting
                                                // a stored one. Without a `transaction` the transfer
                                                // is stored alone.
                                                client_.batch([&](Batch& b) {
                                                    database::engine::batchInsert(
                                                        b, ContraTable::definition(),
                                                        fundTransferToTableData(transfer).toColumns(false));
                                                    if (transaction)
                                                        database::engine::batchInsertOrReplace(
                                                            b, TransactionTable::definition(),
                                                            books::toTransactionData(*transaction).toColumns(false));
                                                });
                                            });
}

database::RepositoryResult<> FundTransferRepository::updateFundTransfer(
    const FundTransfer& transfer, const std::optional<books::VoucherTransaction>& transaction) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("updateFundTransfer"), uikit::tr2(texts::updateFundTransferFailed), [&] {
            client_.batch([&](Batch& b) {
                // Matches by id, so the transfer must already be stored: an unknown id changes no
                // contra row.
                database::engine::batchUpdate(b, ContraTable::definition(),
                                              fundTransferToTableData(transfer).toColumns(false),
                                              QStringLiteral("id = ?"), {transfer.id});
                // A money row missing since the first save (its type row came later) is written now.
                if (transaction)
                    database::engine::batchInsertOrReplace(b, TransactionTable::definition(),
                                                           books::toTransactionData(*transaction).toColumns(false));
            });
        });
}

// The money rows are not looked up here. The caller collects the ids of the rows that refer to
// this transfer and passes them in; with an empty list just the contra row goes, and its money
// rows stay in the cash book.
database::RepositoryResult<> FundTransferRepository::deleteFundTransfer(const QString& id,
                                                                        const QStringList& transactionIds) {
    return database::runRepositoryOperation(logger_, QStringLiteral("deleteFundTransfer"),
                                            uikit::tr2(texts::deleteFundTransferFailed), [&] {
                                                client_.batch([&](Batch& b) {
                                                    for (const QString& transactionId : transactionIds)
                                                        database::engine::batchDeleteById(
                                                            b, TransactionTable::definition(), transactionId);
                                                    database::engine::batchDeleteById(b, ContraTable::definition(),
                                                                                      id);
                                                });
                                            });
}

database::RepositoryResult<std::optional<QString>> FundTransferRepository::readCreatorName(
    const QString& businessId, const QString& userId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("readCreatorName"), uikit::tr2(texts::readFundTransfersFailed),
        [&]() -> std::optional<QString> {
            // The user id is bound first and the business id second, the reverse of the parameter
            // order, because the values follow the question marks in the SQL.
            const auto row = client_.getFirstOrNull(
                QStringLiteral("SELECT \"user_name\" FROM \"user_business\" WHERE \"user_id\" = ? AND "
                               "\"business_id\" = ? LIMIT 1"),
                {userId, businessId});
            // Three outcomes stay apart: a failed read is a failure, a missing membership is
            // nothing, and a membership with a null name is an empty string.
            if (!row) return std::nullopt;
            return row->at(0).isNull() ? QString() : row->at(0).toString();
        });
}

FundTransferRepository::Query FundTransferRepository::selectFundTransfersJoined(const QString& businessId, qint64 from,
                                                                         qint64 to) {
    // The same pay mode table is joined twice, so each side needs its own alias to keep the two
    // sets of columns apart. "from" and "to" are SQL keywords and work as aliases just because
    // they are quoted.
    const ContraTable contra;
    const PayModeTable payModes;
    const auto fromModes = payModes.createAlias(QStringLiteral("from"));
    const auto toModes = payModes.createAlias(QStringLiteral("to"));
    const QString sql =
        QStringLiteral(
            "SELECT %1, %2, %3 FROM \"contra\" "
            "INNER JOIN \"mst_tbl_payment_mode\" AS \"from\" ON \"from\".\"id\" = \"contra\".\"from_payment_mode_id\" "
            "INNER JOIN \"mst_tbl_payment_mode\" AS \"to\" ON \"to\".\"id\" = \"contra\".\"to_payment_mode_id\" "
            "WHERE \"contra\".\"business_id\" = ? AND \"contra\".\"date\" >= ? AND \"contra\".\"date\" <= ? "
            "ORDER BY \"contra\".\"date\" DESC")
            .arg(contra.selectColumns(), fromModes.selectColumns(), toModes.selectColumns());
    return {sql, {businessId, from, to}};
}

database::engine::WatchSubscription FundTransferRepository::watchFundTransfers(const QString& businessId, qint64 from,
                                                                               qint64 to, ListCallback onList,
                                                                               ErrorCallback onError) const {
    const Query query = selectFundTransfersJoined(businessId, from, to);
    // onError is copied here, not moved, because the watch itself and startWatch below still need
    // it.
    auto deliver = database::deliverMapped<std::vector<FundTransfer>>(
        std::move(onList), onError, [](const database::engine::QueryResult& result) {
            std::vector<FundTransfer> transfers;
            // These aliases must be spelled as in selectFundTransfersJoined, as the columns of
            // each side are found by them. They are made anew because the callback runs after this
            // method's locals are gone.
            const ContraTable contra;
            const PayModeTable payModes;
            const auto fromModes = payModes.createAlias(QStringLiteral("from"));
            const auto toModes = payModes.createAlias(QStringLiteral("to"));
            for (const database::ResultRow& row : database::engine::toResultRows(result))
                transfers.push_back(
                    fundTransferFromRow(contra.readTable(row), fromModes.readTable(row), toModes.readTable(row)));
            return transfers;
        });
    // The starting lambda holds locals by reference and moves `deliver` out, so it can run once
    // and only before this method returns.
    return database::startWatch(
        [&] {
            // Both aliases read the one pay mode table, so it is named once, by its real name.
            return client_.watchTables(query.sql, query.params,
                                       {QStringLiteral("contra"), QStringLiteral("mst_tbl_payment_mode")},
                                       std::move(deliver), onError);
        },
        onError);
}

}  // namespace cash
