#pragma once
// The records of a sale return: the header, its lines (against a sold line of an invoice, or quick
// lines without one), its charges and the serial numbers taken back. Values: a change makes a copy.
// Times are milliseconds since the epoch; a line's unit carries its rate against the product's
// own unit (how many of the unit make one own unit: 1 for the own unit).
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/unit_models.h"
#include "database/schema/record_stamp.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "sales/data/sale_models.h"
#include "settings/data/additional_charge.h"
#include "settings/data/pay_mode_models.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace returns {

// The kinds of the total sale return list: every return, returns with a refund, returns whose
// refund is below their total.
enum class SaleReturnType { all, cash, due };

struct SaleReturnProductSerial {
    QString id{};
    QString businessId{};
    database::RecordStamp stamp{};
    QString serialNo{};
    QString productId{};
    QString saleReturnId{};
    friend bool operator==(const SaleReturnProductSerial&, const SaleReturnProductSerial&) = default;
};

// What both kinds of line hold.
struct SaleReturnLineBase {
    QString id{};
    // In the line's unit.
    double quantity = 0;
    // Per unit of the line's unit.
    double price = 0;
    double purchasePrice = 0;
    // For the whole line, not per unit.
    std::optional<double> discountAmount{};
    std::optional<double> discountPercentage{};
    // Percent.
    std::optional<double> vat{};
    QString productId{};
    QString unitId{};
    std::optional<QString> unitConversionId{};
    // Empty until the return is saved.
    QString saleReturnId{};
    QString businessId{};
    database::RecordStamp stamp{};
    std::optional<products::Product> product{};
    std::optional<catalogue::Unit> unit{};
    std::optional<catalogue::UnitConversion> unitConversion{};
    friend bool operator==(const SaleReturnLineBase&, const SaleReturnLineBase&) = default;
};

// A line returned against a sold line ("sale_details") of an invoice.
struct SaleReturnLine : SaleReturnLineBase {
    QString saleDetailsId{};
    QString invoiceNo{};
    QString saleId{};
    std::optional<sales::SaleLine> saleDetails{};
    std::optional<std::vector<SaleReturnProductSerial>> productSerials{};
    friend bool operator==(const SaleReturnLine&, const SaleReturnLine&) = default;
};

// A line returned without an invoice.
struct QuickSaleReturnLine : SaleReturnLineBase {
    friend bool operator==(const QuickSaleReturnLine&, const QuickSaleReturnLine&) = default;
};

using ReturnLine = std::variant<SaleReturnLine, QuickSaleReturnLine>;

inline const SaleReturnLineBase& baseOf(const ReturnLine& line) {
    return std::visit([](const auto& l) -> const SaleReturnLineBase& { return l; }, line);
}
inline SaleReturnLineBase& baseOf(ReturnLine& line) {
    return std::visit([](auto& l) -> SaleReturnLineBase& { return l; }, line);
}
inline const QString& lineId(const ReturnLine& line) { return baseOf(line).id; }

struct SaleReturnAdditionalCharge {
    QString id{};
    // A fixed amount, or a percentage when the master charge is a percentage charge.
    double amount = 0;
    QString additionalChargeId{};
    QString saleReturnId{};
    QString businessId{};
    database::RecordStamp stamp{};
    std::optional<settings::AdditionalCharge> additionalCharge{};
    friend bool operator==(const SaleReturnAdditionalCharge&, const SaleReturnAdditionalCharge&) = default;
};

struct SaleReturn {
    QString id{};
    QString returnNo{};
    qint64 returnDate = 0;
    // Lines plus charges, never below 0.
    double totalAmount = 0;
    // The customer's balance (totalDue − totalAdvance) when the return was first saved.
    std::optional<double> previousBalance{};
    // Paid back to the customer.
    std::optional<double> totalPaid{};
    std::optional<QString> customerId{};
    QString paymentModeId{};
    QString businessId{};
    database::RecordStamp stamp{};
    // Name of the stored image (no extension); empty or none without one.
    std::optional<QString> attachment{};
    std::optional<QString> note{};
    std::optional<parties::Party> customer{};
    std::optional<settings::PayMode> payMode{};
    std::optional<std::vector<ReturnLine>> lines{};
    std::optional<std::vector<SaleReturnAdditionalCharge>> additionalCharges{};
    friend bool operator==(const SaleReturn&, const SaleReturn&) = default;
};

// v / 100 × q × p when q × p > 0 and 0 < v ≤ 100, else 0.
double returnLineVatAmount(const SaleReturnLineBase& line);
// q × p + VAT − the line's discount.
double returnLineTotal(const SaleReturnLineBase& line);
// The refund above the return's value: max(0, paid − total).
double overpaidAmount(const SaleReturn& saleReturn);

// The unit's rate (1 without a unit or with a rate that is not above 0).
double lineRate(const SaleReturnLineBase& line);

// Rows to records; no joined records.
SaleReturn saleReturnFromRow(const database::SaleReturnTableData& row);
SaleReturnLine saleReturnLineFromRow(const database::SaleReturnDetailsTableData& row);
QuickSaleReturnLine quickSaleReturnLineFromRow(const database::SaleReturnDetailsQuickTableData& row);
SaleReturnAdditionalCharge saleReturnChargeFromRow(const database::SaleReturnAdditionalChargeTableData& row);
// updatedBy and updatedAt stay empty.
SaleReturnProductSerial saleReturnSerialFromRow(const database::SaleReturnProductSerialTableData& row);

}  // namespace returns
