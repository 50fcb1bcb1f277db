#pragma once
// The warranty of one sold serial ("product_warranties"): written with the sale, read by the sales,
// the printed invoices and the stock area's warranty cases (which attach its supplier). Times are
// milliseconds since the epoch.
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"
#include "parties/data/party_models.h"

#include <nlohmann/json.hpp>
#include <QString>

#include <optional>

namespace stock {

// The warranty of one sold serial.
struct ProductWarranty {
    QString id{};
    QString purchaseVoucherNo{};
    qint64 purchaseDate = 0;
    QString supplierId{};
    QString productId{};
    std::optional<QString> saleVoucherNo{};
    QString productSerialNo{};
    qint64 saleDate = 0;
    qint64 lastWarrantyDate = 0;
    QString businessId{};
    database::RecordStamp stamp{};
    // Set by the line editor; not stored (0 when read).
    qint64 warrantyDays = 0;
    // Not stored.
    std::optional<parties::Party> supplier{};
    friend bool operator==(const ProductWarranty&, const ProductWarranty&) = default;
};

// The JSON form: its 16 members in member order, the supplier in its own form.
nlohmann::ordered_json productWarrantyToJson(const ProductWarranty& warranty);
// warrantyDays 0, no supplier.
ProductWarranty productWarrantyFromRow(const database::WarrantyTableData& row);

}  // namespace stock
