/*
 * Writes, deletes, reads and watches whole sales, each made of a header with its lines, charges,
 * installments, serials, warranties and money rows. Writes check what may refuse them first and
 * then queue their rows in one batch. Reads run a joined query whose rows repeat the sale, collect
 * the ids found in them, fetch serials, warranties or installments for all of those sales at once,
 * and fold the rows into one record per sale. Serials and installments belong to a sale by its id,
 * but warranties belong to it by invoice number, so edits and deletes have to keep to that key.
 */
#include "sales/data/sale_repository.h"

#include "database/engine/bound_values.h"
#include "database/engine/app_database.h"
#include "database/generated/schema_tables.h"
#include "sales/data/sale_texts.h"
#include "vouchers/data/voucher_batch_steps.h"
#include "vouchers/data/voucher_joined_reads.h"
#include "books/data/voucher_units.h"
#include "vouchers/data/voucher_repository_names.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <utility>

namespace sales {

using namespace vouchers::repository_names;

namespace {
// Serves the serials in an edit, and both serials and installments in a delete; the one bound
// value is the sale's id.
const QString kBySaleId = QStringLiteral("\"sale_id\" = ?");

// A whole id list bound as one JSON array, so that no list can exceed the bound-value limit.
const QString kInJsonArray = QStringLiteral("(SELECT \"value\" FROM json_each(?))");
// The ids a and b become the text ["a","b"], which json_each turns back into one row per id.
// However many ids there are, the statement binds a single value for them.
QString jsonArrayOf(const QStringList& texts) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

using vouchers::addOnce;

// Sale S1 with product P7 gives "S1_P7". A service line has no product and gives "S1_", which
// matches no group, because keysOf leaves empty product ids out of the reads. Both sides of a
// lookup must build their key here, or they will not meet.
QString groupKey(const QString& a, const std::optional<QString>& b) {
    return a + QStringLiteral("_") + b.value_or(QString());
}

using vouchers::groupBy;
using vouchers::groupOf;

// The sale of a row, made from the row's "sales" part on first sight.
class SaleFolding {
public:
    // The row's sale part is decoded for every row, since its id is needed to find the sale, but
    // it is converted to a record only once. The reference points into the folding, so callers
    // fill the sale in through it directly.
    Sale& saleOf(const ResultRow& row) {
        const database::SaleTableData saleRow = database::SaleTable().readTable(row);
        return folding_.voucherOf(saleRow.id(), [&] { return saleFromTableData(saleRow); });
    }
    // Each reader calls this once, after its last row, to hand over the finished sales.
    std::vector<Sale> take() { return folding_.take(); }

private:
    vouchers::VoucherFolding<Sale> folding_;
};

// Sale ids, invoice numbers and the product ids of the line parts, in order of first appearance.
struct RowKeys {
    // Used to read the serials and the installments.
    OrderedTexts saleIds;
    // Used to read the warranties, which store the invoice number of their sale and not its id.
    OrderedTexts invoiceNos;
    // Used to read both serials and warranties. When no line has a product this stays empty and
    // neither read reaches the database.
    OrderedTexts productIds;
};

// Runs over the rows before they are folded, so that each follow-up read is one query for all the
// sales instead of one per sale. Joined rows repeat their sale: two lines with three charges give
// six rows but still one sale id and one invoice number.
RowKeys keysOf(const std::vector<ResultRow>& rows) {
    RowKeys keys;
    const database::SaleTable sales;
    const database::SaleDetailsTable lines;
    for (const ResultRow& row : rows) {
        const database::SaleTableData sale = sales.readTable(row);
        keys.saleIds.add(sale.id());
        keys.invoiceNos.add(sale.invoiceNo());
        // A sale without lines still has a row through the outer join, with its line part null; it
        // adds its sale id and invoice number but no product.
        if (const auto line = lines.readTableOrNull(row))
            if (line->productId() && !line->productId()->isEmpty()) keys.productIds.add(*line->productId());
    }
    return keys;
}

// The line of a row's "sale_details" part with its product and service.
SaleLine lineOfRow(const database::SaleDetailsTableData& lineRow, const ResultRow& row,
                   const std::optional<catalogue::ProductBrand>& brand) {
    SaleLine line = saleLineFromTableData(lineRow);
    // The product stays absent when the join found none: for a service line, and in the warranty
    // watch also for a product without warranty days.
    if (const auto product = database::ProductTable().readTableOrNull(row))
        line.product = products::productFromTableData(*product, brand, std::nullopt, std::nullopt, std::nullopt);
    if (const auto service = database::ServiceTable().readTableOrNull(row))
        line.service = catalogue::serviceFromTableData(*service);
    return line;
}

// An installment's row, always under this sale (a kept one too).
auto installmentRowOf(const QString& saleId) {
    // The sale id is captured by value, so the returned callable does not depend on the caller's
    // string. The second parameter is ignored: the captured id decides the parent.
    return [saleId](const SaleInstallment& installment, const std::optional<QString>&) {
        return saleInstallmentToTableData(installment, saleId);
    };
}

// Runs the query and converts its rows one by one in the order the query gives them. The item type
// is whatever `convert` returns for a `Row`. The SQL must select the columns through the same
// table's `selectColumns`, because the rows are decoded under that table's aliased name.
template <typename Row, typename Convert>
auto readAll(database::engine::DatabaseClient& client, const QString& sql, const QVariantList& params,
             const database::TableObject& table, Convert convert) {
    std::vector<decltype(convert(std::declval<Row>()))> items;
    for (const ResultRow& row : database::engine::toResultRows(client.select(sql, params)))
        items.push_back(convert(Row::fromRow(row, table.aliasedTableName())));
    return items;
}

// The rows of `tableName` whose two columns are in these lists, each once as a JSON array; none
// when either list is empty.
template <typename Table, typename Convert>
auto readBothIn(database::engine::DatabaseClient& client, const QString& tableName, const QString& firstColumn,
                const QStringList& firstIds, const QString& secondColumn, const QStringList& secondIds,
                Convert convert) {
    using Row = decltype(Table().readTable(std::declval<const ResultRow&>()));
    // With either list empty no row can match, so the answer is given without a query. The
    // declared type has to equal the one readAll returns, since both returns share one deduced
    // type.
    if (firstIds.isEmpty() || secondIds.isEmpty()) return std::vector<decltype(convert(std::declval<Row>()))>{};
    const Table table;
    // %5 is used twice, so the statement holds two separate json_each parameters. They are bound
    // in the order they appear, first the ids of the first column and then those of the second;
    // swapping the two arrays would compare each column with the wrong ids.
    return readAll<Row>(client,
                        QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" IN %5 AND \"%4\" IN %5")
                            .arg(table.selectColumns(), tableName, firstColumn, secondColumn, kInJsonArray),
                        {jsonArrayOf(firstIds), jsonArrayOf(secondIds)}, table, convert);
}

}  // namespace

SaleRepository::SaleRepository(database::engine::DatabaseClient& client)
    : client_(client),
      transactions_(client),
      logger_(core::Logger::get(QStringLiteral("SaleRepository"))) {}

// Stores a new sale in one batch: header, lines, warranties, charges, serials, money rows, reuse
// record and installments. Only the transaction and the reuse record are optional; the warranties
// and serials are not passed in but derived from the lines.
RepositoryResult<> SaleRepository::insertSale(const std::vector<SaleAdditionalCharge>& charges,
                                              const std::vector<SaleLine>& lines, const Sale& sale,
                                              const std::vector<SaleInstallment>& installments,
                                              const std::optional<books::VoucherTransaction>& transaction,
                                              const std::vector<books::TransactionDetailLine>& transactionDetails,
                                              const std::optional<stock::ReuseProductRecord>& reuseRecord) {
    // The money row's kind comes with the master data; without it the sale is not written at all.
    const auto saleType = transactions_.requireTransactionType(books::TransactionType::sale);
    if (!saleType.ok()) return saleType.failure();
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("insert Sale"), uikit::tr2(texts::createSaleFailed), [&](Batch& b) {
            using namespace database::engine;
            const auto serialRows = saleSerialRows(lines, sale.id);
            // The header is queued ahead of the lines, charges, serials and installments that
            // carry its id.
            batchInsert(b, database::SaleTable::definition(), saleToTableData(sale).toColumns(false));
            vouchers::batchInsertChildren(b, database::SaleDetailsTable::definition(), lines, saleLineToTableData,
                                          sale.id);
            // The warranties come out of the lines, and each is converted together with the sale,
            // because a warranty row finds its sale by invoice number.
            for (const ProductWarranty& warranty : saleWarrantiesOfLines(lines))
                batchInsert(b, database::WarrantyTable::definition(),
                            warrantyToTableData(warranty, sale).toColumns(false));
            // A charge of no amount is not part of the sale: never stored, and removed when it drops to 0.
            vouchers::batchInsertCharges(b, database::SaleAdditionalChargeTable::definition(), charges,
                                         saleChargeToTableData, sale.id);
            vouchers::batchInsertRows(b, database::SaleProductSerialTable::definition(), serialRows);
            vouchers::batchInsertVoucherMoney(b, transaction, transactionDetails);
            // Replaces a record stored under the same key instead of failing on it; without a
            // record nothing is written to that table.
            if (reuseRecord)
                batchInsertOrReplace(b, database::ReuseProductHistoryTable::definition(),
                                     stock::toReuseProductHistoryData(*reuseRecord).toColumns(false));
            vouchers::batchInsertChildren(b, database::SaleInstallmentTable::definition(), installments,
                                          installmentRowOf(sale.id), sale.id);
        });
}

// Tells whether a sale return names one of these lines. One match is enough, so the query stops at
// the first row. updateSale asks this only about the lines an edit removes.
bool SaleRepository::anyLineReturned(const QStringList& lineIds) const {
    // An edit that removes no line needs no query.
    if (lineIds.isEmpty()) return false;
    // Each id gets its own placeholder here, so the number of placeholders and the number of bound
    // values must both come from the same list.
    const auto row = client_.getFirstOrNull(
        QStringLiteral("SELECT 1 FROM \"sale_return_details\" WHERE \"sale_details_id\" IN (%1) LIMIT 1")
            .arg(placeholders(lineIds.size())),
        valuesOf(lineIds));
    return row.has_value();
}

// Applies an edit as differences. Charges and lines are always given as changes; warranties and
// installments are optional, and leaving them out keeps the stored rows untouched. Serials are the
// exception: they are all deleted and written again. The sale type and the returned lines are
// checked before the batch begins, so a refusal writes nothing.
RepositoryResult<> SaleRepository::updateSale(const ListChanges<SaleAdditionalCharge>& chargeChanges,
                                              const ListChanges<SaleLine>& lineChanges,
                                              const std::optional<ListChanges<SaleInstallment>>& installmentChanges,
                                              const Sale& sale,
                                              const std::optional<books::TransactionDetailLineDiff>& detailChanges,
                                              const std::optional<books::VoucherTransaction>& transaction,
                                              const std::optional<ListChanges<ProductWarranty>>& warrantyChanges,
                                              const std::optional<stock::ReuseProductRecord>& reuseRecord) {
    const auto saleType = transactions_.requireTransactionType(books::TransactionType::sale);
    if (!saleType.ok()) return saleType.failure();
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update Sale"), uikit::tr2(texts::updateSaleFailed), [&]() -> RepositoryResult<> {
            // A sale return names its lines: dropping one would leave the return pointing at nothing.
            if (anyLineReturned(lineChanges.removedKeys))
                return database::refusal(uikit::tr2(texts::returnedLineRemoved));
            // Worked out before the batch from the line changes. The rows must cover the whole
            // sale and not only the edited lines, because the batch deletes every stored serial of
            // the sale.
            const auto serialRows = saleSerialRowsForUpdate(lineChanges, sale.id);
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                vouchers::batchWriteChargeChanges(b, database::SaleAdditionalChargeTable::definition(), chargeChanges,
                                                  saleChargeToTableData, sale.id);
                vouchers::batchWriteChildChanges(b, database::SaleDetailsTable::definition(), lineChanges,
                                                 saleLineToTableData, sale.id);

                // The header is updated in place under its own id, so the rows that refer to the
                // sale keep their parent.
                batchUpdate(b, database::SaleTable::definition(), saleToTableData(sale).toColumns(false), kById,
                            {sale.id});
                // This must stay ahead of the serial insert further down: run after it, the delete
                // would take the new rows as well.
                b.deleteWhere(QStringLiteral("sale_product_serial"), kBySaleId, {sale.id});

                // Without warranty changes the stored rows keep the invoice number they have. An
                // edit that changes the number therefore has to pass the kept warranties too, so
                // that they can follow it.
                if (warrantyChanges) {
                    const auto& warrantyTable = database::WarrantyTable::definition();
                    for (const QString& id : warrantyChanges->removedKeys) batchDeleteById(b, warrantyTable, id);
                    for (const ProductWarranty& warranty : warrantyChanges->insertedItems)
                        batchInsert(b, warrantyTable, warrantyToTableData(warranty, sale).toColumns(false));
                    // Kept warranties keep their dates but follow the invoice number, by which the
                    // reads and the delete find them.
                    for (ProductWarranty warranty : warrantyChanges->keptItems) {
                        // The loop variable is a copy, so the caller's kept items stay as they
                        // were. When an edit moves the sale from invoice 7 to 8, the kept warranty
                        // is stored with 8, and a read by the new number finds it.
                        warranty.saleVoucherNo = sale.invoiceNo;
                        // Converted without the sale, unlike an inserted warranty, so the row is
                        // built from the kept warranty alone.
                        batchReplace(b, warrantyTable, warrantyToTableData(warranty).toColumns(false));
                    }
                }
                // Insert-or-replace: an edit of a sale that has no record yet writes one.
                if (reuseRecord)
                    batchInsertOrReplace(b, database::ReuseProductHistoryTable::definition(),
                                         stock::toReuseProductHistoryData(*reuseRecord).toColumns(false));
                // An absent value means that the plan was not edited and leaves its rows alone. A
                // plan that is to be cleared has to come as changes that remove its installments.
                if (installmentChanges)
                    vouchers::batchWriteChildChanges(b, database::SaleInstallmentTable::definition(),
                                                     *installmentChanges, installmentRowOf(sale.id), sale.id);
                // Queued after the delete above, so these become the sale's complete set of
                // serials.
                vouchers::batchInsertRows(b, database::SaleProductSerialTable::definition(), serialRows);
                // Written whether or not it is stored yet: a sale saved without its money row gets one.
                vouchers::batchWriteEditedVoucherMoney(b, transaction, detailChanges);
            });
            return {};
        });
}

// Tells whether a sale return refers to one of the sale's lines. An empty id names no stored sale
// and answers false without a query. A query that fails gives a failure and not false, which lets
// deleteSale refuse in that case.
RepositoryResult<bool> SaleRepository::isSaleUsedInReturn(const QString& saleId) const {
    if (saleId.isEmpty()) return false;
    return database::runRepositoryOperation(
        logger_, QStringLiteral("Sale deletion validation failed"), uikit::tr2(texts::deleteSaleFailed), [&] {
            // The inner joins need the return's header as well as its detail row. A sale with
            // three returned lines gives three joined rows, which count as one distinct sale, and
            // CASE turns that into 1; with no match the count is 0 and so is the result.
            const auto row = client_.getFirstOrNull(
                QStringLiteral(
                    "SELECT CASE WHEN COUNT(DISTINCT sales.id) > 0 THEN 1 ELSE 0 END as count FROM sales INNER JOIN "
                    "sale_details ON sales.id = sale_details.sale_id INNER JOIN sale_return_details ON "
                    "sale_return_details.sale_details_id = sale_details.id INNER JOIN sale_returns ON "
                    "sale_returns.id = sale_return_details.sale_return_id WHERE sales.id = ?"),
                {saleId});
            return row && row->value(0).toLongLong() > 0;
        });
}

// Tells whether a customer's payment was recorded against one of the sale's installments. It goes
// from the sale to its installments and from them to the receipts, so a sale without a plan
// answers false. As with the return check, a failed query is a failure and not a no.
RepositoryResult<bool> SaleRepository::hasInstallmentReceipts(const QString& saleId) const {
    if (saleId.isEmpty()) return false;
    return database::runRepositoryOperation(
        logger_, QStringLiteral("Sale deletion validation failed"), uikit::tr2(texts::deleteSaleFailed), [&] {
            // EXISTS answers 1 or 0 in a single row, so the value is tested and not the presence
            // of a row.
            const auto row = client_.getFirstOrNull(
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"party_receive_payments\" WHERE "
                               "\"sale_installment_id\" IN (SELECT \"id\" FROM \"sale_installment\" "
                               "WHERE \"sale_id\" = ?))"),
                {saleId});
            return row && row->value(0).toLongLong() > 0;
        });
}

// Deletes a sale with everything stored under it, once no return and no installment receipt refers
// to it. The sale must be passed with its lines and charges loaded, because those rows are deleted
// from the lists it holds; a header from saleHeadersFromRows has neither. Serials and installments
// go by sale id, warranties by invoice number, and the money rows by the ids the caller gives.
RepositoryResult<> SaleRepository::deleteSale(const Sale& sale,
                                              const std::optional<stock::ReuseProductRecord>& reuseRecord,
                                              const QStringList& detailIds, const QStringList& transactionIds) {
    // Both checks run before the batch is opened, so a refused delete has queued nothing.
    const RepositoryResult<bool> used = isSaleUsedInReturn(sale.id);
    // A check that could not run refuses: a return may still name the sale's lines.
    if (!used.ok()) return used.failure();
    if (used.value()) return database::refusal(uikit::tr2(texts::saleUsedInReturn));
    const RepositoryResult<bool> paid = hasInstallmentReceipts(sale.id);
    // Likewise: a receipt would be left naming an installment that no longer exists.
    if (!paid.ok()) return paid.failure();
    if (paid.value()) return database::refusal(uikit::tr2(texts::installmentReceiptsExist));
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("delete sale"), uikit::tr2(texts::deleteSaleFailed), [&](Batch& b) {
            using namespace database::engine;
            // The money rows are named by the caller's two id lists and not looked up from the
            // sale, so both lists have to be complete.
            vouchers::batchDeleteVoucherMoney(b, detailIds, transactionIds);
            batchDeleteById(b, database::ReuseProductHistoryTable::definition(),
                            reuseRecord ? reuseRecord->id : QString());
            vouchers::batchDeleteItems(b, database::SaleAdditionalChargeTable::definition(), sale.additionalCharges);
            vouchers::batchDeleteItems(b, database::SaleDetailsTable::definition(), sale.lines);
            // Warranties carry no sale id. The business is part of the condition so that a sale of
            // another business with the same invoice number keeps its warranties.
            b.deleteWhere(QStringLiteral("product_warranties"),
                          QStringLiteral("\"sale_voucher_no\" = ? AND \"business_id\" = ?"),
                          {sale.invoiceNo, sale.businessId});
            batchDeleteById(b, database::SaleTable::definition(), sale.id);
            b.deleteWhere(QStringLiteral("sale_product_serial"), kBySaleId, {sale.id});
            // By sale id and not from the record's own list, so the plan goes even when the sale
            // was passed without its installments.
            b.deleteWhere(QStringLiteral("sale_installment"), kBySaleId, {sale.id});
        });
}

// Selects whole sales without a condition or order, which the caller appends. Lines and charges
// are joined side by side, so a sale with 2 lines and 3 charges comes back as 6 rows for
// salesFromRows to fold. The outer joins keep a sale that has no lines or charges, while a sale
// whose customer or pay mode is not found is left out. A table added to the column list needs its
// join here, and the other way round.
QString SaleRepository::selectSalesJoined() {
    return QStringLiteral(
               "SELECT %1 FROM \"sales\" "
               "INNER JOIN \"parties\" ON \"parties\".\"id\" = \"sales\".\"customer_id\" "
               "INNER JOIN \"mst_tbl_payment_mode\" ON \"mst_tbl_payment_mode\".\"id\" = \"sales\".\"payment_mode_id\" "
               "LEFT OUTER JOIN \"sale_details\" ON \"sale_details\".\"sale_id\" = \"sales\".\"id\" "
               "LEFT OUTER JOIN \"products\" ON \"products\".\"id\" = \"sale_details\".\"product_id\" "
               "LEFT OUTER JOIN \"services\" ON \"services\".\"id\" = \"sale_details\".\"service_id\" "
               "LEFT OUTER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"sale_details\".\"unit_id\" "
               "LEFT OUTER JOIN \"product_brands\" ON \"product_brands\".\"id\" = \"products\".\"brand_id\" "
               "%2"
               "LEFT OUTER JOIN \"sale_additional_charges\" ON \"sale_additional_charges\".\"sale_id\" = "
               "\"sales\".\"id\" "
               "LEFT OUTER JOIN \"mst_tbl_additional_charges\" ON \"mst_tbl_additional_charges\".\"id\" = "
               "\"sale_additional_charges\".\"additional_charge_id\"")
        .arg(vouchers::selectColumnsOf<database::SaleTable, database::PartyTable, database::PayModeTable,
                                       database::SaleDetailsTable, database::ProductTable, database::ServiceTable,
                                       database::UnitTable, database::ProductBrandTable, database::UnitConversionTable,
                                       database::SaleAdditionalChargeTable, database::AdditionalChargeTable>(),
             books::oneUnitConversionJoin());
}

// The two lists are matched independently: for sales S1 and S2 and products P1 and P2 the result
// can hold any of the four pairs. Callers sort the rows to their lines afterwards by sale and
// product.
std::vector<SaleProductSerial> SaleRepository::getSaleSerials(const QStringList& productIds,
                                                              const QStringList& saleIds) const {
    return readBothIn<database::SaleProductSerialTable>(client_, QStringLiteral("sale_product_serial"),
                                                        QStringLiteral("product_id"), productIds,
                                                        QStringLiteral("sale_id"), saleIds, saleProductSerialFromRow);
}

// Looks warranties up by invoice number, the key that updateSale keeps current and deleteSale
// deletes by. Callers match the result to the lines by invoice number and product.
std::vector<ProductWarranty> SaleRepository::productWarrantyListFromRows(const QStringList& productIds,
                                                                         const QStringList& invoiceNos) const {
    return readBothIn<database::WarrantyTable>(client_, QStringLiteral("product_warranties"),
                                               QStringLiteral("product_id"), productIds,
                                               QStringLiteral("sale_voucher_no"), invoiceNos, productWarrantyFromRow);
}

// Reads the plans of all the given sales together, ordered by serial number across the sales; the
// caller then groups them by sale id.
std::vector<SaleInstallment> SaleRepository::getSaleInstallments(const QStringList& saleIds) const {
    if (saleIds.isEmpty()) return {};
    const database::SaleInstallmentTable table;
    // One JSON array parameter: a long period's ids stay within SQLite's variable limit.
    return readAll<database::SaleInstallmentTableData>(
        client_,
        QStringLiteral("SELECT %1 FROM \"sale_installment\" WHERE \"sale_id\" IN %2 ORDER BY \"serial_no\" ASC")
            .arg(table.selectColumns(), kInJsonArray),
        {jsonArrayOf(saleIds)}, table, saleInstallmentFromData);
}

// Builds full sales from the rows of selectSalesJoined. Serials, warranties and installments are
// read first, one query each for all the sales, and grouped by key; the loop then only looks them
// up. The sales come out in the order of their rows, so the query's ORDER BY decides it.
std::vector<Sale> SaleRepository::salesFromRows(const std::vector<ResultRow>& rows) const {
    const RowKeys keys = keysOf(rows);
    const auto serials = groupBy(getSaleSerials(keys.productIds.list(), keys.saleIds.list()),
                                 [](const SaleProductSerial& s) { return groupKey(s.saleId, s.productId); });
    // An absent invoice number becomes an empty first part of the key, so that such a warranty can
    // still be grouped.
    const auto warranties =
        groupBy(productWarrantyListFromRows(keys.productIds.list(), keys.invoiceNos.list()),
                [](const ProductWarranty& w) { return groupKey(w.saleVoucherNo.value_or(QString()), w.productId); });
    const auto installments =
        groupBy(getSaleInstallments(keys.saleIds.list()), [](const SaleInstallment& i) { return i.saleId; });

    SaleFolding folding;
    for (const ResultRow& row : rows) {
        // Several rows can lead to the same sale. Its customer and pay mode are set again on each
        // of them, with the same values, while lines and charges are added once.
        Sale& sale = folding.saleOf(row);
        sale.customer = parties::partyFromTableData(database::PartyTable().readTable(row));
        sale.paymentMode = settings::payModeFromRow(database::PayModeTable().readTable(row));
        // Null for a sale without lines, which still gets its customer, pay mode, charges and
        // installments from the row.
        if (const auto lineRow = database::SaleDetailsTable().readTableOrNull(row)) {
            std::optional<catalogue::ProductBrand> brand;
            if (const auto brandRow = database::ProductBrandTable().readTableOrNull(row))
                brand = catalogue::brandFromTableData(*brandRow);
            SaleLine line = lineOfRow(*lineRow, row, brand);
            line.unit = vouchers::joinedUnit(row);
            line.brand = brand;
            // Matched by sale and product, not by line: two lines of the same product in one sale
            // get the same serials, and likewise the same warranties.
            line.productSerials = groupOf(serials, groupKey(sale.id, line.productId));
            line.warranties = groupOf(warranties, groupKey(sale.invoiceNo, line.productId));
            // A line comes back once for each charge of the sale. With two charges it is built
            // twice and kept once.
            addOnce(sale.lines, std::move(line));
        }
        vouchers::addJoinedCharge<database::SaleAdditionalChargeTable>(row, sale.additionalCharges,
                                                                       saleAdditionalChargeFromTableData);
        // Outside the line branch, so a sale without lines gets its plan too.
        sale.installments = groupOf(installments, sale.id);
    }
    return folding.take();
}

// Folds header rows without touching the database, which is what lets watchTotalSales run it on
// the worker. Lines, charges and installments stay absent in the result. The rows have to carry
// the sale, customer and pay mode parts that selectSaleHeadersJoined selects.
std::vector<Sale> SaleRepository::saleHeadersFromRows(const std::vector<ResultRow>& rows) {
    SaleFolding folding;
    for (const ResultRow& row : rows) {
        Sale& sale = folding.saleOf(row);
        sale.customer = parties::partyFromTableData(database::PartyTable().readTable(row));
        sale.paymentMode = settings::payModeFromRow(database::PayModeTable().readTable(row));
    }
    return folding.take();
}

// The light counterpart of selectSalesJoined: with no lines or charges joined, a sale does not
// multiply into several rows. As there, a sale whose customer or pay mode is not found is left
// out.
QString SaleRepository::selectSaleHeadersJoined() {
    return QStringLiteral(
               "SELECT %1 FROM \"sales\" "
               "INNER JOIN \"parties\" ON \"parties\".\"id\" = \"sales\".\"customer_id\" "
               "INNER JOIN \"mst_tbl_payment_mode\" ON \"mst_tbl_payment_mode\".\"id\" = \"sales\".\"payment_mode_id\"")
        .arg(vouchers::selectColumnsOf<database::SaleTable, database::PartyTable, database::PayModeTable>());
}

// Builds the sales of watchSalesForWarranty, whose rows always hold a line and never a pay mode or
// charges. Pay mode, charges and installments therefore stay absent. Serials and warranties are
// matched by walking the full lists for each line.
std::vector<Sale> SaleRepository::salesForWarrantyFromRows(const std::vector<ResultRow>& rows) const {
    const RowKeys keys = keysOf(rows);
    const auto serials = getSaleSerials(keys.productIds.list(), keys.saleIds.list());
    const auto warranties = productWarrantyListFromRows(keys.productIds.list(), keys.invoiceNos.list());
    SaleFolding folding;
    for (const ResultRow& row : rows) {
        Sale& sale = folding.saleOf(row);
        sale.customer = parties::partyFromTableData(database::PartyTable().readTable(row));
        SaleLine line = lineOfRow(database::SaleDetailsTable().readTable(row), row, std::nullopt);
        // This query joins no unit conversion, so the unit is made with a fixed 1.0.
        if (const auto unit = database::UnitTable().readTableOrNull(row))
            line.unit = catalogue::unitFromTableData(*unit, 1.0);
        // The list is created before the search, so a line without serials carries an empty list
        // and not an absent one. The warranties below are treated the same way.
        line.productSerials.emplace();
        for (const SaleProductSerial& s : serials)
            if (s.saleId == sale.id && line.productId && s.productId == *line.productId)
                line.productSerials->push_back(s);
        line.warranties.emplace();
        // A warranty without an invoice number equals no sale's number and is passed over, and a
        // service line, having no product, matches none.
        for (const ProductWarranty& w : warranties)
            if (w.saleVoucherNo == sale.invoiceNo && line.productId && w.productId == *line.productId)
                line.warranties->push_back(w);
        addOnce(sale.lines, std::move(line));
    }
    return folding.take();
}

// Builds sales with customer, lines and serials only; warranties, unit, pay mode, charges and
// installments are not set. Every row must hold a line, since the line part is read without a null
// check.
std::vector<Sale> SaleRepository::salesForReturnFromRows(const std::vector<ResultRow>& rows) const {
    const RowKeys keys = keysOf(rows);
    const auto serials = groupBy(getSaleSerials(keys.productIds.list(), keys.saleIds.list()),
                                 [](const SaleProductSerial& s) { return groupKey(s.saleId, s.productId); });
    SaleFolding folding;
    for (const ResultRow& row : rows) {
        Sale& sale = folding.saleOf(row);
        // The customer is the same on all rows of a sale, so it is converted on the first one
        // only.
        if (!sale.customer) sale.customer = parties::partyFromTableData(database::PartyTable().readTable(row));
        SaleLine line = lineOfRow(database::SaleDetailsTable().readTable(row), row, std::nullopt);
        line.productSerials = groupOf(serials, groupKey(sale.id, line.productId));
        addOnce(sale.lines, std::move(line));
    }
    return folding.take();
}

// Reads one full sale of the given business. A sale that does not exist, or belongs to another
// business, is a successful result without a value; only a read that breaks is a failure.
RepositoryResult<std::optional<Sale>> SaleRepository::readSaleById(const QString& businessId,
                                                                   const QString& saleId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("readSaleById"), uikit::tr2(texts::readSaleFailed), [&]() -> std::optional<Sale> {
            // The ORDER BY settles the order of lines and charges, because the folding adds them
            // as their rows arrive. The ids break ties between rows created in the same
            // millisecond, so repeated reads give the same order.
            std::optional<Sale> found = vouchers::readFirstFolded(
                client_,
                selectSalesJoined() +
                    QStringLiteral(" WHERE \"sales\".\"id\" = ? AND \"sales\".\"business_id\" = ? "
                                   "ORDER BY \"sale_details\".\"created_at\", \"sale_details\".\"id\", "
                                   "\"sale_additional_charges\".\"created_at\", \"sale_additional_charges\".\"id\""),
                {saleId, businessId}, [this](const std::vector<ResultRow>& rows) { return salesFromRows(rows); });
            if (!found) return std::nullopt;
            Sale& sale = *found;
            // The creator's user name, as a member of this business first; none without a member row.
            const auto seller = client_.getFirstOrNull(
                QStringLiteral("SELECT \"user_name\" FROM \"user_business\" WHERE \"user_id\" = ? "
                               "ORDER BY \"business_id\" = ? DESC, \"id\" LIMIT 1"),
                {sale.stamp.createdBy, sale.businessId});
            // The comparison in the ORDER BY yields 1 for the sale's own business and 0 for
            // others, so descending order puts that membership first and another business's name
            // serves only as a fallback. A null name leaves soldByName absent.
            if (seller && !seller->value(0).isNull()) sale.soldByName = seller->value(0).toString();
            // `sale` is a reference into `found`, so without the move the whole record would be
            // copied into the result.
            return std::move(sale);
        });
}

// Watches the serials of one product in one sale. Only the serial table is read, so it is the only
// one named as watched.
WatchSubscription SaleRepository::watchSaleProductSerials(const QString& productId, const QString& saleId,
                                                          SerialsCallback onData, ErrorCallback onError) const {
    const database::SaleProductSerialTable table;
    const QString sql =
        QStringLiteral("SELECT %1 FROM \"sale_product_serial\" WHERE \"product_id\" = ? AND \"sale_id\" = ?")
            .arg(table.selectColumns());
    return vouchers::watchFolded<SaleProductSerial>(
        client_, sql, {productId, saleId}, {QStringLiteral("sale_product_serial")},
        [](const std::vector<ResultRow>& rows) {
            std::vector<SaleProductSerial> serials;
            for (const ResultRow& row : rows)
                serials.push_back(saleProductSerialFromRow(database::SaleProductSerialTable().readTable(row)));
            return serials;
        },
        std::move(onData), onError);
}

// Watches the business's sales that have at least one line, newest first. Lines without a warranty
// product are not filtered out: they arrive without their product.
WatchSubscription SaleRepository::watchSalesForWarranty(const QString& businessId, SalesCallback onData,
                                                        ErrorCallback onError) const {
    // The warranty test stands in the join condition on purpose of the outer join: in the WHERE
    // clause it would drop service lines and products without warranty days, and with them whole
    // sales.
    const QString sql =
        QStringLiteral(
            "SELECT %1 FROM \"sales\" "
            "INNER JOIN \"parties\" ON \"parties\".\"id\" = \"sales\".\"customer_id\" "
            "INNER JOIN \"sale_details\" ON \"sale_details\".\"sale_id\" = \"sales\".\"id\" "
            "LEFT OUTER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"sale_details\".\"unit_id\" "
            "LEFT OUTER JOIN \"products\" ON \"products\".\"id\" = \"sale_details\".\"product_id\" "
            "AND \"products\".\"warranty_days\" > ? "
            "LEFT OUTER JOIN \"services\" ON \"services\".\"id\" = \"sale_details\".\"service_id\" "
            "WHERE \"sales\".\"business_id\" = ? "
            "ORDER BY \"sales\".\"invoice_date\" DESC, \"sales\".\"id\", \"sale_details\".\"created_at\", "
            "\"sale_details\".\"id\"")
            .arg(vouchers::selectColumnsOf<database::SaleTable, database::PartyTable, database::SaleDetailsTable,
                                           database::UnitTable, database::ProductTable, database::ServiceTable>());
    // The follow-up reads of warranties and serials count among the tables read.
    const QSet<QString> tables{QStringLiteral("sales"),
                               QStringLiteral("parties"),
                               QStringLiteral("sale_details"),
                               QStringLiteral("mst_tbl_units"),
                               QStringLiteral("products"),
                               QStringLiteral("services"),
                               QStringLiteral("product_warranties"),
                               QStringLiteral("sale_product_serial")};
    // The values are bound in the order of the question marks: 0 goes to the warranty days test in
    // the join, the business id to the WHERE clause. The fold captures this repository and queries
    // through it at each delivery, so the repository must outlive the subscription.
    return vouchers::watchFolded<Sale>(
        client_, sql, {0, businessId}, tables,
        [this](const std::vector<ResultRow>& rows) { return salesForWarrantyFromRows(rows); }, std::move(onData),
        onError);
}

}  // namespace sales
