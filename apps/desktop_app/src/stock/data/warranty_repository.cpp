/*
 * Reads and writes the warranty cases of a business. Both watches run the same joined select with
 * a different WHERE, map the rows through detailsOf and hand the result to the caller's callback.
 * Claim, receive and deliver each fill a few fields and go through updateStep, which adds the
 * stamp and writes them; insert and delete go through runRepositoryOperation. No case is kept
 * here, so callers see the effect of a write through the watches.
 */
#include "stock/data/warranty_repository.h"

#include "core/foundation/errors.h"
#include "database/engine/watch_delivery.h"
#include "database/engine/app_database.h"
#include "database/engine/checked_insert.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "stock/data/warranty_texts.h"
#include "uikit/dates.h"

#include <QSet>

namespace stock {

using database::RepositoryResult;
using database::ResultRow;
using database::WarrantyDetailsTableCompanion;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

const QString kByCase = QStringLiteral("\"id\" = ?");

// These are the tables of the joined select, with "parties" named once though it is joined twice.
// A table added to the join belongs here too, or a change in it would not refresh the watches.
QSet<QString> readTables() {
    return {QStringLiteral("product_warranty_details"), QStringLiteral("product_warranties"),
            QStringLiteral("parties"), QStringLiteral("products"), QStringLiteral("sales")};
}

// One case per id: a second sale under the same invoice number must not list the case twice.
std::vector<WarrantyDetail> detailsOf(const QueryResult& result) {
    std::vector<WarrantyDetail> details;
    QSet<QString> seen;
    for (const ResultRow& row : database::engine::toResultRows(result)) {
        WarrantyDetail d = warrantyDetailFromRow(row);
        // The first row of an id wins, so with two sales under one invoice number the case shows
        // the customer of whichever the database gives first.
        if (seen.contains(d.id)) continue;
        // Has to come before the move below, after which d.id can't be relied on.
        seen.insert(d.id);
        details.push_back(std::move(d));
    }
    return details;
}

}  // namespace

WarrantyRepository::WarrantyRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("WarrantyRepository"))) {}

QString WarrantyRepository::selectWarrantyDetailsJoined() {
    // "parties" is joined twice, so the supplier needs an alias of its own; warrantyDetailFromRow
    // reads it back under the same "s".
    const database::PartyTable supplier = database::PartyTable().createAlias(QStringLiteral("s"));
    // The joins are all inner, so a case with a NULL sale_voucher_no matches no sale and is left
    // out. The sale is matched on the business as well, since the invoice number alone could also
    // pick up another business's sale.
    return QStringLiteral(
               "SELECT %1, %2, %3, %4, %5 FROM \"product_warranty_details\" "
               "INNER JOIN \"product_warranties\" ON \"product_warranties\".\"id\" = "
               "\"product_warranty_details\".\"warranty_voucher_no\" "
               "INNER JOIN \"parties\" AS \"s\" ON \"s\".\"id\" = \"product_warranties\".\"supplier_id\" "
               "INNER JOIN \"products\" ON \"products\".\"id\" = \"product_warranty_details\".\"product_id\" "
               "INNER JOIN \"sales\" ON \"sales\".\"invoice_no\" = \"product_warranty_details\".\"sale_voucher_no\" "
               "AND \"sales\".\"business_id\" = \"product_warranty_details\".\"business_id\" "
               "INNER JOIN \"parties\" ON \"parties\".\"id\" = \"sales\".\"customer_id\"")
        .arg(database::WarrantyDetailsTable().selectColumns(), database::WarrantyTable().selectColumns(),
             supplier.selectColumns(), database::ProductTable().selectColumns(),
             database::PartyTable().selectColumns());
}

WatchSubscription WarrantyRepository::watchWarrantyList(const QString& businessId, ListCallback onList,
                                                        ErrorCallback onError) const {
    const QString sql =
        selectWarrantyDetailsJoined() + QStringLiteral(" WHERE \"product_warranty_details\".\"business_id\" = ?");
    auto deliver = database::deliverMapped<std::vector<WarrantyDetail>>(std::move(onList), onError, detailsOf);
    // The lambda borrows this call's locals and moves deliver out, so it can run only once and
    // only before this method returns.
    return database::startWatch(
        [&] { return client_.watchTables(sql, {businessId}, readTables(), std::move(deliver), onError); }, onError);
}

WatchSubscription WarrantyRepository::watchWarrantyDetail(const QString& businessId, const QString& detailId,
                                                          DetailCallback onDetail, ErrorCallback onError) const {
    const QString sql = selectWarrantyDetailsJoined() +
                        QStringLiteral(" WHERE \"product_warranty_details\".\"business_id\" = ? AND "
                                       "\"product_warranty_details\".\"id\" = ?");
    auto deliver = database::deliverMapped<std::optional<WarrantyDetail>>(
        std::move(onDetail), onError, [](const QueryResult& result) {
            std::optional<WarrantyDetail> detail;
            std::vector<WarrantyDetail> details = detailsOf(result);
            // The WHERE fixes the id and detailsOf drops repeats, so there is at most one case; an
            // empty list leaves the answer at none.
            if (!details.empty()) detail = std::move(details.front());
            return detail;
        });
    return database::startWatch(
        [&] { return client_.watchTables(sql, {businessId, detailId}, readTables(), std::move(deliver), onError); },
        onError);
}

RepositoryResult<> WarrantyRepository::insertWarrantyDetails(const WarrantyDetail& detail) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertWarrantyDetails"), uikit::tr2(warranty_texts::insertFailed), [&] {
            // Built inside the operation, so that a required field found empty becomes the
            // insert's failure answer and does not throw at the caller.
            const database::WarrantyDetailsTableData row = warrantyDetailToTableData(detail);
            const database::TableDef& table = database::WarrantyDetailsTable::definition();
            database::engine::insertCheckedRow(client_, table, row, uikit::generateUuid);
        });
}

RepositoryResult<> WarrantyRepository::updateStep(const QString& detailId, WarrantyDetailsTableCompanion::Fields step,
                                                  const QString& userId, qint64 nowMs, const QString& failureText) {
    // The stamp is set after the caller's fields, the same way for all three steps; none of them
    // touches createdBy or createdAt.
    step.updatedBy = std::optional<QString>(userId);
    step.updatedAt = std::optional<qint64>(nowMs);
    const database::ColumnMap values = WarrantyDetailsTableCompanion(std::move(step)).toColumns();
    try {
        client_.batch([&](database::engine::Batch& batch) {
            database::engine::batchUpdate(batch, database::WarrantyDetailsTable::definition(), values, kByCase,
                                          {detailId});
        });
        return {};
    } catch (...) {
        // The caller gets only the fixed failure text; the error's own text and stack go to the
        // log.
        const core::ErrorDescription error = core::describeException(std::current_exception());
        logger_.severe(failureText, error.text, error.stackTrace);
        return database::RepositoryFailure{failureText};
    }
}

RepositoryResult<> WarrantyRepository::claimWarrantyDetails(const QString& detailId, qint64 claimDate, qint64 nowMs,
                                                            const QString& userId) {
    // Only the claim's own fields are written, so claiming a case that was delivered first as an
    // instant replacement leaves isDelivery set, and warrantyTypeOf still answers delivered.
    return updateStep(detailId, {.claimDate = claimDate, .isClaim = true}, userId, nowMs,
                      uikit::tr2(warranty_texts::claimFailed));
}

RepositoryResult<> WarrantyRepository::receiveWarrantyDetails(const QString& detailId, qint64 receiveDate,
                                                              const std::optional<QString>& replacedSerial,
                                                              qint64 nowMs, const QString& userId) {
    // Receiving again overwrites the date and the serial: without a replacedSerial, a serial
    // stored earlier is cleared, since NULL is written and the column is not skipped.
    return updateStep(detailId,
                      {.receiveDate = receiveDate, .replaceProductSerialNo = replacedSerial, .isReceive = true}, userId,
                      nowMs, uikit::tr2(warranty_texts::receiveFailed));
}

RepositoryResult<> WarrantyRepository::deliverWarrantyDetails(const QString& detailId, qint64 deliveryDate,
                                                              const std::optional<QString>& deliveredSerial,
                                                              qint64 nowMs, const QString& userId) {
    // Neither isClaim nor isReceive is looked at or set, so a case can go straight from requested
    // to delivered, as an instant replacement does.
    return updateStep(detailId,
                      {.deliveryDate = deliveryDate, .deliveryProductSerialNo = deliveredSerial, .isDelivery = true},
                      userId, nowMs, uikit::tr2(warranty_texts::deliverFailed));
}

RepositoryResult<> WarrantyRepository::deleteWarrantyDetails(const QString& detailId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("deleteWarrantyDetails"), uikit::tr2(warranty_texts::deleteFailed), [&] {
            // The delete names only the case's own table, not the warranty, product or sale the
            // case points to.
            client_.batch([&](database::engine::Batch& batch) {
                batch.deleteWhere(QStringLiteral("product_warranty_details"), kByCase, {detailId});
            });
        });
}

}  // namespace stock
