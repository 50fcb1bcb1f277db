#pragma once
// The records of a stored purchase as the purchase repository hands them out and takes them back:
// the header, its lines (with their serial numbers), its additional charges, and the light list
// row. Values: a change makes a copy. Times are milliseconds since the epoch.
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/unit_models.h"
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"

#include <nlohmann/json.hpp>
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "settings/data/additional_charge.h"
#include "settings/data/pay_mode_models.h"
#include "vouchers/data/voucher_list_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace purchases {

// The kinds of the total purchase list (due: something left to pay; cash: something paid).
enum class PurchaseType { all, cash, due };

// One line of a purchase ("purchase_details").
struct PurchaseLine {
    QString id{};
    // In the line's unit.
    double quantity = 0;
    // Per unit of the line's unit.
    double price = 0;
    std::optional<QString> batchNo{};
    std::optional<double> mrpPrice{};
    // The minimum sale price; stored in "sale_price".
    std::optional<double> minSalePrice{};
    std::optional<qint64> mfgDate{};
    std::optional<qint64> expDate{};
    std::optional<double> discountPercentage{};
    // An amount for the whole line.
    std::optional<double> discount{};
    QString productId{};
    QString purchaseId{};
    QString unitId{};
    std::optional<QString> unitConversionId{};
    QString businessId{};
    database::RecordStamp stamp{};
    std::optional<products::Product> product{};
    // With the conversion rate of the line's unit (1 for the product's own unit).
    std::optional<catalogue::Unit> unit{};
    std::optional<catalogue::UnitConversion> unitConversion{};
    std::optional<QList<products::ProductSerial>> productSerials{};
    bool operator==(const PurchaseLine&) const = default;
};

struct PurchaseAdditionalCharge {
    QString id{};
    // As entered; a percentage for a percentage charge.
    double amount = 0;
    QString additionalChargeId{};
    QString purchaseId{};
    QString businessId{};
    database::RecordStamp stamp{};
    std::optional<settings::AdditionalCharge> additionalCharge{};
    bool operator==(const PurchaseAdditionalCharge&) const = default;
};

struct Purchase {
    QString id{};
    QString businessId{};
    database::RecordStamp stamp{};
    QString billNo{};
    qint64 billDate = 0;
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
    double totalBill = 0;
    // The supplier's balance before the purchase.
    std::optional<double> previousBalance{};
    std::optional<double> duePay{};
    std::optional<double> advancePay{};
    std::optional<double> totalPaid{};
    QString supplierId{};
    QString paymentModeId{};
    std::optional<parties::Party> supplier{};
    std::optional<settings::PayMode> paymentMode{};
    std::optional<std::vector<PurchaseLine>> lines{};
    std::optional<std::vector<PurchaseAdditionalCharge>> charges{};
    std::optional<QString> attachment{};
    std::optional<QString> note{};
    // The creator's user name, for the print layouts; not stored.
    std::optional<QString> creatorName{};
    bool operator==(const Purchase&) const = default;
};

// One row of the light purchase list.
struct PurchaseListItem {
    QString id{};
    QString billNo{};
    qint64 billDate = 0;
    QString supplierName{};
    QString supplierPhone{};
    double totalBill = 0;
    double totalPaid = 0;
    double duePay = 0;
    friend bool operator==(const PurchaseListItem& a, const PurchaseListItem& b) {
        return a.id == b.id && a.billNo == b.billNo && a.billDate == b.billDate && a.supplierName == b.supplierName &&
               a.totalBill == b.totalBill && a.totalPaid == b.totalPaid;
    }
};

// The purchase list's payment filter.
using PurchaseListPayment = vouchers::ListPayment;

// The count and the sum of the bills of the rows the purchase list shows.
using PurchaseListSummary = vouchers::ListSummary;

// What a copy of a purchase replaces; each only when given. Its id, business and creation stay.
struct PurchaseChanges {
    std::optional<qint64> updatedAt{};
    std::optional<QString> updatedBy{};
    std::optional<QString> billNo{};
    std::optional<qint64> billDate{};
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
    std::optional<double> totalBill{};
    std::optional<double> previousBalance{};
    std::optional<double> duePay{};
    std::optional<double> advancePay{};
    std::optional<double> totalPaid{};
    std::optional<QString> supplierId{};
    std::optional<QString> paymentModeId{};
    std::optional<parties::Party> supplier{};
    std::optional<settings::PayMode> paymentMode{};
    std::optional<std::vector<PurchaseLine>> lines{};
    std::optional<std::vector<PurchaseAdditionalCharge>> charges{};
    std::optional<QString> attachment{};
    std::optional<QString> note{};
    std::optional<QString> creatorName{};
};
Purchase purchaseCopyWith(const Purchase& purchase, const PurchaseChanges& changes);

// The JSON forms: the fields in their order as keys; a line's minimum sale price under
// "sale_price", and "unitConversion" always null.
nlohmann::ordered_json purchaseLineToJson(const PurchaseLine& line);
nlohmann::ordered_json purchaseAdditionalChargeToJson(const PurchaseAdditionalCharge& charge);

// The header of a "purchases" row; no supplier, pay mode, lines or charges attached.
Purchase purchaseFromRow(const database::PurchaseTableData& row);
PurchaseLine purchaseLineFromRow(const database::PurchaseDetailsTableData& row);
PurchaseAdditionalCharge purchaseChargeFromRow(const database::PurchaseAdditionalChargeTableData& row);

// The conversion rate of the line's unit; 1 without a unit.
double lineUnitRate(const PurchaseLine& line);
// The lines newest `createdAt` first; equal times keep their order.
std::vector<PurchaseLine> sortPurchaseLinesForPrint(std::vector<PurchaseLine> lines);

// The serial numbers of a line (empty without serials).
QStringList lineSerialNumbers(const PurchaseLine& line);

}  // namespace purchases
