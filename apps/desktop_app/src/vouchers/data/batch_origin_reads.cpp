/*
 * Looks up where a product's batch came from: a purchase with a line for it, or an opening entry.
 * Both lookups stay within one business and answer the oldest match, and both run inside
 * runRepositoryOperation with the same failure text. Finding nothing is a successful result
 * holding nullopt, so callers must tell it apart from a failed read.
 */
#include "vouchers/data/batch_origin_reads.h"

#include "database/engine/query_rows.h"

#include <QVariant>

namespace vouchers {

using database::engine::optionalInteger;
using database::engine::optionalText;

namespace {

// A "product_opening_entry" row in the column order of findOpeningBatch's select.
products::OpeningBatch openingBatchFromRow(const QVariantList& r) {
    // Values are read by position, so a column added to or moved in the select shifts every index
    // after it; a new one is easiest to append at the end.
    products::OpeningBatch b;
    b.id = r.value(0).toString();
    b.batchNo = optionalText(r.value(1));
    b.mfgDate = optionalInteger(r.value(2));
    b.expDate = optionalInteger(r.value(3));
    if (!r.value(4).isNull()) b.quantity = r.value(4).toDouble();
    b.productId = r.value(5).toString();
    b.supplierId = optionalText(r.value(6));
    b.businessId = r.value(7).toString();
    b.stamp.createdBy = r.value(8).toString();
    b.stamp.updatedBy = optionalText(r.value(9));
    b.stamp.createdAt = r.value(10).toLongLong();
    b.stamp.updatedAt = optionalInteger(r.value(11));
    b.stockAdjustmentId = optionalText(r.value(12));
    return b;
}

}  // namespace

BatchOriginReads::BatchOriginReads(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("PurchaseRepository"))) {}

database::RepositoryResult<std::optional<BatchPurchase>> BatchOriginReads::findPurchaseOfBatch(
    const QString& businessId, const QString& productId, const QString& batchNo) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("find purchase of batch"), uikit::tr2(kReadBatchOriginFailed),
        [&]() -> std::optional<BatchPurchase> {
            // EXISTS checks the lines without repeating a purchase that has several lines of the
            // batch. COALESCE is needed because a NULL batch_no never equals a bound value; such
            // lines compare by the fallback text instead. With matching purchases created at 100
            // and 200, the one at 100 is answered; on equal times the lower id decides, which
            // keeps the answer stable.
            const auto row = client_.getFirstOrNull(
                QStringLiteral("SELECT pu.\"id\", pu.\"bill_no\", pu.\"bill_date\", pu.\"supplier_id\" "
                               "FROM \"purchases\" pu WHERE pu.\"business_id\" = ? AND EXISTS (SELECT 1 FROM "
                               "\"purchase_details\" pd WHERE pd.\"purchase_id\" = pu.\"id\" AND pd.\"product_id\" = ? "
                               "AND COALESCE(pd.\"batch_no\", '') = ?) ORDER BY pu.\"created_at\", pu.\"id\" LIMIT 1"),
                {businessId, productId, batchNo});
            if (!row) return std::nullopt;
            return BatchPurchase{.id = row->value(0).toString(),
                                 .billNo = row->value(1).toString(),
                                 .billDate = row->value(2).toLongLong(),
                                 .supplierId = row->value(3).toString()};
        });
}

database::RepositoryResult<std::optional<products::OpeningBatch>> BatchOriginReads::findOpeningBatch(
    const QString& businessId, const QString& productId, const std::optional<QString>& batchNo) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("find opening batch"), uikit::tr2(kReadBatchOriginFailed),
        [&]() -> std::optional<products::OpeningBatch> {
            QString sql = QStringLiteral(
                "SELECT \"id\", \"batch_no\", \"mfg_date\", \"exp_date\", \"quantity\", \"product_id\", "
                "\"supplier_id\", \"business_id\", \"created_by\", \"updated_by\", \"created_at\", \"updated_at\", "
                "\"stock_adjustment_id\" FROM \"product_opening_entry\" WHERE \"business_id\" = ? AND "
                "\"product_id\" = ? ");
            QVariantList params{businessId, productId};
            // Unlike the purchase lookup, this one keeps "no batch" apart from any text: nullopt
            // finds only rows whose batch_no is NULL. The placeholders and params must grow
            // together: a given batch makes three of each, while IS NULL binds nothing and leaves
            // two.
            if (batchNo) {
                sql += QStringLiteral("AND \"batch_no\" = ? ");
                params << *batchNo;
            } else {
                sql += QStringLiteral("AND \"batch_no\" IS NULL ");
            }
            // Appended last because the batch condition above still belongs to the WHERE clause.
            sql += QStringLiteral("ORDER BY \"created_at\", \"id\" LIMIT 1");
            const auto row = client_.getFirstOrNull(sql, params);
            if (!row) return std::nullopt;
            return openingBatchFromRow(*row);
        });
}

}  // namespace vouchers
