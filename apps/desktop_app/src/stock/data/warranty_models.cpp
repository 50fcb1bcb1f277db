/*
 * Maps warranty cases to database rows and back, works out how far a case has come, and searches
 * sales for a sold serial. Writing goes through warrantyDetailToTableData, which checks the
 * required fields. Reading goes through warrantyDetailFromRow, which splits one joined row into
 * the case and its customer, product and warranty. The functions keep no state between calls, but
 * the readers depend on the columns and the "s" alias of the repository's joined select.
 */
#include "stock/data/warranty_models.h"

#include "catalogue/data/record_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"

#include <QDateTime>

namespace stock {

// The latest step wins whatever the earlier flags say: isDelivery and isClaim without isReceive
// still gives delivered, and no flag at all gives requested.
WarrantyType warrantyTypeOf(const WarrantyDetail& d) {
    if (d.isDelivery) return WarrantyType::delivered;
    if (d.isReceive) return WarrantyType::received;
    if (d.isClaim) return WarrantyType::claimed;
    return WarrantyType::requested;
}

// Picks the date by the same rule as the type, so the two can't disagree.
qint64 warrantyTypeDate(const WarrantyDetail& d) {
    switch (warrantyTypeOf(d)) {
        case WarrantyType::delivered:
            return d.deliveryDate;
        case WarrantyType::received:
            return d.receiveDate;
        case WarrantyType::claimed:
            return d.claimDate;
        case WarrantyType::requested:
            break;
    }
    return d.warrantyDate;
}

// 36 hours left is 129,600,000 / 86,400,000 = 1, and 36 hours past the end is -1. Less than a day
// either side gives 0, the same figure as no warranty.
qint64 remainingWarrantyDays(const std::optional<ProductWarranty>& warranty, qint64 nowMs) {
    if (!warranty) return 0;
    constexpr qint64 kDayMs = 86'400'000;
    // Integer division truncates toward zero, as the figure must.
    return (warranty->lastWarrantyDate - nowMs) / kDayMs;
}

products::Product productFromProductRow(const database::ProductTableData& row) {
    products::Product p = products::productFromTableData(row, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    p.stamp.updatedBy = row.createdBy();
    return p;
}

ProductWarranty productWarrantyWithSupplier(const database::WarrantyTableData& row,
                                            const database::PartyTableData& supplier) {
    ProductWarranty w = productWarrantyFromRow(row);
    // A joined case carries no day count, whatever the row mapping gave; remainingWarrantyDays
    // works from lastWarrantyDate and is not affected.
    w.warrantyDays = 0;
    w.supplier = parties::partyFromTableData(supplier);
    return w;
}

database::WarrantyDetailsTableData warrantyDetailToTableData(const WarrantyDetail& d) {
    database::WarrantyDetailsTableData row({
        ROW_STAMP(d),
        ROW_COPIED(d, warrantyVoucherNo, warrantyDate, claimDate, receiveDate, deliveryDate, saleVoucherNo,
                          productId, productSerialNo, replaceProductSerialNo, deliveryProductSerialNo, isClaim,
                          isReceive, isDelivery),
    });
    database::requireNonEmptyFields(
        row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(d, id, warrantyVoucherNo, productId, productSerialNo, businessId),
                         RECORD_REQUIRED_CREATOR(d)});
    return row;
}

// The field table (named apart from the other model files of a unity build); the joined records
// are read apart.
namespace warranty_fields {

using WarrantyDetailRow = database::WarrantyDetailsTableData;
// A column added to a case belongs here and in warrantyDetailToTableData; left out here, it would
// be written but come back as the member's default.
constexpr auto detail = std::tuple{
    MODEL_STORED(WarrantyDetail, id, warrantyVoucherNo, warrantyDate, claimDate, receiveDate, deliveryDate,
                 saleVoucherNo, productId, productSerialNo, replaceProductSerialNo, deliveryProductSerialNo, isClaim,
                 isReceive, isDelivery, businessId),
    MODEL_STAMP_STORED(WarrantyDetail, createdBy, updatedBy, createdAt, updatedAt),
};

}  // namespace warranty_fields

WarrantyDetail warrantyDetailFromTableData(const database::WarrantyDetailsTableData& row) {
    return fromRow<WarrantyDetail>(row, warranty_fields::detail);
}

WarrantyDetail warrantyDetailFromRow(const database::ResultRow& row) {
    WarrantyDetail d = warrantyDetailFromTableData(database::WarrantyDetailsTable().readTable(row));
    // The row holds "parties" twice: under its own name it is the customer, under the alias "s"
    // the warranty's supplier.
    d.customer = parties::partyFromTableData(database::PartyTable().readTable(row));
    d.product = productFromProductRow(database::ProductTable().readTable(row));
    d.warranty = productWarrantyWithSupplier(database::WarrantyTable().readTable(row),
                                             database::PartyTable().createAlias(QStringLiteral("s")).readTable(row));
    return d;
}

namespace {

// Serial numbers of the sale's lines, in order; a line without a list has none.
template <typename Test>
bool anySerial(const WarrantySale& sale, Test test) {
    if (!sale.lines) return false;
    for (const WarrantySaleLine& line : *sale.lines) {
        if (!line.productSerials) continue;
        // Each serial is lowered here, so the callers only have to lower their own text. The first
        // hit ends the search.
        for (const books::SaleProductSerial& serial : *line.productSerials)
            if (test(serial.serialNo.toLower())) return true;
    }
    return false;
}

}  // namespace

bool lineSerialsContain(const WarrantySale& sale, const QString& text) {
    const QString needle = text.toLower();
    return anySerial(sale, [&](const QString& serial) { return serial.contains(needle); });
}

bool lineSerialsMatch(const WarrantySale& sale, const QString& text) {
    const QString needle = text.toLower();
    return anySerial(sale, [&](const QString& serial) { return serial == needle; });
}

SaleSearchResult searchSalesForWarranty(const std::vector<WarrantySale>& sales, const QString& text) {
    SaleSearchResult result;
    // This pass has to finish before any suggestion is collected, as an exact match in a later
    // sale must stand alone. With serial SN12 in the first sale and SN1 in the second, "sn1" gives
    // only the second, while "sn" gives both as suggestions.
    for (const WarrantySale& sale : sales)
        if (lineSerialsMatch(sale, text)) {
            result.exact = sale;
            return result;
        }
    const QString needle = text.toLower();
    // An empty text is contained in every invoice number, so here it lists all the sales.
    for (const WarrantySale& sale : sales)
        if (sale.invoiceNo.toLower().contains(needle) || lineSerialsContain(sale, text))
            result.suggestions.push_back(sale);
    return result;
}

}  // namespace stock
