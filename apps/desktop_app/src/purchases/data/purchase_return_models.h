#pragma once
// The records of a purchase return: the header, its lines (each against a line of an earlier
// purchase), its additional charges and the serial numbers sent back. Values: a change makes a
// copy. Times are milliseconds since the epoch; a line's unit carries its rate against the
// product's own unit (own-unit quantity = quantity / rate).
#include "database/schema/record_stamp.h"
#include "purchases/data/purchase_models.h"

#include <QString>

#include <optional>
#include <vector>

namespace purchases {

// The kinds of the total purchase return list: every return, returns with a refund, returns
// whose refund is below their total. Never stored or sent by index.
enum class PurchaseReturnType { all, cash, due };

struct PurchaseReturnSerial {
    QString id{};
    QString businessId{};
    database::RecordStamp stamp{};
    QString serialNo{};
    QString productId{};
    // Empty until the return is saved.
    QString purchaseReturnId{};
    bool operator==(const PurchaseReturnSerial&) const = default;
};

struct PurchaseReturnLine {
    QString id{};
    // In the line's unit.
    double quantity = 0;
    // Per unit of the line's unit.
    double price = 0;
    // For the whole line.
    std::optional<double> discountAmount{};
    std::optional<double> discountPercent{};
    QString billNo{};
    QString productId{};
    QString purchaseReturnId{};
    QString unitId{};
    std::optional<QString> unitConversionId{};
    // The purchase line sent back.
    QString purchaseDetailsId{};
    QString businessId{};
    database::RecordStamp stamp{};
    std::optional<products::Product> product{};
    std::optional<catalogue::Unit> unit{};
    std::optional<QString> purchaseId{};
    // Its batchNo is the batch the goods came in.
    std::optional<PurchaseLine> purchaseDetails{};
    std::optional<std::vector<PurchaseReturnSerial>> returnsProductSerials{};
    bool operator==(const PurchaseReturnLine&) const = default;
};

struct PurchaseReturnAdditionalCharge {
    QString id{};
    // A fixed amount, or a percentage when the master charge is a percentage charge.
    double amount = 0;
    QString additionalChargeId{};
    QString purchaseReturnId{};
    QString businessId{};
    database::RecordStamp stamp{};
    std::optional<settings::AdditionalCharge> additionalCharge{};
    bool operator==(const PurchaseReturnAdditionalCharge&) const = default;
};

struct PurchaseReturn {
    QString id{};
    QString returnNo{};
    qint64 returnDate = 0;
    // The lines total; the additional charges are not in it.
    double totalAmount = 0;
    // Paid back by the supplier.
    std::optional<double> totalPaid{};
    QString supplierId{};
    QString paymentModeId{};
    QString businessId{};
    database::RecordStamp stamp{};
    // Name of the stored image (no extension); empty or none without one.
    std::optional<QString> attachment{};
    std::optional<QString> note{};
    std::optional<parties::Party> supplier{};
    std::optional<settings::PayMode> paymentMode{};
    std::optional<std::vector<PurchaseReturnLine>> lines{};
    std::optional<std::vector<PurchaseReturnAdditionalCharge>> charges{};
    bool operator==(const PurchaseReturn&) const = default;
};

// What a copy replaces; each only when given. id, returnNo, businessId, createdAt and createdBy stay.
struct PurchaseReturnChanges {
    std::optional<qint64> returnDate{};
    std::optional<double> totalAmount{};
    std::optional<double> totalPaid{};
    std::optional<QString> supplierId{};
    std::optional<QString> paymentModeId{};
    std::optional<qint64> updatedAt{};
    std::optional<QString> updatedBy{};
    std::optional<QString> attachment{};
    std::optional<QString> note{};
    std::optional<parties::Party> supplier{};
    std::optional<settings::PayMode> paymentMode{};
    std::optional<std::vector<PurchaseReturnLine>> lines{};
    std::optional<std::vector<PurchaseReturnAdditionalCharge>> charges{};
};
PurchaseReturn purchaseReturnCopyWith(const PurchaseReturn& purchaseReturn, const PurchaseReturnChanges& changes);

// price × quantity when both are above 0, else the price.
double purchaseReturnLineGross(const PurchaseReturnLine& line);
// The gross less the line's discount.
double purchaseReturnLineAmount(const PurchaseReturnLine& line);
// The unit's rate (1 without a unit or with a rate that is not above 0).
double returnLineRate(const PurchaseReturnLine& line);
// The quantity in the product's own unit.
inline double ownUnitQuantity(const PurchaseReturnLine& line) { return line.quantity / returnLineRate(line); }

// Rows to records; nothing joined.
PurchaseReturn purchaseReturnFromRow(const database::PurchaseReturnTableData& row);
PurchaseReturnLine purchaseReturnLineFromRow(const database::PurchaseReturnDetailsTableData& row);
PurchaseReturnAdditionalCharge purchaseReturnChargeFromRow(const database::PurchaseReturnAdditionalChargeTableData& row);
PurchaseReturnSerial purchaseReturnSerialFromRow(const database::PurchaseReturnProductSerialTableData& row);

}  // namespace purchases
