/*
 * Seeds one small shop with a finished sale and builds return records that point into it. The seed
 * and the builders share fixed ids such as "sa-1", "cu-1" and "un-box", so a built line or draft
 * refers to rows that exist, and changing an id means changing it in both. Ownership comes from
 * the same business and user throughout. A test constructs the database, builds a draft from lines
 * and charges, and works through the repository opened on the same client. The printers at the end
 * make Qt values readable in failed expectations.
 */
#pragma once
// A database with what a sale return names: a customer, the pay modes "cash" and "due", a box of
// twelve pieces, products in each unit, two master charges, the "sale_return" transaction type,
// and a sale of three boxes and two pieces of one product and two serialised boxes of another;
// builders of return records.
#include "returns/data/sale_return_builders.h"
#include "returns/data/sale_return_repository.h"
#include "sales/data/sale_rows.h"

#include "testing/voucher_database.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

namespace returns_test {

inline const QString kBusiness = QStringLiteral("biz-1");
inline const QString kUser = QStringLiteral("user-1");
// Built from the two constants above, so it has to stay below them to be initialised after them.
inline const testing_support::RowOwner kOwner{kBusiness, kUser};

inline products::Product product(const QString& id, const QString& unitId) {
    return testing_support::namedProduct(kOwner, id, unitId);
}

// The seeded sale and every draft() name this customer, and its type id is that of the party type
// row seeded just ahead of it.
inline parties::Party karim() {
    return testing_support::namedParty(kOwner, "cu-1", "Karim", "01711111111", "pt-customer");
}

// The key doubles as the name, so "cash" and "due" are also the names of these modes.
inline settings::PayMode payMode(const QString& id, const QString& key) {
    return settings::PayMode{.id = id, .stamp = {.createdBy = kUser, .createdAt = 1}, .name = key, .contentKey = key};
}

// The id also serves as name and short name, so a table shows "un-pcs" as the unit. The rate
// counts units per base piece: 1 for a piece and 1.0 / 12 for a box of twelve, so one box is 1 /
// (1/12) = 12 pieces.
inline catalogue::Unit unit(const QString& id, double rate) {
    return catalogue::Unit{
        .id = id, .name = id, .shortName = id, .stamp = {.createdBy = kUser, .createdAt = 1}, .conversionRate = rate};
}

// Every line belongs to sale "sa-1" and costs 600 per unit, whether the unit is a box or a piece.
// The batch number follows from the id, so "sd-box" gets "B-sd-box".
inline sales::SaleLine soldLine(const QString& id, const QString& productId, const QString& unitId, double quantity) {
    sales::SaleLine l;
    l.id = id;
    l.quantity = quantity;
    l.price = 600;
    l.productId = productId;
    l.unitId = unitId;
    l.saleId = "sa-1";
    l.batchNo = "B-" + id;
    return testing_support::ownedBy(kOwner, l, 10);
}

class ReturnDatabase : public testing_support::VoucherDatabase {
public:
    // With false the base receives a null type key in place of "sale_return", for tests of a
    // database without that transaction type.
    explicit ReturnDatabase(bool withReturnType = true)
        : VoucherDatabase(kUser, withReturnType ? "sale_return" : nullptr) {
        using namespace database;
        sales::Sale sale;
        sale.id = "sa-1";
        sale.invoiceNo = "INV-1";
        sale.invoiceDate = 1'700'000'000'000;
        // A fixed figure, not the sum of the lines below, so tests should not derive line amounts
        // from it.
        sale.totalInvoiceAmount = 2000;
        sale.customerId = "cu-1";
        sale.paymentModeId = "pm-cash";
        // Rows come after the seeded rows they name: the party after its type, the sale after its
        // customer and pay mode, the lines after their sale and products. "sd-box" and "sd-pcs"
        // are the same product in two units, together 3 x 12 + 2 = 38 pieces.
        testing_support::seedRows(
            *database.client,
            PartyTypeTableData({.id = "pt-customer", .name = "Customer", .key = QStringLiteral("customer")}),
            parties::toPartyData(karim()), settings::payModeToRow(payMode("pm-cash", "cash")),
            settings::payModeToRow(payMode("pm-due", "due")), products::productToTableData(product("pr-pcs", "un-pcs")),
            products::productToTableData(product("pr-box", "un-box")),
            settings::additionalChargeToRow(
                testing_support::ownedBy(kOwner, settings::AdditionalCharge{.id = "ac-1", .name = "Delivery"}, 1)),
            settings::additionalChargeToRow(
                testing_support::ownedBy(kOwner, settings::AdditionalCharge{.id = "ac-2", .name = "Packing"}, 1)),
            testing_support::ownedService(kOwner, "sv-1", "Fitting", 50, 10),
            sales::saleToTableData(testing_support::ownedBy(kOwner, sale, 100)),
            sales::saleLineToTableData(soldLine("sd-box", "pr-pcs", "un-box", 3)),
            sales::saleLineToTableData(soldLine("sd-pcs", "pr-pcs", "un-pcs", 2)),
            // Two boxes of a product kept by the box, sold with their serials.
            sales::saleLineToTableData(soldLine("sd-sn", "pr-box", "un-box", 2)),
            SaleProductSerialTableData({.id = "ss-1",
                                        .createdBy = kUser,
                                        .createdAt = 100,
                                        .businessId = kBusiness,
                                        .serialNo = "SN-1",
                                        .productId = "pr-box",
                                        .saleId = "sa-1"}),
            SaleProductSerialTableData({.id = "ss-2",
                                        .createdBy = kUser,
                                        .createdAt = 100,
                                        .businessId = kBusiness,
                                        .serialNo = "SN-2",
                                        .productId = "pr-box",
                                        .saleId = "sa-1"}));
        // A fourth line with a service and no product or unit. The entry fixture waits for exactly
        // three sold lines, so this one must not be offered among them.
        sales::SaleLine service;
        service.id = "sd-svc";
        service.quantity = 1;
        service.price = 50;
        service.serviceId = "sv-1";
        service.saleId = "sa-1";
        seedUnqueued(sales::saleLineToTableData(testing_support::ownedBy(kOwner, service, 11)));
    }

    // Rows of every table a return writes.
    std::vector<int> returnRowCounts() {
        // The order is fixed, so counts taken before and after a save or delete can be compared as
        // whole vectors; a table added here changes every expected list.
        return {count("sale_returns"), count("sale_return_details"), count("sale_return_details_quick"),
                count("sale_return_additional_charges"), count("sale_return_product_serial"), count("transaction"),
                count("transaction_detail")};
    }
    // The walk-in customer every shop has ("N/A" as its phone), under that id and name.
    void seedWalkInCustomer(const QString& id, const QString& name) {
        // Copied from karim(), so type and ownership stay the same. The id must differ from
        // "cu-1", which the constructor has already stored.
        parties::Party walkIn = karim();
        walkIn.id = id;
        walkIn.partyName = name;
        walkIn.mobileNumber = "N/A";
        testing_support::seedRows(*database.client, parties::toPartyData(walkIn));
    }

    returns::SaleReturnRepository repository{*database.client};
};

// A line of the box sale line (or another sold line), in the given unit.
inline returns::SaleReturnLine invoiceLine(const QString& id, double quantity, double price,
                                           const QString& soldId = "sd-box", const QString& unitId = "un-box",
                                           double rate = 1.0 / 12) {
    // The defaults describe a box line; for pieces, soldId, unitId and rate have to be passed
    // together, as in "sd-pcs", "un-pcs", 1. The attached sold line has quantity 3 whichever id is
    // given.
    returns::SaleReturnLine l;
    l.id = id;
    l.quantity = quantity;
    l.price = price;
    l.productId = "pr-pcs";
    l.unitId = unitId;
    l.unit = unit(unitId, rate);
    l.saleDetailsId = soldId;
    l.invoiceNo = "INV-1";
    l.saleId = "sa-1";
    l.saleDetails = soldLine(soldId, "pr-pcs", unitId, 3);
    return testing_support::ownedBy(kOwner, l, 20);
}

// Carries no sale, invoice number or sold line. The box has rate 1 here, not 1/12, because
// "pr-box" is itself kept by the box.
inline returns::QuickSaleReturnLine quickLine(const QString& id, double quantity, double price) {
    returns::QuickSaleReturnLine l;
    l.id = id;
    l.quantity = quantity;
    l.price = price;
    l.productId = "pr-box";
    l.unitId = "un-box";
    l.unit = unit("un-box", 1);
    return testing_support::ownedBy(kOwner, l, 21);
}

// The seeded serials "SN-1" and "SN-2" belong to "pr-box", so a return of one of them needs that
// productId instead of the default.
inline returns::SaleReturnProductSerial returnSerial(const QString& id, const QString& serialNo,
                                                     qint64 createdAt = 200, const QString& productId = "pr-pcs") {
    return {.id = id,
            .businessId = kBusiness,
            .stamp = {.createdBy = kUser, .createdAt = createdAt},
            .serialNo = serialNo,
            .productId = productId};
}

// The master is the id of a seeded charge, "ac-1" or "ac-2"; the amount belongs to this return
// alone.
inline returns::SaleReturnAdditionalCharge charge(const QString& id, const QString& master, double amount) {
    return {.id = id,
            .amount = amount,
            .additionalChargeId = master,
            .businessId = kBusiness,
            .stamp = {.createdBy = kUser, .createdAt = 22}};
}

// Customer and cash pay mode are set even when paid is 0, so a test of another mode replaces
// payMode afterwards. Both times passed below are later than the seeded sale's invoiceDate.
inline returns::SaleReturnDraft draft(std::vector<returns::ReturnLine> lines,
                                      std::vector<returns::SaleReturnAdditionalCharge> charges = {},
                                      double paid = 0) {
    auto d = testing_support::returnDraftOf<returns::SaleReturnDraft>(kOwner, 1'700'000'100'000, "SR-1",
                                                                      1'700'000'050'000, paid);
    d.customer = karim();
    d.payMode = payMode("pm-cash", "cash");
    d.lines = std::move(lines);
    d.charges = std::move(charges);
    return d;
}

}  // namespace returns_test

// GoogleTest finds PrintTo by the namespace of the argument's type, so these overloads must sit in
// Qt's own namespace, which is the global one unless Qt was built with another.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// The type is lost in the text: the number 80 and the string "80" print alike, and a value with no
// string form prints as nothing.
inline void PrintTo(const QVariant& value, std::ostream* os) { *os << value.toString().toStdString(); }
inline void PrintTo(const QStringList& texts, std::ostream* os) { *os << '{' << texts.join(", ").toStdString() << '}'; }
QT_END_NAMESPACE
