/*
 * Saves, changes, deletes and reads sale returns, and works out how much of a sale can still be
 * returned. A save takes a draft through the builders to the insert or the update, which queues
 * the rows of the return, its stock and its money in one batch. Reads of returns share one wide
 * join, whose many rows per return are folded back into records by collectSaleReturns. What is
 * left of a sale is found in the same way, by folding sold lines joined to the lines already
 * returned against them. Serial numbers are read by a second query during the folding, so the
 * watches list the serial tables as well.
 */
#include "returns/data/sale_return_repository.h"

#include "database/engine/bound_values.h"
#include "database/engine/app_database.h"
#include "database/generated/schema_tables.h"
#include "returns/data/sale_return_rows.h"
#include "returns/data/sale_return_texts.h"
#include "vouchers/data/voucher_batch_steps.h"
#include "vouchers/data/voucher_joined_reads.h"
#include "vouchers/data/voucher_list_reads.h"
#include "vouchers/data/voucher_money_builders.h"
#include "vouchers/data/voucher_repository_names.h"
#include "vouchers/data/voucher_return_reads.h"
#include "vouchers/data/voucher_return_saves.h"
#include "vouchers/data/voucher_rows.h"
#include "books/data/voucher_units.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace returns {

using namespace vouchers::repository_names;

namespace {
// Finds all serial rows of one return, for the update that rewrites them and for the delete.
const QString kBySaleReturnId = QStringLiteral("\"sale_return_id\" = ?");

// Empty ids (a line without a product or unit) are not asked for.
using OrderedTexts = vouchers::NonEmptyOrderedTexts;

// The tables a watch of the returns depends on. The serial table is not in the join, but
// collectSaleReturns reads it for each result, so it has to be listed for a changed serial to
// count.
const QSet<QString>& joinedTables() {
    static const QSet<QString> tables{QStringLiteral("sale_returns"),
                                      QStringLiteral("parties"),
                                      QStringLiteral("mst_tbl_payment_mode"),
                                      QStringLiteral("sale_return_details"),
                                      QStringLiteral("sale_return_details_quick"),
                                      QStringLiteral("sale_details"),
                                      QStringLiteral("sale_return_additional_charges"),
                                      QStringLiteral("mst_tbl_additional_charges"),
                                      QStringLiteral("products"),
                                      QStringLiteral("mst_tbl_units"),
                                      QStringLiteral("mst_tbl_unit_conversions"),
                                      QStringLiteral("sale_return_product_serial")};
    return tables;
}

using vouchers::joinedProduct;
using vouchers::voucherProductKey;

// The rate of a returnable sold line's row's return line unit to the product's unit.
const QString kReturnedUnitRate = QStringLiteral("returned_unit_rate");

// Reads the computed rate column of returnableSoldLinesQuery. A row without the column or with
// null counts as rate 1, which leaves a quantity unchanged when it is divided by it.
double returnedUnitRate(const ResultRow& row) {
    const database::SqlValue* rate = row.find(kReturnedUnitRate);
    if (!rate || rate->isNull()) return 1.0;
    // SQLite can hand the same expression over as a whole number or as a real, so both kinds are
    // read.
    return books::usableRate(rate->kind() == database::SqlValue::Kind::Integer ? double(rate->toInteger())
                                                                               : rate->toReal());
}

// The kind held by the variant picks the table. The return's id is passed in because a new line
// has none of its own yet.
void writeLineInsert(Batch& b, const ReturnLine& line, const QString& saleReturnId) {
    using namespace database::engine;
    if (const auto* l = std::get_if<SaleReturnLine>(&line))
        batchInsert(b, database::SaleReturnDetailsTable::definition(),
                    toReturnLineData(*l, saleReturnId).toColumns(false));
    else
        batchInsert(b, database::SaleReturnDetailsQuickTable::definition(),
                    toQuickReturnLineData(std::get<QuickSaleReturnLine>(line), saleReturnId).toColumns(false));
}

}  // namespace

SaleReturnRepository::SaleReturnRepository(database::engine::DatabaseClient& client)
    : client_(client),
      transactions_(client),
      sales_(client),
      logger_(core::Logger::get(QStringLiteral("SaleReturnRepository"))) {}

// A failed read is handed on as it is; the product is brought in once the stored prices are known.
RepositoryResult<books::LastPurchasePrices> SaleReturnRepository::lastPurchasePrices(
    const QString& businessId, const products::Product& product) const {
    const auto prices = books::getLastPurchasePrices(client_, businessId, product.id);
    if (!prices.ok()) return prices.failure();
    return books::withProductPrices(prices.value(), product);
}

// Expects finished records: ids, totals and stamps are set before this point, and this function
// just queues the rows. Charges are written as given, so those of 0 must be filtered out before
// the call.
RepositoryResult<> SaleReturnRepository::insertSaleReturn(const std::vector<SaleReturnAdditionalCharge>& charges,
                                                          const std::vector<ReturnLine>& lines,
                                                          const SaleReturn& saleReturn,
                                                          const std::optional<books::VoucherTransaction>& transaction,
                                                          const std::vector<books::TransactionDetailLine>& details) {
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("insert Sale Return"), uikit::tr2(texts::createSaleReturnFailed),
        [&](Batch& b) {
            using namespace database::engine;
            // The serials hang on the lines in memory but have a table of their own, so they are
            // gathered from all lines into one list of rows.
            const auto serialRows = serialRowsOfLines(lines, saleReturn.id);
            batchInsert(b, database::SaleReturnTable::definition(), toSaleReturnData(saleReturn).toColumns(false));
            // Two passes over the same list put all invoice lines before all quick lines, each
            // kind in its own order.
            for (const ReturnLine& line : lines)
                if (std::holds_alternative<SaleReturnLine>(line)) writeLineInsert(b, line, saleReturn.id);
            for (const ReturnLine& line : lines)
                if (std::holds_alternative<QuickSaleReturnLine>(line)) writeLineInsert(b, line, saleReturn.id);
            vouchers::batchInsertChildren(b, database::SaleReturnAdditionalChargeTable::definition(), charges,
                                          toSaleReturnChargeData, saleReturn.id);
            vouchers::batchInsertRows(b, database::SaleReturnProductSerialTable::definition(), serialRows);
            vouchers::batchInsertVoucherMoney(b, transaction, details);
        });
}

// Works on differences: removed rows are deleted by id, inserted ones added and kept ones replaced
// as a whole. A kept line or charge must therefore carry all its values, not just the changed
// ones.
RepositoryResult<> SaleReturnRepository::updateSaleReturn(
    const ListChanges<SaleReturnAdditionalCharge>& chargeChanges, const ListChanges<ReturnLine>& lineChanges,
    const SaleReturn& saleReturn, const std::optional<books::TransactionDetailLineDiff>& detailChanges,
    const std::optional<books::VoucherTransaction>& transaction) {
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("update Sale Return"), uikit::tr2(texts::updateSaleReturnFailed),
        [&](Batch& b) {
            using namespace database::engine;
            // Takes the kept lines too, because the return's serials are cleared below and written
            // anew. With the inserted lines alone, the serials of the kept ones would be lost.
            const auto serialRows = serialRowsOfLines(vouchers::insertedThenKept(lineChanges), saleReturn.id);
            const auto& invoiceTable = database::SaleReturnDetailsTable::definition();
            const auto& quickTable = database::SaleReturnDetailsQuickTable::definition();
            const auto& chargeTable = database::SaleReturnAdditionalChargeTable::definition();
            // A removed key does not tell the kind of its line, so the id is deleted from both
            // line tables; where it is absent the delete touches nothing.
            for (const QString& id : lineChanges.removedKeys) {
                batchDeleteById(b, invoiceTable, id);
                batchDeleteById(b, quickTable, id);
            }
            vouchers::batchDeleteIds(b, chargeTable, chargeChanges.removedKeys);
            for (const ReturnLine& line : lineChanges.insertedItems)
                if (std::holds_alternative<QuickSaleReturnLine>(line)) writeLineInsert(b, line, saleReturn.id);
            // No return id is passed here, unlike for an inserted line: a kept line was saved
            // before and brings its own, which the replaced row takes over.
            for (const ReturnLine& line : lineChanges.keptItems)
                if (const auto* l = std::get_if<QuickSaleReturnLine>(&line))
                    batchReplace(b, quickTable, toQuickReturnLineData(*l).toColumns(false));
            for (const ReturnLine& line : lineChanges.insertedItems)
                if (std::holds_alternative<SaleReturnLine>(line)) writeLineInsert(b, line, saleReturn.id);
            // The same for the invoice lines, which keep their saleReturnId as well.
            for (const ReturnLine& line : lineChanges.keptItems)
                if (const auto* l = std::get_if<SaleReturnLine>(&line))
                    batchReplace(b, invoiceTable, toReturnLineData(*l).toColumns(false));
            vouchers::batchInsertChildren(b, chargeTable, chargeChanges.insertedItems, toSaleReturnChargeData,
                                          saleReturn.id);
            vouchers::batchReplaceChildren(b, chargeTable, chargeChanges.keptItems, toSaleReturnChargeData);
            // Sets the existing header row by its id instead of replacing it.
            batchUpdate(b, database::SaleReturnTable::definition(), toSaleReturnData(saleReturn).toColumns(false),
                        kById, {saleReturn.id});
            // Must stay before the insert that follows; the other way round it would delete the
            // new serials as well.
            b.deleteWhere(QStringLiteral("sale_return_product_serial"), kBySaleReturnId, {saleReturn.id});
            vouchers::batchInsertRows(b, database::SaleReturnProductSerialTable::definition(), serialRows);
            vouchers::batchWriteEditedVoucherMoney(b, transaction, detailChanges);
        });
}

// The lines and charges to delete are those held by the record passed in, so it has to be loaded
// with both. The ids of the money and stock rows come from the caller, since the record does not
// hold them.
RepositoryResult<> SaleReturnRepository::deleteSaleReturn(const SaleReturn& saleReturn,
                                                          const QStringList& transactionDetailIds,
                                                          const QStringList& transactionIds) {
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("delete sale return"), uikit::tr2(texts::deleteSaleReturnFailed),
        [&](Batch& b) {
            using namespace database::engine;
            vouchers::batchDeleteVoucherMoney(b, transactionDetailIds, transactionIds);
            vouchers::batchDeleteItems(b, database::SaleReturnAdditionalChargeTable::definition(),
                                       saleReturn.additionalCharges);
            // A line's row is in one of the two line tables: both are asked.
            vouchers::batchDeleteItems(b, database::SaleReturnDetailsTable::definition(), saleReturn.lines, lineId);
            vouchers::batchDeleteItems(b, database::SaleReturnDetailsQuickTable::definition(), saleReturn.lines,
                                       lineId);
            batchDeleteById(b, database::SaleReturnTable::definition(), saleReturn.id);
            // Goes by the return's id, so the serials are removed even when the record's lines
            // were loaded without them.
            b.deleteWhere(QStringLiteral("sale_return_product_serial"), kBySaleReturnId, {saleReturn.id});
        });
}

// Hands the three builders and the insert to the shared save of a voucher. Charges pass through
// chargedOf here because the draft holds every charge of the entry, including those of 0.
RepositoryResult<SaleReturn> SaleReturnRepository::saveNewSaleReturn(const SaleReturnDraft& draft) {
    return vouchers::saveNewReturn<SaleReturn>(transactions_, books::TransactionType::saleReturn, draft,
                                               buildSaleReturn, buildSaleReturnTransaction, buildSaleReturnDetailLine,
                                               [&](const SaleReturn& saving, const books::VoucherTransaction& money,
                                                   const std::vector<books::TransactionDetailLine>& stockRows) {
                                                   return insertSaleReturn(chargedOf(draft), draft.lines, saving, money,
                                                                           stockRows);
                                               });
}

// The stored return is what the draft is compared with, and lines are matched by their id. The
// last lambda forwards whatever the shared save gives it, so the parameters of updateSaleReturn
// must keep the order in which that save passes them.
RepositoryResult<SaleReturn> SaleReturnRepository::saveEditedSaleReturn(const SaleReturnDraft& draft,
                                                                        const SaleReturn& stored) {
    // No stored money row: a new one, with every current line's stock row.
    return vouchers::saveEditedReturn(
        transactions_, books::TransactionType::saleReturn, draft, stored, stored.additionalCharges,
        [](const ReturnLine& line) { return lineId(line); }, true, buildSaleReturn, buildSaleReturnTransaction,
        buildSaleReturnDetailLine, [this](const auto&... parts) { return updateSaleReturn(parts...); });
}

// Each line meets each charge in this join: a return with 2 invoice lines and 3 charges comes as 6
// rows, which the reader has to fold. The inner joins leave out a return without a customer or pay
// mode row; the left joins keep one without lines or charges. The text ends after the joins, so
// that each caller can add its own WHERE and ORDER BY.
QString SaleReturnRepository::saleReturnJoinQuery() {
    return QStringLiteral(
               "SELECT %1 FROM \"sale_returns\" "
               "INNER JOIN \"parties\" ON \"parties\".\"id\" = \"sale_returns\".\"customer_id\" "
               "INNER JOIN \"mst_tbl_payment_mode\" ON \"mst_tbl_payment_mode\".\"id\" = "
               "\"sale_returns\".\"payment_mode_id\" "
               "LEFT OUTER JOIN \"sale_return_details\" ON \"sale_return_details\".\"sale_return_id\" = "
               "\"sale_returns\".\"id\" "
               "LEFT OUTER JOIN \"sale_return_details_quick\" ON \"sale_return_details_quick\".\"sale_return_id\" = "
               "\"sale_returns\".\"id\" "
               "LEFT OUTER JOIN \"sale_details\" ON \"sale_details\".\"id\" = "
               "\"sale_return_details\".\"sale_details_id\" "
               "LEFT OUTER JOIN \"sale_return_additional_charges\" ON "
               "\"sale_return_additional_charges\".\"sale_return_id\" = \"sale_returns\".\"id\" "
               "LEFT OUTER JOIN \"mst_tbl_additional_charges\" ON \"mst_tbl_additional_charges\".\"id\" = "
               "\"sale_return_additional_charges\".\"additional_charge_id\" "
               "LEFT OUTER JOIN \"products\" ON \"products\".\"id\" = \"sale_return_details\".\"product_id\" OR "
               "\"products\".\"id\" = \"sale_return_details_quick\".\"product_id\" "
               "LEFT OUTER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"sale_return_details\".\"unit_id\" OR "
               "\"mst_tbl_units\".\"id\" = \"sale_return_details_quick\".\"unit_id\" ")
               .arg(vouchers::selectColumnsOf<database::SaleReturnTable, database::PartyTable, database::PayModeTable,
                                              database::SaleReturnDetailsTable, database::SaleReturnDetailsQuickTable,
                                              database::SaleDetailsTable, database::SaleReturnAdditionalChargeTable,
                                              database::AdditionalChargeTable, database::ProductTable,
                                              database::UnitTable, database::UnitConversionTable>()) +
           books::oneUnitConversionJoin();
}

// The type is passed as two flags, due and cash; for all returns both are false. Lines and charges
// are sorted by creation time within a return because the folding adds them in the order of the
// rows.
BoundQuery SaleReturnRepository::saleReturnsQuery(const QString& businessId, const SaleReturnFilter& filter) {
    return vouchers::returnListQuery<BoundQuery>(
        saleReturnJoinQuery(), QStringLiteral("sale_returns"), QStringLiteral("\"customer_id\""), businessId,
        filter.type == SaleReturnType::due, filter.type == SaleReturnType::cash,
        {filter.startDate, filter.endDate, {}, filter.customerId, filter.payModeKey},
        QStringLiteral(" ORDER BY \"sale_returns\".\"return_date\" DESC, \"sale_returns\".\"id\", "
                       "\"sale_return_details\".\"created_at\", \"sale_return_details_quick\".\"created_at\", "
                       "\"sale_return_additional_charges\".\"created_at\""));
}

// Reads the serials for a whole list of returns at once; the caller sorts them out by return and
// product.
std::vector<SaleReturnProductSerial> SaleReturnRepository::readSaleReturnSerials(
    const QStringList& productIds, const QStringList& saleReturnIds) const {
    return vouchers::readVoucherSerials<database::SaleReturnProductSerialTable>(
        client_, QStringLiteral("sale_return_product_serial"), QStringLiteral("sale_return_id"), productIds,
        saleReturnIds, QString(), saleReturnSerialFromRow);
}

// Goes over the rows twice. The first pass collects the ids so that all serials can be read with
// one query instead of one per line; the second builds the returns and attaches the serials. It
// runs a read of its own, also when called from a watch.
std::vector<SaleReturn> SaleReturnRepository::collectSaleReturns(const std::vector<ResultRow>& rows) const {
    const database::SaleReturnTable headers;
    const database::SaleReturnDetailsTable invoiceLines;
    const database::SaleReturnDetailsQuickTable quickLines;
    OrderedTexts returnIds;
    OrderedTexts productIds;
    for (const ResultRow& row : rows) {
        returnIds.add(headers.readTable(row).id());
        // A left join without a match gives no line row, so each kind is asked for separately.
        if (const auto l = invoiceLines.readTableOrNull(row)) productIds.add(l->productId());
        if (const auto l = quickLines.readTableOrNull(row)) productIds.add(l->productId());
    }
    // A serial row names its return and product but not its line, so these two form the key. Lines
    // of the same product in one return therefore get the same list.
    const auto serials =
        vouchers::groupBy(readSaleReturnSerials(productIds.list(), returnIds.list()),
                          [](const SaleReturnProductSerial& s) { return voucherProductKey(s.saleReturnId, s.productId); });

    vouchers::VoucherFolding<SaleReturn> folding;
    for (const ResultRow& row : rows) {
        const database::SaleReturnTableData header = headers.readTable(row);
        // Rows of one return lead to the same record, which is started from the header when first
        // met. The customer and pay mode are set again for each row, with equal values.
        SaleReturn& r = vouchers::foldedReturnOf(folding, header, saleReturnFromRow);
        r.customer = parties::partyFromTableData(database::PartyTable().readTable(row));
        r.payMode = settings::payModeFromRow(database::PayModeTable().readTable(row));

        const std::optional<products::Product> product = joinedProduct(row);
        const std::optional<catalogue::Unit> unit = vouchers::joinedUnit(row);

        std::optional<ReturnLine> line;
        // The line table that has a row decides the kind. The invoice line is tried first, the
        // quick line when there is none, and a row with neither still serves for its header and
        // charge.
        if (const auto lineRow = invoiceLines.readTableOrNull(row)) {
            SaleReturnLine l = saleReturnLineFromRow(*lineRow);
            l.product = product;
            l.unit = unit;
            // The sold line is joined loosely: when its row is gone, the return line stays and its
            // saleDetails and saleId remain empty.
            if (const auto sold = database::SaleDetailsTable().readTableOrNull(row)) {
                l.saleDetails = sales::saleLineFromTableData(*sold);
                l.saleId = l.saleDetails->saleId.value_or(QString());
            }
            // Without a match productSerials stays unset, which is not the same as an empty list.
            if (const auto* group = vouchers::groupAt(serials, voucherProductKey(r.id, l.productId)))
                l.productSerials = *group;
            line = std::move(l);
        } else if (const auto quickRow = quickLines.readTableOrNull(row)) {
            QuickSaleReturnLine l = quickSaleReturnLineFromRow(*quickRow);
            l.product = product;
            l.unit = unit;
            line = std::move(l);
        }
        if (line) {
            // The same line comes back once for each charge, 3 times with 3 charges, and is kept
            // the first time. The list is used without a test, so the folding must have given the
            // return one when it was started.
            if (!vouchers::holdsLine(*r.lines, lineId(*line), [](const ReturnLine& l) { return lineId(l); }))
                r.lines->push_back(std::move(*line));
        }
        // The counterpart for charges, which are repeated once for each line.
        vouchers::addJoinedCharge<database::SaleReturnAdditionalChargeTable>(row, r.additionalCharges,
                                                                             saleReturnChargeFromRow);
    }
    return folding.take();
}

// The folding lambda holds this, so the repository must live as long as the watch can deliver.
WatchSubscription SaleReturnRepository::watchSaleReturns(const QString& businessId, const SaleReturnFilter& filter,
                                                         ReturnsCallback onData, ErrorCallback onError) const {
    const BoundQuery query = saleReturnsQuery(businessId, filter);
    return vouchers::watchFolded<SaleReturn>(
        client_, query.sql, query.params, joinedTables(),
        [this](const std::vector<ResultRow>& rows) { return collectSaleReturns(rows); }, std::move(onData), onError);
}

// Uses the same join and folding as the list, so a single return has the same content as one in
// the list. The order covers just lines and charges, as there is one header.
RepositoryResult<std::optional<SaleReturn>> SaleReturnRepository::readSaleReturnById(const QString& businessId,
                                                                                     const QString& id) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("readSaleReturnById"), uikit::tr2(texts::readSaleReturnFailed),
        [&]() -> std::optional<SaleReturn> {
            return vouchers::readReturnById(
                client_, saleReturnJoinQuery(), QStringLiteral("sale_returns"), id, businessId,
                QStringLiteral("ORDER BY \"sale_return_details\".\"created_at\", "
                               "\"sale_return_details_quick\".\"created_at\", "
                               "\"sale_return_additional_charges\".\"created_at\""),
                [this](const std::vector<ResultRow>& rows) { return collectSaleReturns(rows); });
        });
}

// A sold serial is returnable unless a return took it back later than this sale. If it was sold at
// time 10, returned at 20 and sold again at 30, the row of 10 is ruled out by the return, while
// the row of 30 has no later return and can be returned. Without the comparison of times the
// second sale could not be returned.
BoundQuery SaleReturnRepository::returnableSerialsQuery(const QStringList& saleIds, const QStringList& productIds) {
    const database::SaleProductSerialTable table;
    // The values must be joined in the order of the placeholders: products first, then sales, the
    // reverse of the parameters.
    return {QStringLiteral("SELECT %1 FROM \"sale_product_serial\" WHERE \"sale_product_serial\".\"product_id\" IN "
                           "(%2) AND \"sale_product_serial\".\"sale_id\" IN (%3) AND NOT EXISTS (SELECT 1 FROM "
                           "\"sale_return_product_serial\" AS \"sps\" WHERE \"sps\".\"product_id\" = "
                           "\"sale_product_serial\".\"product_id\" AND \"sps\".\"serial_no\" = "
                           "\"sale_product_serial\".\"serial_no\" AND \"sps\".\"created_at\" > "
                           "\"sale_product_serial\".\"created_at\")")
                .arg(table.selectColumns(), placeholders(productIds.size()), placeholders(saleIds.size())),
            valuesOf(productIds) + valuesOf(saleIds)};
}

std::vector<sales::SaleProductSerial> SaleReturnRepository::getReturnableSaleSerials(const QStringList& productIds,
                                                                                     const QStringList& saleIds) const {
    // With either list empty no serial can match, so no query with an empty IN list is sent.
    if (productIds.isEmpty() || saleIds.isEmpty()) return {};
    const BoundQuery query = returnableSerialsQuery(saleIds, productIds);
    std::vector<sales::SaleProductSerial> serials;
    const database::SaleProductSerialTable table;
    for (const ResultRow& row : database::engine::toResultRows(client_.select(query.sql, query.params)))
        serials.push_back(sales::saleProductSerialFromRow(table.readTable(row)));
    return serials;
}

// Gives a row for each pair of sold line and return line, and one row for a sold line without
// returns. The extra column holds the rate of the return line's unit, which can differ from the
// unit of the sale. The sale's id is the one value to bind.
QString SaleReturnRepository::returnableSoldLinesQuery() {
    return QStringLiteral(
               "SELECT %1, %2 AS \"%3\" FROM \"sale_details\" "
               "LEFT OUTER JOIN \"products\" ON \"products\".\"id\" = \"sale_details\".\"product_id\" "
               "LEFT OUTER JOIN \"services\" ON \"services\".\"id\" = \"sale_details\".\"service_id\" "
               "LEFT OUTER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"sale_details\".\"unit_id\" "
               "%4"
               "LEFT OUTER JOIN \"sale_return_details\" ON \"sale_return_details\".\"sale_details_id\" = "
               "\"sale_details\".\"id\" "
               "WHERE \"sale_details\".\"sale_id\" = ? ORDER BY \"sale_details\".\"created_at\", "
               "\"sale_details\".\"id\"")
        .arg(vouchers::selectColumnsOf<database::SaleDetailsTable, database::ProductTable, database::ServiceTable,
                                       database::UnitTable, database::UnitConversionTable,
                                       database::SaleReturnDetailsTable>(),
             books::unitRateSql(QStringLiteral("\"sale_return_details\".\"unit_id\""),
                                QStringLiteral("\"products\".\"unit_id\"")),
             kReturnedUnitRate, books::oneUnitConversionJoin());
}

// Gathers ids and reads the serials, then sums what was returned, then builds the sold lines with
// what is left. The sum needs all rows before the first line is built, since the returns of one
// sold line are spread over several rows.
std::vector<sales::SaleLine> SaleReturnRepository::toReturnableSoldLines(const std::vector<ResultRow>& rows) const {
    const database::SaleDetailsTable soldLines;
    const database::SaleReturnDetailsTable returnLines;
    const database::ProductTable productTable;
    OrderedTexts saleIds, productIds;
    for (const ResultRow& row : rows) {
        const auto sold = soldLines.readTable(row);
        saleIds.add(sold.saleId());
        // The line of a service has no product and thus no serials to ask for.
        if (sold.productId()) productIds.add(*sold.productId());
    }
    const auto serials = getReturnableSaleSerials(productIds.list(), saleIds.list());
    // Returned so far per sold line, in the product's own unit; each return line once.
    QHash<QString, double> returned;
    QSet<QString> counted;
    for (const ResultRow& row : rows) {
        const auto r = returnLines.readTableOrNull(row);
        const auto p = productTable.readTableOrNull(row);
        // Rows without a return line or product add nothing. A return line that turns up in more
        // than one row must not be counted twice.
        if (!r || !p || counted.contains(r->id())) continue;
        counted.insert(r->id());
        // The rate says how many of the unit make one own unit, so the quantity is divided: 6
        // pieces at 12 to the box are 0.5 box. Returns in different units can then be added up.
        returned[r->saleDetailsId()] += r->quantity() / returnedUnitRate(row);
    }

    std::vector<sales::SaleLine> out;
    QSet<QString> built;
    for (const ResultRow& row : rows) {
        const auto sold = soldLines.readTable(row);
        // A sold line with two returns comes in two rows; it is built from the first, as the sum
        // already covers both.
        if (built.contains(sold.id())) continue;
        built.insert(sold.id());
        sales::SaleLine line = sales::saleLineFromTableData(sold);
        line.product = joinedProduct(row);
        if (const auto service = database::ServiceTable().readTableOrNull(row))
            line.service = catalogue::serviceFromTableData(*service);
        line.unit = vouchers::joinedUnit(row);
        // A service, or a line without a unit, keeps the quantity as sold.
        if (productTable.readTableOrNull(row) && sold.unitId()) {
            const double rate = books::conversionRateOf(line.unit);
            // Goes to the own unit, subtracts and goes back: 24 pieces at rate 12 are 2 boxes,
            // less 0.5 returned leaves 1.5, which is 18 pieces. A line returned in full stays in
            // the list with 0.
            line.quantity = (sold.quantity() / rate - returned.value(sold.id(), 0)) * rate;
        }
        std::vector<sales::SaleProductSerial> own;
        // Serials belong to a sale and a product, not to a line, so lines of the same product in
        // one sale get the same ones.
        for (const sales::SaleProductSerial& s : serials)
            if (s.saleId == sold.saleId() && line.productId && s.productId == *line.productId) own.push_back(s);
        // A product line gets a list even when it is empty, meaning that no serial is left to
        // return. A service line without serials keeps it unset.
        if (!own.empty() || line.product) line.productSerials = std::move(own);
        out.push_back(std::move(line));
    }
    return out;
}

WatchSubscription SaleReturnRepository::watchReturnableSoldLines(const QString& saleId, SoldLinesCallback onData,
                                                                 ErrorCallback onError) const {
    // Both serial tables are here because the folding reads them in a query of its own; a serial
    // sold or taken back has to renew the lines too.
    static const QSet<QString> tables{QStringLiteral("sale_details"),
                                      QStringLiteral("products"),
                                      QStringLiteral("services"),
                                      QStringLiteral("mst_tbl_units"),
                                      QStringLiteral("mst_tbl_unit_conversions"),
                                      QStringLiteral("sale_return_details"),
                                      QStringLiteral("sale_product_serial"),
                                      QStringLiteral("sale_return_product_serial")};
    return vouchers::watchFolded<sales::SaleLine>(
        client_, returnableSoldLinesQuery(), {saleId}, tables,
        [this](const std::vector<ResultRow>& rows) { return toReturnableSoldLines(rows); }, std::move(onData),
        onError);
}

}  // namespace returns
