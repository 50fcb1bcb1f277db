/*
 * Stores purchases with their lines, charges, serial numbers and money rows, and reads them back
 * whole, for returns, or as light list rows. A write first requires the purchase transaction type,
 * then puts its statements into one batch; an update also refuses changes that recorded returns
 * rule out. The full and the return reads join the header with its child tables into flat rows,
 * which foldPurchases nests again, taking the serials from a second query. Column lists, joins,
 * row readers and watched table sets depend on each other and have to change together. The list
 * and bill number watches skip the folding and read columns by position.
 */
#include "purchases/data/purchase_repository.h"

#include "database/engine/bound_values.h"
#include "database/engine/app_database.h"
#include "database/generated/schema_tables.h"
#include "vouchers/data/batch_origin_reads.h"
#include "purchases/data/purchase_texts.h"
#include "purchases/data/returned_quantities.h"
#include "vouchers/data/voucher_batch_steps.h"
#include "vouchers/data/voucher_joined_reads.h"
#include "books/data/voucher_units.h"
#include "vouchers/data/voucher_repository_names.h"
#include "vouchers/data/voucher_rows.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <utility>

namespace purchases {

using namespace vouchers::repository_names;

namespace {
// Takes one bound purchase id. The column carries no table name, so it suits a statement on a
// single table, such as the serial delete in updatePurchase.
const QString kByPurchaseId = QStringLiteral("\"purchase_id\" = ?");
// Quantities are compared with room for the rounding of a unit conversion.
constexpr double kQuantityTolerance = 1e-9;

using vouchers::joinedProduct;
using vouchers::voucherProductKey;

// Purchases in order of first appearance, each with its lines in order of first appearance.
class PurchaseFolding {
public:
    // The header is decoded from each row, but a purchase already met keeps its entry. The
    // reference points into the folding, so the row reader can fill in supplier, pay mode and
    // charges there.
    Purchase& purchaseOf(const ResultRow& row) {
        const database::PurchaseTableData header = database::PurchaseTable().readTable(row);
        return purchases_.voucherOf(header.id(), [&] { return Entry{purchaseFromRow(header), {}, {}}; }).purchase;
    }
    // The last row of a line replaces what an earlier one gave; its place stays the first one's.
    // The purchase is the one purchaseOf gave for the same row.
    void putLine(const QString& purchaseId, PurchaseLine line) {
        // The empty entry is only a formality: purchaseOf has already made the real one for this
        // row. Called without it, this would start a purchase with no header.
        Entry& entry = purchases_.voucherOf(purchaseId, [] { return Entry{}; });
        // Joined rows multiply: 2 lines and 3 charges give 6 rows, so each line comes by 3 times.
        // Finding it by id keeps the purchase at 2 lines.
        const auto it = entry.lineAt.constFind(line.id);
        if (it != entry.lineAt.constEnd()) {
            entry.lines[*it] = std::move(line);
            return;
        }
        // The size before the append is the index the line is about to get: the first line is
        // stored at 0, the second at 1. The id must also be read before the line is moved away.
        entry.lineAt.insert(line.id, entry.lines.size());
        entry.lines.push_back(std::move(line));
    }
    // Moves the lines into their purchases and empties the folding, so it is the last call. A
    // purchase for which no line was put gets an empty list here, not an unset one.
    std::vector<Purchase> take() {
        std::vector<Entry> entries = purchases_.take();
        std::vector<Purchase> out;
        out.reserve(entries.size());
        for (Entry& entry : entries) {
            entry.purchase.lines = std::move(entry.lines);
            out.push_back(std::move(entry.purchase));
        }
        return out;
    }

private:
    // The lines are collected beside the purchase until take() hands them over. lineAt maps a line
    // id to its index in `lines`; an index stays valid when the vector grows, which a pointer
    // would not.
    struct Entry {
        Purchase purchase;
        std::vector<PurchaseLine> lines;
        QHash<QString, std::size_t> lineAt;
    };
    vouchers::VoucherFolding<Entry> purchases_;
};

// The ids that bound the serial query for a whole set of rows.
struct RowKeys {
    OrderedTexts purchaseIds;
    OrderedTexts productIds;
};

RowKeys keysOf(const std::vector<ResultRow>& rows) {
    RowKeys keys;
    const database::PurchaseTable purchases;
    const database::PurchaseDetailsTable lines;
    for (const ResultRow& row : rows) {
        keys.purchaseIds.add(purchases.readTable(row).id());
        // A purchase read with the optional line join can have a row without a line; it then adds
        // its purchase id but no product id.
        if (const auto line = lines.readTableOrNull(row)) keys.productIds.add(line->productId());
    }
    return keys;
}

// Groups by purchase and product together, because the query behind it returns serials for many
// purchases at once. Serials are not tied to a single line: two lines of one product in the same
// purchase look up the same group. Within a group the query's order is kept.
QHash<QString, QList<products::ProductSerial>> groupSerials(const std::vector<products::ProductSerial>& serials) {
    QHash<QString, QList<products::ProductSerial>> groups;
    for (const products::ProductSerial& s : serials)
        groups[voucherProductKey(s.purchaseId.value_or(QString()), s.productId)].append(s);
    return groups;
}

// The tables whose changes make watchPurchases read again. "product_serial" is not part of the
// join, but the fold reads it, so without it here a change of serials alone would go unnoticed. A
// table added to the join belongs here too.
const QSet<QString> kPurchaseTables{QStringLiteral("purchases"),
                                    QStringLiteral("parties"),
                                    QStringLiteral("mst_tbl_payment_mode"),
                                    QStringLiteral("purchase_details"),
                                    QStringLiteral("purchase_additional_charges"),
                                    QStringLiteral("mst_tbl_additional_charges"),
                                    QStringLiteral("products"),
                                    QStringLiteral("product_serial"),
                                    QStringLiteral("mst_tbl_units"),
                                    QStringLiteral("mst_tbl_unit_conversions")};

// The condition and its bound value added to the query when the value is given.
template <typename Value>
void andWhenGiven(PurchaseRepository::Query& q, const std::optional<Value>& value, const char* condition) {
    // Text and value are added together or not at all, which keeps the placeholders and the bound
    // values in step. `condition` therefore needs exactly one "?", and a leading space, as it is
    // glued to the query.
    if (!value) return;
    q.sql += QString::fromLatin1(condition);
    q.params << *value;
}

// The rows folded into purchases: lineOf(row, purchase) fills the row's purchase and gives its
// line, if any, which gets the serials readSerials(product ids, purchase ids) gives its product.
template <typename ReadSerials, typename LineOf>
std::vector<Purchase> foldPurchases(const std::vector<ResultRow>& rows, ReadSerials readSerials, LineOf lineOf) {
    // The rows are walked once for their ids before the folding starts, so one serial query serves
    // all purchases instead of one query per line.
    const RowKeys keys = keysOf(rows);
    const auto serials = groupSerials(readSerials(keys.productIds.list(), keys.purchaseIds.list()));
    PurchaseFolding folding;
    for (const ResultRow& row : rows) {
        Purchase& purchase = folding.purchaseOf(row);
        std::optional<PurchaseLine> line = lineOf(row, purchase);
        // The purchase itself is already in the folding at this point, so a row without a line
        // still leaves its header in the result.
        if (!line) continue;
        // A product without serials gets an empty list, so after a fold the field is set on every
        // line.
        line->productSerials = serials.value(voucherProductKey(purchase.id, line->productId));
        // A copy, because putLine goes back into the folding that owns `purchase`; the key should
        // not hang on a reference into the entry being changed.
        const QString purchaseId = purchase.id;
        folding.putLine(purchaseId, std::move(*line));
    }
    return folding.take();
}

}  // namespace

PurchaseRepository::PurchaseRepository(database::engine::DatabaseClient& client)
    : client_(client),
      transactions_(client),
      logger_(core::Logger::get(QStringLiteral("PurchaseRepository"))) {}

RepositoryResult<> PurchaseRepository::insertPurchase(const std::vector<PurchaseAdditionalCharge>& charges,
                                                      const Purchase& purchase, const std::vector<PurchaseLine>& lines,
                                                      const std::optional<books::VoucherTransaction>& transaction,
                                                      const std::vector<books::TransactionDetailLine>& details) {
    // Without its kind the money row cannot be written; the purchase is not written at all.
    const auto type = transactions_.requireTransactionType(books::TransactionType::purchase);
    // Returns before anything is queued, and also when no `transaction` is given.
    if (!type.ok()) return type.failure();
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("insert Purchase"), uikit::tr2(texts::createPurchaseFailed), [&](Batch& b) {
            using namespace database::engine;
            const auto serialRows = purchaseSerialRows(lines, purchase.id);
            // The header is queued ahead of the lines, charges and serials that refer to it by its
            // id, and the money rows come last. All of them share one batch.
            batchInsert(b, database::PurchaseTable::definition(), purchaseToTableData(purchase).toColumns(false));
            vouchers::batchInsertChildren(b, database::PurchaseDetailsTable::definition(), lines,
                                          purchaseLineToTableData, purchase.id);
            vouchers::batchInsertCharges(b, database::PurchaseAdditionalChargeTable::definition(), charges,
                                         purchaseChargeToTableData, purchase.id);
            vouchers::batchInsertRows(b, database::ProductSerialEntryTable::definition(), serialRows);
            vouchers::batchInsertVoucherMoney(b, transaction, details);
        });
}

QHash<QString, double> PurchaseRepository::returnedQuantities(const QStringList& lineIds) const {
    return readReturnedQuantities(client_, lineIds);
}

// Applies the difference between the stored and the edited purchase. All checks run before the
// batch is started, so a refused update has written nothing. The order is: transaction type,
// removed lines, kept lines, then the writes.
RepositoryResult<> PurchaseRepository::updatePurchase(
    const ListChanges<PurchaseAdditionalCharge>& chargeChanges, const ListChanges<PurchaseLine>& lineChanges,
    const Purchase& purchase, const std::optional<books::TransactionDetailLineDiff>& detailChanges,
    const std::optional<books::VoucherTransaction>& transaction) {
    const auto type = transactions_.requireTransactionType(books::TransactionType::purchase);
    if (!type.ok()) return type.failure();
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update Purchase"), uikit::tr2(texts::updatePurchaseFailed),
        [&]() -> RepositoryResult<> {
            // A purchase return names its purchase line and counts on its quantity.
            QStringList guarded = lineChanges.removedKeys;
            // Kept lines are looked up as well as removed ones, since lowering a quantity can
            // clash with a return just as a removal can. Newly inserted lines are not part of the
            // check.
            for (const PurchaseLine& line : lineChanges.keptItems) guarded << line.id;
            const QHash<QString, double> returned = returnedQuantities(guarded);
            // Any entry for a removed line blocks the update, whatever its quantity, because the
            // return would be left naming a line that is gone.
            for (const QString& id : lineChanges.removedKeys)
                if (returned.contains(id)) return database::refusal(uikit::tr2(texts::hasPurchaseReturn));
            // The division brings the quantity from the line's unit to the product's own unit
            // before comparing. With a rate of 12, a line of 24 counts as 2: if 2 were returned it
            // passes, if 3 were returned it is refused. The tolerance lets 2.9999999999 pass
            // against 3. A line without an entry compares with 0.
            for (const PurchaseLine& line : lineChanges.keptItems)
                if (line.quantity / lineUnitRate(line) < returned.value(line.id, 0.0) - kQuantityTolerance)
                    return database::refusal(uikit::tr2(texts::hasPurchaseReturn));

            // Serials are rewritten from these lines alone, so an unchanged line must still be
            // among the kept items; left out, it would lose its serials in the delete below.
            const std::vector<PurchaseLine> serialLines = vouchers::insertedThenKept(lineChanges);
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                const auto serialRows = purchaseSerialRows(serialLines, purchase.id);
                vouchers::batchWriteChargeChanges(b, database::PurchaseAdditionalChargeTable::definition(),
                                                  chargeChanges, purchaseChargeToTableData, purchase.id);
                vouchers::batchWriteChildChanges(b, database::PurchaseDetailsTable::definition(), lineChanges,
                                                 purchaseLineToTableData, purchase.id);
                batchUpdate(b, database::PurchaseTable::definition(), purchaseToTableData(purchase).toColumns(false),
                            kById, {purchase.id});
                // All serials of the purchase go and the current ones are inserted again, which
                // also drops those of removed lines. The delete has to come first, or it would
                // take the new rows with it.
                b.deleteWhere(QStringLiteral("product_serial"), kByPurchaseId, {purchase.id});
                vouchers::batchInsertRows(b, database::ProductSerialEntryTable::definition(), serialRows);
                // Without a transaction the stored money row stays as it is; the detail lines are
                // handled on their own and can change without it.
                if (transaction) {
                    const auto row = books::toTransactionData(*transaction);
                    batchUpdate(b, database::TransactionTable::definition(), row.toColumns(false), kById,
                                {transaction->id});
                }
                if (detailChanges) books::batchWriteDetailLineDiff(b, *detailChanges);
            });
            return {};
        });
}

// Gives one row for each pairing of a line with a charge, so the result must be folded. With the
// required join a purchase without lines disappears; with the optional one it yields rows whose
// line columns are null. The pay mode is an inner join in both cases, so a purchase without a
// matching pay mode is left out, while a missing supplier only leaves its columns null.
QString PurchaseRepository::selectPurchasesJoined(LinesJoin lines) {
    const QString linesJoin =
        lines == LinesJoin::required ? QStringLiteral("INNER JOIN") : QStringLiteral("LEFT OUTER JOIN");
    return QStringLiteral(
               "SELECT %1 FROM \"purchases\" "
               "LEFT OUTER JOIN \"parties\" ON \"parties\".\"id\" = \"purchases\".\"supplier_id\" "
               "INNER JOIN \"mst_tbl_payment_mode\" ON \"mst_tbl_payment_mode\".\"id\" = "
               "\"purchases\".\"payment_mode_id\" "
               "%2 \"purchase_details\" ON \"purchase_details\".\"purchase_id\" = \"purchases\".\"id\" "
               "LEFT OUTER JOIN \"purchase_additional_charges\" ON \"purchase_additional_charges\".\"purchase_id\" = "
               "\"purchases\".\"id\" "
               "LEFT OUTER JOIN \"mst_tbl_additional_charges\" ON \"mst_tbl_additional_charges\".\"id\" = "
               "\"purchase_additional_charges\".\"additional_charge_id\" %3")
        .arg(vouchers::selectColumnsOf<database::PurchaseTable, database::PartyTable, database::PayModeTable,
                                       database::PurchaseDetailsTable, database::PurchaseAdditionalChargeTable,
                                       database::AdditionalChargeTable, database::ProductTable, database::UnitTable,
                                       database::UnitConversionTable>(),
             linesJoin, books::lineProductAndUnitJoins(QStringLiteral("purchase_details")));
}

PurchaseRepository::Query PurchaseRepository::purchasesQuery(const QString& businessId, const PurchaseFilter& f,
                                                             LinesJoin lines) {
    // getPurchaseById searches for this WHERE text word for word to add its own condition.
    // Changing the wording or spacing here means changing it there as well.
    Query q{selectPurchasesJoined(lines) + QStringLiteral(" WHERE \"purchases\".\"business_id\" = ?"), {businessId}};
    // Both ends of the date range are included.
    andWhenGiven(q, f.from, " AND \"purchases\".\"bill_date\" >= ?");
    andWhenGiven(q, f.to, " AND \"purchases\".\"bill_date\" <= ?");
    andWhenGiven(q, f.supplierId, " AND \"purchases\".\"supplier_id\" = ?");
    andWhenGiven(q, f.payModeKey, " AND \"mst_tbl_payment_mode\".\"content_key\" = ?");
    // A null amount fails the comparison in SQL, so a purchase with no due amount stored is not
    // listed as due, nor one with no paid amount as cash. A partly paid purchase with both amounts
    // above 0 appears under both types.
    if (f.type == PurchaseType::due) q.sql += QStringLiteral(" AND \"purchases\".\"due_pay\" > 0");
    if (f.type == PurchaseType::cash) q.sql += QStringLiteral(" AND \"purchases\".\"total_paid\" > 0");
    // The fold keeps the order of first appearance, so this decides the order of purchases, lines
    // and charges alike. The ids settle equal times, which keeps the order stable between reads.
    q.sql += QStringLiteral(
        " ORDER BY \"purchases\".\"bill_date\" DESC, \"purchases\".\"id\", \"purchase_details\".\"created_at\", "
        "\"purchase_details\".\"id\", \"purchase_additional_charges\".\"created_at\", "
        "\"purchase_additional_charges\".\"id\"");
    return q;
}

std::vector<products::ProductSerial> PurchaseRepository::getPurchaseSerials(const QStringList& productIds,
                                                                            const QStringList& purchaseIds) const {
    std::vector<products::ProductSerial> serials;
    // With either list empty nothing can match, so the query is spared.
    if (productIds.isEmpty() || purchaseIds.isEmpty()) return serials;
    const database::ProductSerialEntryTable table;
    // The two lists are independent: for products A and B and purchases 1 and 2 it may also return
    // A in purchase 2 when only purchase 1 has a line for A. Such extras do no harm, as
    // groupSerials files them under a pair no line asks for.
    const QString sql =
        QStringLiteral(
            "SELECT %1 FROM \"product_serial\" WHERE \"product_id\" IN (%2) AND \"purchase_id\" IN (%3) "
            "ORDER BY \"created_at\", \"id\"")
            .arg(table.selectColumns(), placeholders(productIds.size()), placeholders(purchaseIds.size()));
    // The values are joined in the order of the placeholders: products first, then purchases.
    for (const ResultRow& row :
         database::engine::toResultRows(client_.select(sql, valuesOf(productIds) + valuesOf(purchaseIds))))
        serials.push_back(products::productSerialFromTableData(table.readTable(row)));
    return serials;
}

std::vector<Purchase> PurchaseRepository::purchasesFromRows(const std::vector<ResultRow>& rows) const {
    return foldPurchases(rows, std::bind_front(&PurchaseRepository::getPurchaseSerials, this),
                         [](const ResultRow& row, Purchase& purchase) -> std::optional<PurchaseLine> {
                             // Supplier, pay mode and charge are taken before the check for a
                             // line, so that a purchase without lines still gets them. Supplier
                             // and pay mode are simply set again on each further row of the
                             // purchase.
                             if (const auto party = database::PartyTable().readTableOrNull(row))
                                 purchase.supplier = parties::partyFromTableData(*party);
                             // Can be read without a null check because the pay mode is an inner
                             // join; the supplier, line and charge joins can come up empty.
                             purchase.paymentMode = settings::payModeFromRow(database::PayModeTable().readTable(row));
                             vouchers::addJoinedCharge<database::PurchaseAdditionalChargeTable>(row, purchase.charges,
                                                                                                purchaseChargeFromRow);
                             const auto lineRow = database::PurchaseDetailsTable().readTableOrNull(row);
                             if (!lineRow) return std::nullopt;
                             PurchaseLine line = purchaseLineFromRow(*lineRow);
                             line.product = joinedProduct(row);
                             line.unit = vouchers::joinedUnit(row);
                             return line;
                         });
}

WatchSubscription PurchaseRepository::watchPurchases(const QString& businessId, const PurchaseFilter& filter,
                                                     PurchasesCallback onData, ErrorCallback onError) const {
    const Query q = purchasesQuery(businessId, filter);
    // The fold function holds `this` and queries the serials through it on each delivery, so the
    // repository has to outlive the subscription.
    return vouchers::watchFolded<Purchase>(
        client_, q.sql, q.params, kPurchaseTables,
        [this](const std::vector<ResultRow>& rows) { return purchasesFromRows(rows); }, std::move(onData), onError);
}

RepositoryResult<std::optional<Purchase>> PurchaseRepository::getPurchaseById(const QString& businessId,
                                                                              const QString& purchaseId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("getPurchaseById"), uikit::tr2(texts::readPurchaseFailed),
        [&]() -> std::optional<Purchase> {
            // Its lines may not have arrived yet: the header opens with none.
            Query q = purchasesQuery(businessId, {}, LinesJoin::optional);
            // The id's placeholder becomes the second one in the query, and its value is appended
            // as the second one. That only matches because the empty filter binds nothing after
            // the business id; a filter value here would shift the two against each other.
            q.sql.replace(QStringLiteral(" WHERE \"purchases\".\"business_id\" = ?"),
                          QStringLiteral(" WHERE \"purchases\".\"business_id\" = ? AND \"purchases\".\"id\" = ?"));
            q.params << purchaseId;
            return vouchers::readFirstFolded(client_, q.sql, q.params, [this](const std::vector<ResultRow>& rows) {
                return purchasesFromRows(rows);
            });
        });
}

// A narrower join for picking what to return: no charges, so a purchase with 2 lines gives 2 rows,
// and no pay mode or units. Purchases without a supplier row or without lines are left out, while
// a line whose product row is missing stays.
QString PurchaseRepository::purchasesForReturnSql() {
    return QStringLiteral(
               "SELECT %1 FROM \"purchases\" "
               "INNER JOIN \"parties\" ON \"parties\".\"id\" = \"purchases\".\"supplier_id\" "
               "INNER JOIN \"purchase_details\" ON \"purchase_details\".\"purchase_id\" = \"purchases\".\"id\" "
               "LEFT OUTER JOIN \"products\" ON \"products\".\"id\" = \"purchase_details\".\"product_id\" "
               "WHERE \"purchases\".\"business_id\" = ? "
               "ORDER BY \"purchases\".\"bill_date\" DESC, \"purchases\".\"id\", \"purchase_details\".\"created_at\", "
               "\"purchase_details\".\"id\"")
        .arg(vouchers::selectColumnsOf<database::PurchaseTable, database::PartyTable, database::PurchaseDetailsTable,
                                       database::ProductTable>());
}

std::vector<Purchase> PurchaseRepository::purchaseRowsForReturns(const std::vector<ResultRow>& rows) const {
    return foldPurchases(rows, std::bind_front(&PurchaseRepository::getPurchaseSerials, this),
                         [](const ResultRow& row, Purchase& purchase) -> std::optional<PurchaseLine> {
                             // The supplier is the same on all rows of a purchase, so it is
                             // decoded only for the first. Supplier and line come from inner joins
                             // and need no null check.
                             if (!purchase.supplier)
                                 purchase.supplier = parties::partyFromTableData(database::PartyTable().readTable(row));
                             PurchaseLine line = purchaseLineFromRow(database::PurchaseDetailsTable().readTable(row));
                             // The unit is not selected by this query, so `unit` stays unset on
                             // these lines, as do the pay mode and charges on the purchase.
                             line.product = joinedProduct(row);
                             return line;
                         });
}

WatchSubscription PurchaseRepository::watchPurchasesForReturn(const QString& businessId, PurchasesCallback onData,
                                                              ErrorCallback onError) const {
    return vouchers::watchFolded<Purchase>(
        client_, purchasesForReturnSql(), {businessId},
        {QStringLiteral("purchases"), QStringLiteral("parties"), QStringLiteral("purchase_details"),
         QStringLiteral("products"), QStringLiteral("product_serial")},
        [this](const std::vector<ResultRow>& rows) { return purchaseRowsForReturns(rows); }, std::move(onData),
        onError);
}

// One row per purchase, so no folding is needed. purchaseListItemFromRow reads the columns by
// position: a column added or moved here must be followed there.
QString PurchaseRepository::purchaseListSql() {
    return QStringLiteral(
        "SELECT pu.\"id\", pu.\"bill_no\", pu.\"bill_date\", pu.\"total_bill\", pu.\"total_paid\", pu.\"due_pay\", "
        "pt.\"name\", pt.\"phone\" FROM \"purchases\" pu INNER JOIN \"parties\" pt ON pt.\"id\" = pu.\"supplier_id\" "
        "WHERE pu.\"business_id\" = ?1 ORDER BY pu.\"bill_date\" DESC");
}

PurchaseListItem PurchaseRepository::purchaseListItemFromRow(const QVariantList& row) {
    // A null text becomes an empty one and a null amount 0, so a purchase stored without a due
    // amount shows 0 due. An index past the end of the row gives the same defaults.
    auto text = [&](int i) { return row.value(i).isNull() ? QString() : row.value(i).toString(); };
    auto amount = [&](int i) { return row.value(i).isNull() ? 0.0 : row.value(i).toDouble(); };
    return {.id = text(0),
            .billNo = text(1),
            .billDate = row.value(2).toLongLong(),
            .supplierName = text(6),
            .supplierPhone = text(7),
            .totalBill = amount(3),
            .totalPaid = amount(4),
            .duePay = amount(5)};
}

WatchSubscription PurchaseRepository::watchPurchaseList(const QString& businessId, ListCallback onData,
                                                        ErrorCallback onError) const {
    auto deliver = [onData = std::move(onData)](const database::engine::QueryResult& result) {
        std::vector<PurchaseListItem> items;
        items.reserve(result.rows.size());
        for (const QVariantList& row : result.rows) items.push_back(purchaseListItemFromRow(row));
        // The callback may be empty; the rows are then decoded and dropped.
        if (onData) onData(items);
    };
    return database::startWatch(
        [&] {
            // `deliver` is moved into the watch, so this starting function is good for one call
            // only.
            return client_.watchTables(purchaseListSql(), {businessId},
                                       {QStringLiteral("purchases"), QStringLiteral("parties")}, std::move(deliver),
                                       onError);
        },
        onError);
}

WatchSubscription PurchaseRepository::watchPurchaseBillNumbers(const QString& businessId, TextsCallback onData,
                                                               ErrorCallback onError) const {
    auto deliver = [onData = std::move(onData)](const database::engine::QueryResult& result) {
        QStringList numbers;
        numbers.reserve(result.rows.size());
        // Numbers are given in lower case, "INV-7" as "inv-7", so a text compared with them has to
        // be lowered first. Repeated numbers are kept, and the order is not fixed.
        for (const QVariantList& row : result.rows) numbers << row.value(0).toString().toLower();
        if (onData) onData(numbers);
    };
    return database::startWatch(
        [&] {
            return client_.watchTables(
                QStringLiteral("SELECT \"bill_no\" FROM \"purchases\" WHERE \"business_id\" = ?"), {businessId},
                {QStringLiteral("purchases")}, std::move(deliver), onError);
        },
        onError);
}

RepositoryResult<std::optional<Purchase>> PurchaseRepository::findPurchaseByProductBatch(const QString& businessId,
                                                                                         const QString& productId,
                                                                                         const QString& batchNo) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("findPurchaseByProductBatch"), uikit::tr2(texts::readPurchaseFailed),
        [&]() -> std::optional<Purchase> {
            const database::PurchaseTable table;
            // A line stored without batch details holds no batch: it matches the empty batch.
            const QString sql =
                QStringLiteral(
                    "SELECT %1 FROM \"purchases\" INNER JOIN \"purchase_details\" ON "
                    "\"purchase_details\".\"purchase_id\" = \"purchases\".\"id\" AND "
                    "\"purchase_details\".\"product_id\" = ? AND COALESCE(\"purchase_details\".\"batch_no\", '') = ? "
                    "WHERE \"purchases\".\"business_id\" = ? LIMIT 1")
                    .arg(table.selectColumns());
            // The values follow the placeholders in the text: product and batch stand in the join
            // condition, ahead of the business in the WHERE clause.
            const auto rows = database::engine::toResultRows(client_.select(sql, {productId, batchNo, businessId}));
            if (rows.empty()) return std::nullopt;
            // Only the header columns are selected, so supplier, pay mode, lines and charges are
            // all unset on the purchase returned.
            return purchaseFromRow(table.readTable(rows.front()));
        });
}

RepositoryResult<std::optional<products::OpeningBatch>> PurchaseRepository::findOpeningBatchByProductBatch(
    const QString& businessId, const QString& productId, const std::optional<QString>& batchNo) const {
    // The lookup, including what an absent batch number matches, is left to a reader made on the
    // same client for this one call.
    return vouchers::BatchOriginReads(client_).findOpeningBatch(businessId, productId, batchNo);
}

}  // namespace purchases
