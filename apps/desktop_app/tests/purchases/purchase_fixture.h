/*
 * Builds purchase records over a seeded database and saves them through the real repository, so
 * tests can store a purchase, return part of it and count the rows written. The free builders give
 * plain values under one shop and one clerk; the database class seeds some of them, and its save
 * method turns a purchase with its lines and charges into a voucher and stock rows before the
 * insert. Lines and charges refer to products, units and masters by id, so those ids should be
 * seeded ones. Rows from the server empty the queue of local writes, so a test that counts queued
 * writes does so before it downloads anything or adds a return.
 */
#pragma once
// A database with what a purchase names (suppliers, pay modes, products in two units, master
// charges and the "purchase" transaction type) and builders of purchase records over it.
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "purchases/data/purchase_builders.h"
#include "purchases/data/purchase_repository.h"
#include "settings/data/additional_charge.h"
#include "settings/data/pay_mode_models.h"

#include "testing/voucher_database.h"

#include <gtest/gtest.h>

namespace purchases_test {

inline const QString kShop = QStringLiteral("biz-1");
inline const QString kClerk = QStringLiteral("user-1");
inline const testing_support::RowOwner kOwner{kShop, kClerk};

inline parties::Party supplier(const QString& id = "su-1", const QString& phone = "01711111111") {
    parties::Party s = testing_support::namedParty(kOwner, id, "Supplier " + id, phone, "pt-supplier");
    s.partyType = parties::PartyType::supplier;
    return s;
}

// The key is used twice, as the shown name and as the content key, so "cash" and "due" can be
// found by either.
inline settings::PayMode payMode(const QString& id, const QString& key) {
    return settings::PayMode{.id = id, .stamp = {.createdBy = kClerk, .createdAt = 1}, .name = key, .contentKey = key};
}

// The name depends on the flag alone: a percentage is "Tax" and a fixed charge "Carriage". Two
// fixed masters therefore share a name and differ by id.
inline settings::AdditionalCharge masterCharge(const QString& id, bool percentage) {
    return settings::AdditionalCharge{.id = id,
                                      .name = percentage ? "Tax" : "Carriage",
                                      .isPercentage = percentage,
                                      .businessId = kShop,
                                      .stamp = {.createdBy = kClerk, .createdAt = 1}};
}

// The prices rise from purchase 10 through sale 12 to MRP 15, so a line that takes them over
// unchanged does not have a sale price below its purchase price.
inline products::Product product(const QString& id, const QString& unitId, qint64 warrantyDays = 0) {
    products::Product p = testing_support::namedProduct(kOwner, id, unitId);
    p.purchasePrice = 10;
    p.mrpPrice = 15;
    p.salePrice = 12;
    p.warrantyDays = warrantyDays;
    return p;
}

// The rate says how many of this unit make one of the product's own unit: 1 for the box itself, 12
// for pieces. The id doubles as name and short name.
inline catalogue::Unit unit(const QString& id, double rate) {
    return catalogue::Unit{.id = id,
                           .name = id,
                           .shortName = id,
                           .isGlobal = true,
                           .stamp = {.createdBy = kClerk, .createdAt = 1},
                           .conversionRate = rate};
}

// The serial names its product but no purchase, so it stands for a number that is not yet tied to
// a line.
inline products::ProductSerial serial(const QString& id, const QString& productId, const QString& number) {
    return {.id = id,
            .businessId = kShop,
            .stamp = {.createdBy = kClerk, .createdAt = 5},
            .serialNo = number,
            .productId = productId};
}

// A line of `quantity` × `price` of the product in the unit (rate relative to the product's own unit).
inline purchases::PurchaseLine line(const QString& id, const QString& productId, double quantity, double price,
                                    const catalogue::Unit& lineUnit = unit("un-box", 1)) {
    // The unit id and the embedded unit come from the same argument, so the id cannot disagree
    // with the rate. For example, 24 of unit("un-pcs", 12) are two boxes.
    purchases::PurchaseLine l;
    l.id = id;
    l.quantity = quantity;
    l.price = price;
    l.productId = productId;
    l.unitId = lineUnit.id;
    l.unit = lineUnit;
    return testing_support::ownedBy(kOwner, l, 10);
}

// The charge carries its own copy of the master, built from the flag. Pass true with ac-pct and
// false with ac-fixed, or the copy contradicts the seeded row.
inline purchases::PurchaseAdditionalCharge charge(const QString& id, const QString& masterId, double amount,
                                                  bool percentage = false) {
    return {.id = id,
            .amount = amount,
            .additionalChargeId = masterId,
            .businessId = kShop,
            .stamp = {.createdBy = kClerk, .createdAt = 10},
            .additionalCharge = masterCharge(masterId, percentage)};
}

// Box is the products' own unit; one box holds twelve pieces (a piece line has rate 12).
class PurchaseDatabase : public testing_support::VoucherDatabase {
public:
    // With false the base class gets a null key in place of "purchase". The save method below
    // still names tt-purchase, whatever was chosen here.
    explicit PurchaseDatabase(bool withPurchaseType = true)
        : VoucherDatabase(kClerk, withPurchaseType ? "purchase" : nullptr) {
        using namespace database;
        // Two suppliers differ in their phone: su-1 has a number and su-gen has "N/A". Of the
        // products, pr-pcs is kept in pieces and the other two in boxes.
        seedUnqueued(parties::toPartyData(supplier("su-1")), parties::toPartyData(supplier("su-gen", "N/A")),
                     settings::payModeToRow(payMode("pm-cash", "cash")),
                     settings::payModeToRow(payMode("pm-due", "due")),
                     products::productToTableData(product("pr-1", "un-box")),
                     products::productToTableData(product("pr-2", "un-box")),
                     products::productToTableData(product("pr-pcs", "un-pcs")),
                     settings::additionalChargeToRow(masterCharge("ac-fixed", false)),
                     settings::additionalChargeToRow(masterCharge("ac-pct", true)));
    }

    // A header-only purchase of the supplier, paid in cash.
    static purchases::Purchase purchase(const QString& id = "pu-1", const QString& billNo = "B-1") {
        // The totals are constants that balance (bill 100 = paid 100 + due 0) and are not derived
        // from lines. A test that saves lines worth another sum sets the totals itself.
        purchases::Purchase p;
        p.id = id;
        p.billNo = billNo;
        p.billDate = 1'700'000'000'000;
        p.totalBill = 100;
        p.totalPaid = 100;
        p.duePay = 0;
        p.advancePay = 0;
        p.supplierId = "su-1";
        p.paymentModeId = "pm-cash";
        return testing_support::ownedBy(kOwner, p, 1'700'000'000'000);
    }

    // Saves a purchase with its money and stock rows through the builders.
    database::RepositoryResult<> save(const purchases::Purchase& p, const std::vector<purchases::PurchaseLine>& lines,
                                         const std::vector<purchases::PurchaseAdditionalCharge>& charges = {}) {
        // The same context goes to both builders, so the voucher and the stock rows agree on shop
        // and clerk.
        const purchases::PurchaseSaveContext context{kShop, kClerk, 50, 2};
        // Just lines and charges are filled in; the other figures of the entry keep their
        // defaults.
        purchases::PurchaseEntryFigures entry;
        entry.lines = lines;
        entry.charges = charges;
        const books::VoucherTransaction t =
            purchases::buildPurchaseVoucherTransaction(p, entry, "tt-purchase", std::nullopt, context);
        // The stock rows need the voucher's id, so the voucher is built first. Everything then
        // goes to the repository in one call.
        return repository.insertPurchase(charges, p, lines, t, purchases::buildPurchaseStockRows(lines, t.id, context));
    }

    // A purchase return of `quantity` of the purchase line in the unit.
    void returnLine(const QString& id, const QString& purchaseLineId, double quantity, const QString& unitId = "un-box") {
        // Product, price and bill number are constants: the row says pr-1 and B-1 whatever the
        // purchase line holds. It suits lines of pr-1 in a purchase with the default bill number.
        download("purchase_return_details", id,
                          {{"quantity", quantity},
                           {"price", 1},
                           {"product_id", "pr-1"},
                           {"unit_id", unitId},
                           {"purchase_return_id", "prt-1"},
                           {"purchase_details_id", purchaseLineId},
                           {"bill_no", "B-1"},
                           {"business_id", kShop},
                           {"created_by", kClerk},
                           {"created_at", 1}});
    }

    // A row from the server; downloads wait while local writes are queued, so the queue is emptied first.
    void download(const QString& table, const QString& id, const QJsonObject& data) {
        // The statement clears the queue and leaves the rows that were saved locally in their
        // tables.
        database.sql("DELETE FROM ps_crud");
        database.download(table, id, data);
    }

    // Rows of every table a purchase writes.
    int purchaseRowCount() {
        // One total over six tables: the same figure before and after a refused save shows that no
        // part of it stayed behind.
        return rowCount({"purchases", "purchase_details", "purchase_additional_charges", "product_serial",
                         "transaction", "transaction_detail"});
    }
    // ps_crud is the table where PowerSync queues local changes for upload.
    int queuedWrites() { return database.count("ps_crud"); }

    // Uses the client of the base class, which outlives this member.
    purchases::PurchaseRepository repository{*database.client};
};

}  // namespace purchases_test
