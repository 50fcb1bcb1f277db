#pragma once
// A warranty case: a customer's sold serial brought back, claimed from the supplier, received
// back (maybe as another serial) and delivered to the customer. Times are milliseconds since the
// epoch; a step's date is 0 until the step is done.
#include "database/engine/query_rows.h"
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "stock/data/product_warranty.h"
#include "stock/data/warranty_sales.h"

#include <QString>

#include <optional>
#include <vector>

namespace stock {

// Furthest step of a case, in this order.
enum class WarrantyType { requested, claimed, received, delivered };

struct WarrantyDetail {
    QString id{};
    // The "id" of the serial's "product_warranties" row.
    QString warrantyVoucherNo{};
    qint64 warrantyDate = 0;
    qint64 claimDate = 0;
    qint64 receiveDate = 0;
    qint64 deliveryDate = 0;
    std::optional<QString> saleVoucherNo{};
    QString productId{};
    // The customer's serial.
    QString productSerialNo{};
    // Received from the supplier.
    std::optional<QString> replaceProductSerialNo{};
    // Handed to the customer.
    std::optional<QString> deliveryProductSerialNo{};
    bool isClaim = false;
    bool isReceive = false;
    bool isDelivery = false;
    QString businessId{};
    database::RecordStamp stamp{};
    // Joined when read; never stored.
    std::optional<products::Product> product{};
    std::optional<parties::Party> customer{};
    // With its supplier.
    std::optional<ProductWarranty> warranty{};
    friend bool operator==(const WarrantyDetail&, const WarrantyDetail&) = default;
};

// The case before a real one is loaded.
inline const WarrantyDetail kEmptyWarrantyDetail{};

// The flags tested delivered, received, claimed: an instant replacement counts as delivered.
WarrantyType warrantyTypeOf(const WarrantyDetail& detail);
// The date of the case's current step.
qint64 warrantyTypeDate(const WarrantyDetail& detail);
// Whole days from `nowMs` to the warranty's last day, truncated toward zero; 0 without a warranty.
qint64 remainingWarrantyDays(const std::optional<ProductWarranty>& warranty, qint64 nowMs);

// The product of a case from its plain row (updatedBy taken from "created_by", no lists).
products::Product productFromProductRow(const database::ProductTableData& row);
// A warranty row with its supplier.
ProductWarranty productWarrantyWithSupplier(const database::WarrantyTableData& row,
                                            const database::PartyTableData& supplier);
// The case's own 19 columns. Refuses ("Field is empty") an empty id, warranty voucher number,
// product id, product serial number, business id or creator.
database::WarrantyDetailsTableData warrantyDetailToTableData(const WarrantyDetail& detail);
// The case's own columns, without the joined records.
WarrantyDetail warrantyDetailFromTableData(const database::WarrantyDetailsTableData& row);
// A row of the joined select: the case, its customer ("parties"), product and warranty with the
// supplier ("s").
WarrantyDetail warrantyDetailFromRow(const database::ResultRow& row);

// Whether one of the sale's sold serials contains the text (letter case ignored; the empty text is
// in every serial).
bool lineSerialsContain(const WarrantySale& sale, const QString& text);
// Whether one of the sale's sold serials equals the text, letter case ignored.
bool lineSerialsMatch(const WarrantySale& sale, const QString& text);
// The suggestions of the sale search: the first sale with an exact serial match alone (`exact`
// set), else every sale whose invoice number or one of whose serials contains the text.
struct SaleSearchResult {
    std::optional<WarrantySale> exact{};
    std::vector<WarrantySale> suggestions{};
};
SaleSearchResult searchSalesForWarranty(const std::vector<WarrantySale>& sales, const QString& text);

}  // namespace stock
