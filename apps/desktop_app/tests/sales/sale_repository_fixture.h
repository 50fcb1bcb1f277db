/*
 * Gives sale tests a seeded database and in-memory records that refer to each other by fixed ids.
 * A test builds records, hands them to the repository member, then reads the queued uploads or
 * counts the stored rows. The builders store nothing themselves, and all of them work with the one
 * business and user held in kOwner. Ids such as "cu-1", "pm-cash", "sv-1" and "ac-1" stand both in
 * the seed and in the builders, so they must change together.
 */
#pragma once
// A database with what a sale names (customer, pay mode, products, units, a service, a master
// charge and the "sale" transaction type) and builders of sale records over it.
#include "books/data/voucher_ledger.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "sales/data/sale_repository.h"
#include "settings/data/additional_charge.h"
#include "settings/data/pay_mode_models.h"

#include "testing/voucher_database.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sales_test {

inline const QString kBusiness = QStringLiteral("biz-1");
inline const QString kUser = QStringLiteral("user-1");
// Must stay below kBusiness and kUser: it is built from them, and these variables are initialised
// in the order they are defined.
inline const testing_support::RowOwner kOwner{kBusiness, kUser};

// One queued upload: the operation, the table and the row id.
struct Write {
    QString op;
    QString table;
    QString id;
    // Compares the three texts, so a whole list of writes can be checked with one EXPECT_EQ; the
    // column values of a write take no part.
    bool operator==(const Write&) const = default;
    // GoogleTest prints a Write through this operator when a comparison fails.
    friend std::ostream& operator<<(std::ostream& os, const Write& w) {
        return os << w.op.toStdString() << " " << w.table.toStdString() << " " << w.id.toStdString();
    }
};

class SaleDatabase : public testing_support::VoucherDatabase {
public:
    explicit SaleDatabase(bool withSaleType = true) : VoucherDatabase(kUser, withSaleType ? "sale" : nullptr) {
        using namespace database;
        // The repository member already exists when this body runs, so it is built over the
        // unseeded database. The two products differ in id and unit: "pr-box" goes with "un-box",
        // "pr-pcs" with "un-pcs".
        seedUnqueued(
            parties::toPartyData(testing_support::namedParty(kOwner, "cu-1", "Karim", "01711111111", "pt-customer")),
            settings::payModeToRow(settings::PayMode{
                .id = "pm-cash", .stamp = {.createdBy = kUser, .createdAt = 1}, .name = "Cash", .contentKey = "cash"}),
            products::productToTableData(product("pr-box", "un-box")),
            products::productToTableData(product("pr-pcs", "un-pcs")),
            testing_support::ownedService(kOwner, "sv-1", "Fitting", 50, 10),
            settings::additionalChargeToRow(
                testing_support::ownedBy(kOwner, settings::AdditionalCharge{.id = "ac-1", .name = "Delivery"}, 1)));
    }

    static products::Product product(const QString& id, const QString& unitId) {
        return testing_support::namedProduct(kOwner, id, unitId);
    }

    // The writes queued for upload since the last call, in order.
    std::vector<Write> writes() {
        std::vector<Write> out;
        // A queue row keeps its write as JSON in the data column, and ordering by id gives the
        // order of queueing. A key absent from the JSON comes back as NULL and becomes an empty
        // text.
        const auto result = database.client->select(
            "SELECT json_extract(data, '$.op'), json_extract(data, '$.type'), json_extract(data, '$.id') FROM ps_crud "
            "ORDER BY id");
        for (const QVariantList& row : result.rows)
            out.push_back({row.value(0).toString(), row.value(1).toString(), row.value(2).toString()});
        // Empties the queue, so a test can call this once after its setup and then see just the
        // writes of the step it checks.
        database.sql("DELETE FROM ps_crud");
        return out;
    }
    // Rows of every table a sale writes.
    int saleRowCount() {
        return rowCount({"sales", "sale_details", "sale_additional_charges", "sale_product_serial",
                         "product_warranties", "sale_installment", "reuse_product_history", "transaction",
                         "transaction_detail"});
    }

    // Takes its client from the base class, which is built before this member and destroyed after
    // it.
    sales::SaleRepository repository{*database.client};
};

// Paid in full: 500 of 500. The total is set by hand and not summed from lines, so one default
// product line of 1 x 100 does not add up to it.
inline sales::Sale sale(const QString& id = "sa-1", const QString& invoiceNo = "INV-1") {
    sales::Sale s;
    s.id = id;
    s.invoiceNo = invoiceNo;
    s.invoiceDate = 1'700'000'000'000;
    s.totalInvoiceAmount = 500;
    s.totalPaid = 500;
    s.customerId = "cu-1";
    s.paymentModeId = "pm-cash";
    return testing_support::ownedBy(kOwner, s, 1'700'000'000'000);
}

// The sale id "elsewhere" matches no default id here, so a test can tell a serial that was given
// its sale's id from one stored as it came.
inline sales::SaleProductSerial serial(const QString& id, const QString& productId, const QString& serialNo) {
    return {.id = id,
            .businessId = kBusiness,
            .stamp = {.createdBy = kUser, .createdAt = 5},
            .serialNo = serialNo,
            .productId = productId,
            .saleId = "elsewhere"};
}

// Sets the purchase side and 30 warranty days, and nothing that ties the warranty to a sale. Use
// the product id and serial number of a serial() to describe the same item.
inline sales::ProductWarranty warranty(const QString& id, const QString& productId, const QString& serialNo) {
    return {.id = id,
            .purchaseVoucherNo = "PU-1",
            .purchaseDate = 7,
            .supplierId = "su-1",
            .productId = productId,
            .productSerialNo = serialNo,
            .businessId = kBusiness,
            .stamp = {.createdBy = kUser, .createdAt = 5},
            .warrantyDays = 30};
}

inline sales::SaleLine productLine(const QString& id, const QString& productId, double quantity = 1,
                                   double price = 100, const QString& unitId = {}) {
    sales::SaleLine l;
    l.id = id;
    l.quantity = quantity;
    l.price = price;
    l.productId = productId;
    l.unitId = unitId;
    return testing_support::ownedBy(kOwner, l, 10);
}

// Sets a service and leaves the product id untouched, the reverse of productLine().
inline sales::SaleLine serviceLine(const QString& id) {
    sales::SaleLine l;
    l.id = id;
    l.quantity = 1;
    l.price = 50;
    l.serviceId = "sv-1";
    return testing_support::ownedBy(kOwner, l, 11);
}

// The sale id is fixed to "sa-1", unlike in installment() and moneyRow(); a test with another sale
// must set it afterwards.
inline sales::SaleAdditionalCharge charge(const QString& id, double amount) {
    return {.id = id,
            .amount = amount,
            .additionalChargeId = "ac-1",
            .saleId = "sa-1",
            .businessId = kBusiness,
            .stamp = {.createdBy = kUser, .createdAt = 12}};
}

// The due date follows the serial number: 1 gives 100 and 2 gives 200, so rows with rising serial
// numbers also rise by date.
inline sales::SaleInstallment installment(const QString& id, qint64 serialNo, const QString& saleId = "sa-1") {
    return {.id = id,
            .saleId = saleId,
            .installmentNumber = 2,
            .installmentType = 2,
            .serialNo = serialNo,
            .dueDate = 100 * serialNo,
            .amount = 100,
            .businessId = kBusiness,
            .stamp = {.createdBy = kUser, .createdAt = 13}};
}

// Refers to the sale by its id, not by its invoice number. The amounts, date, customer and pay
// mode equal those of sale(), so the two must be changed together.
inline books::VoucherTransaction moneyRow(const QString& id, const QString& saleId = "sa-1") {
    books::VoucherTransaction t;
    t.id = id;
    t.transactionTypeId = "tt-sale";
    t.transactionDate = 1'700'000'000'000;
    t.referenceNo = saleId;
    t.customerId = "cu-1";
    t.paymentModeId = "pm-cash";
    t.totalAmount = 500;
    t.cash = 500;
    return testing_support::ownedBy(kOwner, t, 1);
}

// Mirrors one sale line: referenceNo is the line's id, and the total is quantity times price, so 3
// at 100 gives 300. The default transaction id fits a moneyRow("tx-1").
inline books::TransactionDetailLine stockRow(const QString& id, const sales::SaleLine& line,
                                             const QString& transactionId = "tx-1") {
    books::TransactionDetailLine d;
    d.id = id;
    d.transactionId = transactionId;
    d.referenceNo = line.id;
    d.productId = line.productId;
    d.serviceId = line.serviceId;
    d.batchNo = QString();
    d.quantity = line.quantity;
    d.unitPrice = line.price;
    d.totalAmount = line.quantity * line.price;
    d.businessId = kBusiness;
    d.stamp.createdBy = kUser;
    d.stamp.createdAt = line.stamp.createdAt;
    return d;
}

}  // namespace sales_test

// Readable failures of text comparisons.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// GoogleTest finds PrintTo through the argument's namespace, so the overloads stand in Qt's own,
// which the macro opens if Qt was built with one.
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{' << texts.join(", ").toStdString() << '}';
}
QT_END_NAMESPACE
