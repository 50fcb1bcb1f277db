#pragma once
// The history of one serial number: its product, whether it is sold now, the purchase or opening
// entry it came with, the last sale (with its warranty) and the last sale return.
#include "database/schema/row_support.h"

#include <QString>

#include <optional>

namespace products {

struct SerialHistoryEntry {
    std::optional<QString> productId{};
    std::optional<QString> productName{};
    std::optional<QString> status{};  // "Sold" or "Not Sold"
    std::optional<QString> salesId{};
    std::optional<QString> invoiceNo{};
    std::optional<qint64> invoiceDate{};
    std::optional<QString> customerName{};
    std::optional<qint64> warrantyDays{};
    std::optional<qint64> lastWarrantyDate{};
    std::optional<QString> serialNo{};
    std::optional<QString> purchaseId{};
    std::optional<QString> billNo{};
    std::optional<qint64> billDate{};
    std::optional<QString> supplierName{};
    std::optional<QString> saleReturnId{};
    std::optional<QString> returnInvoiceNo{};
    std::optional<qint64> returnInvoiceDate{};
    std::optional<QString> returnCustomerName{};
    std::optional<QString> returnSerialNo{};
    bool operator==(const SerialHistoryEntry&) const = default;
    bool isSold() const { return status == QStringLiteral("Sold"); }
};

// Texts may be text or null, integers integer or null; anything else throws
// database::RowMappingError "Invalid json: <row>, error: <what>".
SerialHistoryEntry serialHistoryEntryFromJson(const database::ResultRow& row);

// One row at most; the serial is bound at each of its seven places.
QString serialHistoryQuery();
inline constexpr int kSerialHistoryParameterCount = 7;

}  // namespace products
