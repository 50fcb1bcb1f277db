#pragma once
// The records of a stored sale as the sales repository hands them out and takes them back: the
// header, its lines, charges, installment plan, the serial numbers sold and their warranties.
// Values: a change makes a copy. Times are milliseconds since the epoch.
#include "books/data/sale_installments.h"
#include "books/data/sale_serials.h"
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/service_models.h"
#include "catalogue/data/unit_models.h"
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "settings/data/additional_charge.h"
#include "settings/data/pay_mode_models.h"
#include "stock/data/product_warranty.h"

#include <nlohmann/json.hpp>
#include <QString>

#include <optional>
#include <vector>

namespace sales {

// The kinds of the total sale list, sent as a route extra (indices 0, 1, 2).
enum class SaleType { all, cash, due };

// The installment plan is read by the parties area too, so it lives in the book engine.
using books::SaleInstallment;
using books::SaleInstallmentChanges;
using books::saleInstallmentCopyWith;
using books::saleInstallmentFromData;
using books::saleInstallmentToJson;
using books::saleInstallmentToTableData;
// The serials sold are voucher rows of the book engine; their warranties are the stock area's.
using books::SaleProductSerial;
using books::saleProductSerialFromRow;
using books::saleProductSerialToJson;
using stock::ProductWarranty;
using stock::productWarrantyFromRow;
using stock::productWarrantyToJson;

// One product or service line of a sale.
struct SaleLine {
    QString id{};
    double quantity = 0;
    // Per unit of the line's unit.
    double price = 0;
    // Cost per unit of the line's unit; 0 when the row has none.
    double purchasePrice = 0;
    std::optional<QString> batchNo{};
    std::optional<double> discount{};
    std::optional<double> discountPercentage{};
    // Percent.
    std::optional<double> vat{};
    std::optional<QString> productId{};
    std::optional<QString> serviceId{};
    std::optional<QString> saleId{};
    std::optional<QString> unitId{};
    std::optional<QString> unitConversionId{};
    std::optional<QString> note{};
    QString businessId{};
    database::RecordStamp stamp{};
    std::optional<products::Product> product{};
    std::optional<catalogue::Service> service{};
    // With its conversion rate relative to the product's own unit (1 for that unit).
    std::optional<catalogue::Unit> unit{};
    std::optional<catalogue::UnitConversion> unitConversion{};
    std::optional<std::vector<ProductWarranty>> warranties{};
    std::optional<std::vector<SaleProductSerial>> productSerials{};
    // Not in the JSON form.
    std::optional<double> overPrice{};
    std::optional<catalogue::ProductBrand> brand{};
    friend bool operator==(const SaleLine&, const SaleLine&) = default;
};

// One additional charge of a sale.
struct SaleAdditionalCharge {
    QString id{};
    double amount = 0;
    // The master charge ("mst_tbl_additional_charges").
    QString additionalChargeId{};
    QString saleId{};
    QString businessId{};
    database::RecordStamp stamp{};
    // The shop's own expense: not counted in the sale total.
    bool isMyExpense = false;
    std::optional<settings::AdditionalCharge> additionalCharge{};
    friend bool operator==(const SaleAdditionalCharge&, const SaleAdditionalCharge&) = default;
};

// The sale header with what the reads attach to it.
struct Sale {
    QString id{};
    QString invoiceNo{};
    qint64 invoiceDate = 0;
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
    // Items total + charges − invoice discount, rounded.
    double totalInvoiceAmount = 0;
    // The grand total at the lines' over prices; not stored (0 when read).
    double overPriceTotal = 0;
    std::optional<double> dueCollection{};
    std::optional<double> advanceCollection{};
    std::optional<double> totalPaid{};
    // The customer's balance before the sale (positive: the customer owed).
    std::optional<double> previousBalance{};
    // Cash tendered at the counter.
    std::optional<double> receiveAmount{};
    bool isQuickSale = false;
    QString customerId{};
    QString paymentModeId{};
    QString businessId{};
    database::RecordStamp stamp{};
    // File name (no extension) of the sale's image in the attachments folder.
    std::optional<QString> attachment{};
    std::optional<QString> note{};
    // Not stored: the creator's user name in the business, for printing and details.
    std::optional<QString> soldByName{};
    std::optional<parties::Party> customer{};
    std::optional<settings::PayMode> paymentMode{};
    std::optional<std::vector<SaleLine>> lines{};
    std::optional<std::vector<SaleAdditionalCharge>> additionalCharges{};
    std::optional<std::vector<SaleInstallment>> installments{};
    friend bool operator==(const Sale&, const Sale&) = default;
};

// The members a copy may replace; a member left out keeps its value. id, businessId, createdAt,
// createdBy and isQuickSale always come from the copied sale. Designated initializers follow
// this order.
struct SaleChanges {
    std::optional<QString> invoiceNo{};
    std::optional<qint64> invoiceDate{};
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
    std::optional<double> totalInvoiceAmount{};
    std::optional<double> overPriceTotal{};
    std::optional<double> dueCollection{};
    std::optional<double> advanceCollection{};
    std::optional<double> totalPaid{};
    std::optional<double> previousBalance{};
    std::optional<double> receiveAmount{};
    std::optional<QString> customerId{};
    std::optional<QString> paymentModeId{};
    std::optional<qint64> updatedAt{};
    std::optional<QString> updatedBy{};
    std::optional<QString> attachment{};
    std::optional<QString> note{};
    std::optional<QString> soldByName{};
    std::optional<parties::Party> customer{};
    std::optional<settings::PayMode> paymentMode{};
    std::optional<std::vector<SaleLine>> lines{};
    std::optional<std::vector<SaleAdditionalCharge>> additionalCharges{};
    std::optional<std::vector<SaleInstallment>> installments{};
};

// Every member of a line may be replaced; a member left out keeps its value.
struct SaleLineChanges {
    std::optional<QString> id{};
    std::optional<double> quantity{};
    std::optional<double> price{};
    std::optional<double> purchasePrice{};
    std::optional<QString> batchNo{};
    std::optional<double> discount{};
    std::optional<double> discountPercentage{};
    std::optional<double> vat{};
    std::optional<QString> productId{};
    std::optional<QString> serviceId{};
    std::optional<QString> saleId{};
    std::optional<QString> unitId{};
    std::optional<QString> unitConversionId{};
    std::optional<QString> note{};
    std::optional<QString> businessId{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<qint64> createdAt{};
    std::optional<qint64> updatedAt{};
    std::optional<products::Product> product{};
    std::optional<catalogue::Service> service{};
    std::optional<catalogue::Unit> unit{};
    std::optional<catalogue::UnitConversion> unitConversion{};
    std::optional<std::vector<ProductWarranty>> warranties{};
    std::optional<std::vector<SaleProductSerial>> productSerials{};
    std::optional<double> overPrice{};
    std::optional<catalogue::ProductBrand> brand{};
};

Sale saleCopyWith(const Sale& sale, const SaleChanges& changes);
SaleLine saleLineCopyWith(const SaleLine& line, const SaleLineChanges& changes);

// JSON forms: keys in member order, absent values as null. A line writes its first 25 members
// (nested records in their own forms, the two lists as lists); a charge its 11, an installment
// its 16 stored members, a serial its 9 and a warranty its 16.
nlohmann::ordered_json saleLineToJson(const SaleLine& line);
nlohmann::ordered_json saleAdditionalChargeToJson(const SaleAdditionalCharge& charge);

// Rows to records. A sale from its row has overPriceTotal 0 and no lines, customer or pay mode.
Sale saleFromTableData(const database::SaleTableData& row);
Sale saleWithCustomerFromRows(const database::SaleTableData& sale, const database::PartyTableData& customer);
// Every stored member; an absent purchase price becomes 0; no joined records.
SaleLine saleLineFromTableData(const database::SaleDetailsTableData& row);
SaleAdditionalCharge saleAdditionalChargeFromTableData(const database::SaleAdditionalChargeTableData& row);

}  // namespace sales
