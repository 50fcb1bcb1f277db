/*
 * Stores purchase returns with their lines, charges, serial numbers, money row and stock rows, and
 * reads them back. A save goes from the entry's draft through the builders to an insert or update
 * that queues its writes in one batch. Reads run one joined select whose rows repeat a return for
 * its lines and charges, then fold them into records, with serial numbers fetched by a separate
 * query. The watches run the same folding again when a table they name changes, so a new join or
 * extra read needs its table in the watched set. A second group of reads answers what of an
 * earlier purchase can still be sent back.
 */
#include "purchases/data/purchase_return_repository.h"

#include "database/engine/app_database.h"
#include "database/engine/bound_values.h"
#include "database/generated/schema_tables.h"
#include "purchases/data/purchase_return_rows.h"
#include "purchases/data/purchase_texts.h"
#include "purchases/data/returned_quantities.h"
#include "vouchers/data/voucher_batch_steps.h"
#include "vouchers/data/voucher_joined_reads.h"
#include "vouchers/data/voucher_list_reads.h"
#include "vouchers/data/voucher_money_builders.h"
#include "vouchers/data/voucher_repository_names.h"
#include "vouchers/data/voucher_return_reads.h"
#include "vouchers/data/voucher_return_saves.h"
#include "vouchers/data/voucher_rows.h"
#include "books/data/voucher_units.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace purchases {

using namespace vouchers::repository_names;

namespace {
// Used for the serial rows, which are removed by their return and not by their own ids.
const QString kByReturnId = QStringLiteral("\"purchase_return_id\" = ?");

// The tables whose changes refresh the list of returns: those joined by purchaseReturnSelect, plus
// the serial table that the folding reads by its own query. A table left out would let the list go
// stale without any error.
const QSet<QString>& returnTables() {
    static const QSet<QString> tables{QStringLiteral("purchase_returns"),
                                      QStringLiteral("parties"),
                                      QStringLiteral("mst_tbl_payment_mode"),
                                      QStringLiteral("purchase_return_details"),
                                      QStringLiteral("purchase_details"),
                                      QStringLiteral("purchase_return_additional_charges"),
                                      QStringLiteral("mst_tbl_additional_charges"),
                                      QStringLiteral("products"),
                                      QStringLiteral("mst_tbl_units"),
                                      QStringLiteral("mst_tbl_unit_conversions"),
                                      QStringLiteral("purchase_return_product_serial")};
    return tables;
}

using vouchers::joinedProduct;
using vouchers::joinedUnit;
using vouchers::voucherProductKey;

// Queues a new return: the header, then the lines and charges with its id as their parent, the
// serial rows, and last the money row with its stock rows. The serial rows arrive already built,
// so this step reads nothing from the lines beyond their own columns.
void purchaseReturnInsertBatch(Batch& b, const std::vector<PurchaseReturnAdditionalCharge>& charges,
                               const std::vector<PurchaseReturnLine>& lines, const PurchaseReturn& purchaseReturn,
                               const std::optional<books::VoucherTransaction>& transaction,
                               const std::vector<books::TransactionDetailLine>& stockLines,
                               const std::vector<database::PurchaseReturnProductSerialTableData>& serialRows) {
    using namespace database::engine;
    batchInsert(b, database::PurchaseReturnTable::definition(), purchaseReturnToRow(purchaseReturn).toColumns(false));
    vouchers::batchInsertChildren(b, database::PurchaseReturnDetailsTable::definition(), lines, purchaseReturnLineToRow,
                                  purchaseReturn.id);
    vouchers::batchInsertChildren(b, database::PurchaseReturnAdditionalChargeTable::definition(), charges,
                                  purchaseReturnChargeToRow, purchaseReturn.id);
    vouchers::batchInsertRows(b, database::PurchaseReturnProductSerialTable::definition(), serialRows);
    vouchers::batchInsertVoucherMoney(b, transaction, stockLines);
}

// Queues an edit from the change sets. Removed rows go first, then new ones are inserted and kept
// ones replaced. New lines and charges are given the return's id, while kept ones are written with
// the return id they already carry, so they must come from this return.
void purchaseReturnUpdateBatch(Batch& b, const ListChanges<PurchaseReturnAdditionalCharge>& chargeChanges,
                               const ListChanges<PurchaseReturnLine>& lineChanges, const PurchaseReturn& purchaseReturn,
                               const std::optional<books::TransactionDetailLineDiff>& stockChanges,
                               const std::optional<books::VoucherTransaction>& transaction,
                               const std::vector<database::PurchaseReturnProductSerialTableData>& serialRows) {
    using namespace database::engine;
    const auto& lineTable = database::PurchaseReturnDetailsTable::definition();
    const auto& chargeTable = database::PurchaseReturnAdditionalChargeTable::definition();
    vouchers::batchDeleteIds(b, lineTable, lineChanges.removedKeys);
    vouchers::batchDeleteIds(b, chargeTable, chargeChanges.removedKeys);
    vouchers::batchInsertChildren(b, lineTable, lineChanges.insertedItems, purchaseReturnLineToRow, purchaseReturn.id);
    vouchers::batchReplaceChildren(b, lineTable, lineChanges.keptItems, purchaseReturnLineToRow);
    vouchers::batchInsertChildren(b, chargeTable, chargeChanges.insertedItems, purchaseReturnChargeToRow,
                                  purchaseReturn.id);
    vouchers::batchReplaceChildren(b, chargeTable, chargeChanges.keptItems, purchaseReturnChargeToRow);
    // An absent optional value keeps the stored column.
    batchUpdate(b, database::PurchaseReturnTable::definition(), purchaseReturnToRow(purchaseReturn).toColumns(true),
                kById, {purchaseReturn.id});
    // Serial rows have no change set: all rows of the return are deleted and the present ones
    // inserted. The delete has to come first, since its condition would match the new rows too.
    b.deleteWhere(QStringLiteral("purchase_return_product_serial"), kByReturnId, {purchaseReturn.id});
    vouchers::batchInsertRows(b, database::PurchaseReturnProductSerialTable::definition(), serialRows);
    // This is an update by id and not an insert, so a money row that is not stored yet would not
    // be created here. Without a transaction the stored money row stays as it is.
    if (transaction)
        batchUpdate(b, database::TransactionTable::definition(), books::toTransactionData(*transaction).toColumns(true),
                    kById, {transaction->id});
    // Stock changes are written independently of the money row; either can be given without the
    // other.
    if (stockChanges) books::batchWriteDetailLineDiff(b, *stockChanges);
}

}  // namespace

PurchaseReturnRepository::PurchaseReturnRepository(database::engine::DatabaseClient& client)
    : client_(client), transactions_(client), logger_(core::Logger::get(QStringLiteral("PurchaseReturnRepository"))) {}

// Writes a return whose records are already built; saveNewPurchaseReturn ends here. The serial
// rows are derived from the lines under purchaseReturn.id, so that id must be set before the call.
RepositoryResult<> PurchaseReturnRepository::insertPurchaseReturn(
    const std::vector<PurchaseReturnAdditionalCharge>& charges, const std::vector<PurchaseReturnLine>& lines,
    const PurchaseReturn& purchaseReturn, const std::optional<books::VoucherTransaction>& transaction,
    const std::vector<books::TransactionDetailLine>& stockLines) {
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("insert Purchase Return"), uikit::tr2(texts::createPurchaseReturnFailed),
        [&](Batch& b) {
            purchaseReturnInsertBatch(b, charges, lines, purchaseReturn, transaction, stockLines,
                                      purchaseReturnSerialRows(lines, purchaseReturn.id));
        });
}

// Applies an edit in one batch. The batch clears the return's serial rows, so the rows built here
// from the line changes are the full set that remains afterwards, not just the serials that were
// added.
RepositoryResult<> PurchaseReturnRepository::updatePurchaseReturn(
    const ListChanges<PurchaseReturnAdditionalCharge>& chargeChanges,
    const ListChanges<PurchaseReturnLine>& lineChanges, const PurchaseReturn& purchaseReturn,
    const std::optional<books::TransactionDetailLineDiff>& stockChanges,
    const std::optional<books::VoucherTransaction>& transaction) {
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("update Purchase Return"), uikit::tr2(texts::updatePurchaseReturnFailed),
        [&](Batch& b) {
            purchaseReturnUpdateBatch(b, chargeChanges, lineChanges, purchaseReturn, stockChanges, transaction,
                                      purchaseReturnSerialRowsForUpdate(lineChanges, purchaseReturn.id));
        });
}

// Deletes the return with the ledger rows the caller names. Lines and charges are deleted from the
// lists attached to the record, so it must be passed with both loaded, as getPurchaseReturnById
// gives it; a header alone does not say which child rows to remove. Serial rows go by the return
// id and need no loading.
RepositoryResult<> PurchaseReturnRepository::deletePurchaseReturn(const PurchaseReturn& purchaseReturn,
                                                                  const QStringList& transactionDetailIds,
                                                                  const QStringList& transactionIds) {
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("delete purchase return"), uikit::tr2(texts::deletePurchaseReturnFailed),
        [&](Batch& b) {
            using namespace database::engine;
            vouchers::batchDeleteVoucherMoney(b, transactionDetailIds, transactionIds);
            vouchers::batchDeleteItems(b, database::PurchaseReturnAdditionalChargeTable::definition(),
                                       purchaseReturn.charges);
            vouchers::batchDeleteItems(b, database::PurchaseReturnDetailsTable::definition(), purchaseReturn.lines);
            batchDeleteById(b, database::PurchaseReturnTable::definition(), purchaseReturn.id);
            b.deleteWhere(QStringLiteral("purchase_return_product_serial"), kByReturnId, {purchaseReturn.id});
        });
}

RepositoryResult<> PurchaseReturnRepository::deletePurchaseReturnWithLedger(const PurchaseReturn& purchaseReturn) {
    // The ledger ids are read before anything is deleted, and a failed read ends the call. Going
    // on without them would remove the return while its money and stock rows stayed in the books.
    const auto ids = vouchers::readVoucherLedgerIds(transactions_, purchaseReturn.id);
    if (!ids.ok()) return ids.failure();
    return deletePurchaseReturn(purchaseReturn, ids.value().detailIds, ids.value().transactionIds);
}

// The shared save flow is given the transaction type and the three builders of this kind, and
// hands the finished records to the lambda. Its result is the saved return, so the caller gets the
// new id without another read.
RepositoryResult<PurchaseReturn> PurchaseReturnRepository::saveNewPurchaseReturn(const PurchaseReturnDraft& draft) {
    return vouchers::saveNewReturn<PurchaseReturn>(
        transactions_, books::TransactionType::purchaseReturn, draft, buildPurchaseReturn,
        buildPurchaseReturnTransaction, buildPurchaseReturnStockLine,
        [&](const PurchaseReturn& saving, const books::VoucherTransaction& money,
            const std::vector<books::TransactionDetailLine>& stockLines) {
            // The charges are filtered here as they are in buildPurchaseReturn, so a charge left
            // at 0 in the entry gets no row and the written rows match the returned record.
            return insertPurchaseReturn(chargedOf(draft), draft.lines, saving, money, stockLines);
        });
}

// The change sets are worked out against `stored`, so it has to carry the lines and charges as
// they are in the database. Lines are matched by id: a line whose id is kept is rewritten in
// place, and one with a new id counts as added.
RepositoryResult<PurchaseReturn> PurchaseReturnRepository::saveEditedPurchaseReturn(const PurchaseReturnDraft& draft,
                                                                                    const PurchaseReturn& stored) {
    // Without a stored money row the edit writes no money.
    return vouchers::saveEditedReturn(
        transactions_, books::TransactionType::purchaseReturn, draft, stored, stored.charges,
        [](const PurchaseReturnLine& line) { return line.id; }, false, buildPurchaseReturn,
        buildPurchaseReturnTransaction, buildPurchaseReturnStockLine,
        [this](const auto&... parts) { return updatePurchaseReturn(parts...); });
}

// The select shared by the list and the single read. Supplier, pay mode and lines are inner joins,
// so a return lacking one of them gives no row; the purchased line and the charges are left joins
// and may be null. Lines and charges are joined to the header independently, so they multiply: 3
// lines and 2 charges give 6 rows, which purchaseReturnRowsToModels folds back.
QString PurchaseReturnRepository::purchaseReturnSelect() {
    const QString sql =
        QStringLiteral(
            "SELECT %1 FROM \"purchase_returns\" "
            "INNER JOIN \"parties\" ON \"parties\".\"id\" = \"purchase_returns\".\"supplier_id\" "
            "INNER JOIN \"mst_tbl_payment_mode\" ON \"mst_tbl_payment_mode\".\"id\" = "
            "\"purchase_returns\".\"payment_mode_id\" "
            "INNER JOIN \"purchase_return_details\" ON \"purchase_return_details\".\"purchase_return_id\" = "
            "\"purchase_returns\".\"id\" "
            "LEFT OUTER JOIN \"purchase_details\" ON \"purchase_details\".\"id\" = "
            "\"purchase_return_details\".\"purchase_details_id\" "
            "LEFT OUTER JOIN \"purchase_return_additional_charges\" ON "
            "\"purchase_return_additional_charges\".\"purchase_return_id\" = \"purchase_returns\".\"id\" "
            "LEFT OUTER JOIN \"mst_tbl_additional_charges\" ON \"mst_tbl_additional_charges\".\"id\" = "
            "\"purchase_return_additional_charges\".\"additional_charge_id\" ")
            .arg(vouchers::selectColumnsOf<database::PurchaseReturnTable, database::PartyTable, database::PayModeTable,
                                           database::PurchaseReturnDetailsTable, database::PurchaseDetailsTable,
                                           database::PurchaseReturnAdditionalChargeTable,
                                           database::AdditionalChargeTable, database::ProductTable, database::UnitTable,
                                           database::UnitConversionTable>());
    // The column list above already names product, unit and conversion columns, so the statement
    // is valid only once these joins are added. It ends without WHERE or ORDER BY, which the
    // callers append.
    return sql + books::lineProductAndUnitJoins(QStringLiteral("purchase_return_details"));
}

PurchaseReturnQuery PurchaseReturnRepository::purchaseReturnsQuery(const QString& businessId,
                                                                   const PurchaseReturnFilter& filter) {
    // The two flags are due first, then cash; both are plain bools, so swapping them would compile
    // and filter wrongly. The order puts the newest return first and uses ids to break ties, and
    // since the folding keeps the order in which rows appear, it also fixes the order of lines and
    // charges within a return.
    return vouchers::returnListQuery<PurchaseReturnQuery>(
        purchaseReturnSelect(), QStringLiteral("purchase_returns"), QStringLiteral("\"supplier_id\""), businessId,
        filter.type == PurchaseReturnType::due, filter.type == PurchaseReturnType::cash,
        {filter.from, filter.to, {}, filter.supplierId, filter.payModeKey},
        QStringLiteral(" ORDER BY \"purchase_returns\".\"return_date\" DESC, \"purchase_returns\".\"id\", "
                       "\"purchase_return_details\".\"created_at\", \"purchase_return_details\".\"id\", "
                       "\"purchase_return_additional_charges\".\"created_at\","
                       " \"purchase_return_additional_charges\".\"id\""));
}

// Reads the serials for many products and returns in one query. The two lists are matched
// separately, so the result is to be grouped by return and product together before it is given to
// lines.
std::vector<PurchaseReturnSerial> PurchaseReturnRepository::readPurchaseReturnSerials(
    const QStringList& productIds, const QStringList& returnIds) const {
    return vouchers::readVoucherSerials<database::PurchaseReturnProductSerialTable>(
        client_, QStringLiteral("purchase_return_product_serial"), QStringLiteral("purchase_return_id"), productIds,
        returnIds, QStringLiteral(" ORDER BY \"created_at\", \"id\""), purchaseReturnSerialFromRow);
}

// Folds the joined rows in two passes: the first gathers the ids for the serial query, the second
// builds the records. This costs one serial query for the whole list instead of one for each line.
std::vector<PurchaseReturn> PurchaseReturnRepository::purchaseReturnRowsToModels(
    const std::vector<ResultRow>& rows) const {
    const database::PurchaseReturnTable headers;
    const database::PurchaseReturnDetailsTable lineTable;
    OrderedTexts returnIds;
    OrderedTexts productIds;
    for (const ResultRow& row : rows) {
        returnIds.add(headers.readTable(row).id());
        productIds.add(lineTable.readTable(row).productId());
    }
    // Keyed by return and product together, because the same product can occur in several returns
    // and each must show its own serials.
    const auto serials = vouchers::groupBy(
        readPurchaseReturnSerials(productIds.list(), returnIds.list()),
        [](const PurchaseReturnSerial& s) { return voucherProductKey(s.purchaseReturnId, s.productId); });

    vouchers::VoucherFolding<PurchaseReturn> folding;
    for (const ResultRow& row : rows) {
        const database::PurchaseReturnTableData header = headers.readTable(row);
        // Gives the record already begun for this header, or starts one at its first row. Supplier
        // and pay mode are set again on later rows of the return, with the same values.
        PurchaseReturn& r = vouchers::foldedReturnOf(folding, header, purchaseReturnFromRow);
        r.supplier = parties::partyFromTableData(database::PartyTable().readTable(row));
        r.paymentMode = settings::payModeFromRow(database::PayModeTable().readTable(row));

        PurchaseReturnLine line = purchaseReturnLineFromRow(lineTable.readTable(row));
        // A line comes back once for each charge of its return, so it is added only at its first
        // row. With 2 lines and 3 charges, 6 rows pass here and 2 lines are kept; without the
        // check the lines total would be tripled.
        if (!vouchers::holdsLine(*r.lines, line.id, [](const PurchaseReturnLine& l) { return l.id; })) {
            line.product = joinedProduct(row);
            line.unit = joinedUnit(row);
            // The purchased line is a left join. When it is not found the line stays without
            // purchaseDetails and purchaseId, and so without a batch to hand to the stock row.
            if (const auto bought = database::PurchaseDetailsTable().readTableOrNull(row)) {
                line.purchaseDetails = purchaseLineFromRow(*bought);
                line.purchaseId = bought->purchaseId();
            }
            // Without a group the serials stay unset, which differs from an empty list.
            if (const auto* group = vouchers::groupAt(serials, voucherProductKey(r.id, line.productId)))
                line.returnsProductSerials = *group;
            r.lines->push_back(std::move(line));
        }
        // This stands outside the line check on purpose: the repeated rows of a line are the ones
        // that bring the second and later charges.
        vouchers::addJoinedCharge<database::PurchaseReturnAdditionalChargeTable>(row, r.charges,
                                                                                 purchaseReturnChargeFromRow);
    }
    return folding.take();
}

// The folding runs again for later changes and uses this repository to read the serials, so the
// repository must outlive the subscription.
WatchSubscription PurchaseReturnRepository::watchPurchaseReturns(const QString& businessId,
                                                                 const PurchaseReturnFilter& filter,
                                                                 ReturnsCallback onData, ErrorCallback onError) const {
    const PurchaseReturnQuery query = purchaseReturnsQuery(businessId, filter);
    return vouchers::watchFolded<PurchaseReturn>(
        client_, query.sql, query.params, returnTables(),
        [this](const std::vector<ResultRow>& rows) { return purchaseReturnRowsToModels(rows); }, std::move(onData),
        onError);
}

// Reads one return with the joins of the list, so a return that the inner joins leave out of the
// list is not found here either. The sort needs no date, as only the order of lines and charges
// within the one return is open.
RepositoryResult<std::optional<PurchaseReturn>> PurchaseReturnRepository::getPurchaseReturnById(
    const QString& businessId, const QString& id) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("getPurchaseReturnById"), uikit::tr2(texts::readPurchaseReturnFailed),
        [&]() -> std::optional<PurchaseReturn> {
            return vouchers::readReturnById(
                client_, purchaseReturnSelect(), QStringLiteral("purchase_returns"), id, businessId,
                QStringLiteral("ORDER BY \"purchase_return_details\".\"created_at\", \"purchase_return_details\".\"id\", "
                               "\"purchase_return_additional_charges\".\"created_at\", "
                               "\"purchase_return_additional_charges\".\"id\""),
                [this](const std::vector<ResultRow>& rows) { return purchaseReturnRowsToModels(rows); });
        });
}

// The serial numbers of a product bought with the purchase that can still go back to the supplier:
// not in a purchase return, not recorded as damaged, and either never sold or returned by the
// customer after the last sale. Sold at 100 and returned at 150, a serial is offered; sold again
// at 200, it is not. No return id is taken, so the serials of a return being edited are left out
// as well.
PurchaseReturnQuery PurchaseReturnRepository::returnableSerialsSql(const QString& productId,
                                                                   const QString& purchaseId) {
    // When a sold serial was never returned, the MAX over the customer returns is null and the
    // comparison is not true, so the serial stays out. The numbered placeholder ?1 is used again
    // in the subqueries, so two bound values are enough, in the order product, purchase.
    const database::ProductSerialEntryTable table;
    // Equal times of the last sale and the last customer return count as sold.
    return {QStringLiteral(
                "SELECT %1 FROM \"product_serial\" WHERE \"product_serial\".\"product_id\" = ?1 AND "
                "\"product_serial\".\"purchase_id\" = ?2 "
                "AND NOT EXISTS (SELECT 1 FROM \"purchase_return_product_serial\" AS \"prs\" WHERE "
                "\"prs\".\"product_id\" = ?1 AND \"prs\".\"serial_no\" = \"product_serial\".\"serial_no\") "
                "AND NOT EXISTS (SELECT 1 FROM \"damage_product_serial\" AS \"dps\" WHERE \"dps\".\"product_id\" = ?1 "
                "AND \"dps\".\"serial_no\" = \"product_serial\".\"serial_no\") "
                "AND ((SELECT MAX(\"sps\".\"created_at\") FROM \"sale_product_serial\" AS \"sps\" WHERE "
                "\"sps\".\"product_id\" = ?1 AND \"sps\".\"serial_no\" = \"product_serial\".\"serial_no\") IS NULL "
                "OR (SELECT MAX(\"srs\".\"created_at\") FROM \"sale_return_product_serial\" AS \"srs\" WHERE "
                "\"srs\".\"product_id\" = ?1 AND \"srs\".\"serial_no\" = \"product_serial\".\"serial_no\") > "
                "(SELECT MAX(\"sps\".\"created_at\") FROM \"sale_product_serial\" AS \"sps\" WHERE "
                "\"sps\".\"product_id\" = ?1 AND \"sps\".\"serial_no\" = \"product_serial\".\"serial_no\")) "
                "ORDER BY \"product_serial\".\"created_at\", \"product_serial\".\"serial_no\"")
                .arg(table.selectColumns()),
            {productId, purchaseId}};
}

// The plain read behind returnableSerials, without the RepositoryResult around it, so that the
// folding of purchase lines can call it directly.
std::vector<products::ProductSerial> PurchaseReturnRepository::readReturnableSerials(const QString& productId,
                                                                                     const QString& purchaseId) const {
    const PurchaseReturnQuery query = returnableSerialsSql(productId, purchaseId);
    const database::ProductSerialEntryTable table;
    std::vector<products::ProductSerial> serials;
    for (const ResultRow& row : database::engine::toResultRows(client_.select(query.sql, query.params)))
        serials.push_back(products::productSerialFromTableData(table.readTable(row)));
    return serials;
}

RepositoryResult<std::vector<products::ProductSerial>> PurchaseReturnRepository::returnableSerials(
    const QString& productId, const QString& purchaseId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("readReturnableSerials"),
                                            uikit::tr2(texts::readPurchaseReturnFailed),
                                            [&] { return readReturnableSerials(productId, purchaseId); });
}

// Sets the line's serials to those that can still be returned, replacing what it held. Serials are
// found by product and purchase and not by line, so two lines of the same product in one purchase
// are given the same list.
void PurchaseReturnRepository::attachReturnableSerials(PurchaseLine& line, const QString& purchaseId) const {
    const auto serials = readReturnableSerials(line.productId, purchaseId);
    line.productSerials = QList<products::ProductSerial>(serials.begin(), serials.end());
}

// Builds the purchase lines offered for a return, in the order of the rows. The serials take one
// more query per line, which is fine for the lines of a single purchase but would be costly over
// many.
std::vector<PurchaseLine> PurchaseReturnRepository::purchaseLinesWithReturnableSerials(
    const std::vector<ResultRow>& rows, const QString& purchaseId) const {
    std::vector<PurchaseLine> lines;
    QSet<QString> seen;
    for (const ResultRow& row : rows) {
        PurchaseLine line = purchaseLineFromRow(database::PurchaseDetailsTable().readTable(row));
        // Repeats are skipped before the serial query, so a line that the joins return more than
        // once is read and listed once.
        if (seen.contains(line.id)) continue;
        seen.insert(line.id);
        line.product = joinedProduct(row);
        line.unit = joinedUnit(row);
        attachReturnableSerials(line, purchaseId);
        lines.push_back(std::move(line));
    }
    return lines;
}

WatchSubscription PurchaseReturnRepository::watchPurchaseLinesForReturn(const QString& purchaseId,
                                                                        LinesCallback onData,
                                                                        ErrorCallback onError) const {
    // The serial tables too: a sale, a customer return, a damage or another return changes what
    // can still go back.
    static const QSet<QString> tables{QStringLiteral("purchase_details"),
                                      QStringLiteral("products"),
                                      QStringLiteral("mst_tbl_units"),
                                      QStringLiteral("mst_tbl_unit_conversions"),
                                      QStringLiteral("product_serial"),
                                      QStringLiteral("sale_product_serial"),
                                      QStringLiteral("sale_return_product_serial"),
                                      QStringLiteral("purchase_return_product_serial"),
                                      QStringLiteral("damage_product_serial")};
    // The rows are chosen by purchase id alone, without a business id, so the caller must pass a
    // purchase of the business at hand. Creation time and then id keep the lines in the same order
    // at each refresh.
    const QString sql =
        QStringLiteral("SELECT %1 FROM \"purchase_details\" ")
            .arg(vouchers::selectColumnsOf<database::PurchaseDetailsTable, database::ProductTable, database::UnitTable,
                                           database::UnitConversionTable>()) +
        books::lineProductAndUnitJoins(QStringLiteral("purchase_details")) +
        QStringLiteral(
            " WHERE \"purchase_details\".\"purchase_id\" = ? ORDER BY \"purchase_details\".\"created_at\", "
            "\"purchase_details\".\"id\"");
    // purchaseId is captured by value because the lambda runs again after this call has returned,
    // when the caller's string may be gone. `this` is captured as well, so the repository must
    // outlive this subscription too.
    return vouchers::watchFolded<PurchaseLine>(
        client_, sql, {purchaseId}, tables,
        [this, purchaseId](const std::vector<ResultRow>& rows) {
            return purchaseLinesWithReturnableSerials(rows, purchaseId);
        },
        std::move(onData), onError);
}

// Gives the quantities already sent back, by purchase line id, to hold against what was bought.
// exceptReturnId names a return to leave out of the sums, so that an edit is not limited by its
// own stored quantities: of 10 bought, with 4 in the edited return and 3 in another, 3 count as
// returned and up to 7 remain.
RepositoryResult<QHash<QString, double>> PurchaseReturnRepository::returnedOfPurchaseLines(
    const QStringList& purchaseLineIds, const QString& exceptReturnId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("returnedOfPurchaseLines"), uikit::tr2(texts::readPurchaseReturnFailed), [&] {
            return readReturnedQuantities(client_, purchaseLineIds, exceptReturnId);
        });
}

}  // namespace purchases
