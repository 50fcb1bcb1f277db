/*
 * Fills a test database with the rows that purchase orders refer to, and builds orders and lines
 * in memory for a test to store there. The free builders share one shop and one clerk, so new
 * orders and lines belong to the same owner as the seeded suppliers, brands and products.
 * Constructing the database writes those rows through the application's own model-to-table
 * mappers; order and line write nothing, so a test passes their results to the repository itself.
 * The default supplier and brand of an order are among the seeded rows.
 */
#pragma once
// A database with what an order names (two suppliers, two brands, box and piece units with one box
// of twelve pieces, two products in boxes and a variant), and builders of orders and lines.
#include "catalogue/data/named_catalogue_repository.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "products/data/product_repository.h"
#include "purchase_orders/data/purchase_order_repository.h"

#include "testing/voucher_database.h"

#include <gtest/gtest.h>

namespace purchase_orders_test {

inline const QString kShop = QStringLiteral("biz-1");
inline const QString kClerk = QStringLiteral("user-1");
// Built from the two strings above, so they have to stay defined before it.
inline const testing_support::RowOwner kOwner{kShop, kClerk};

// Name and address follow from the id: su-1 becomes "Supplier su-1" at "Road su-1". The phone does
// not, so suppliers built with the default share one number.
inline parties::Party supplier(const QString& id, const QString& phone = "01711111111") {
    parties::Party s = testing_support::namedParty(kOwner, id, "Supplier " + id, phone, "pt-supplier");
    s.address = "Road " + id;
    s.partyType = parties::PartyType::supplier;
    return s;
}

inline catalogue::ProductBrand brand(const QString& id) {
    catalogue::ProductBrand b;
    b.id = id;
    b.name = "Brand " + id;
    return testing_support::ownedBy(kOwner, b, 1);
}

// The seed relies on the defaults for pr-1 (100 a box, VAT 15) and overrides them for pr-2 (50, no
// VAT), which gives tests one product with VAT and one without.
inline products::Product product(const QString& id, const QString& unitId = "un-box", double price = 100,
                                 double vat = 15) {
    products::Product p = testing_support::namedProduct(kOwner, id, unitId);
    p.purchasePrice = price;
    p.vat = vat;
    return p;
}

// One time serves as creation time, order date and delivery date, so an order built with 5'000 has
// 5'000 in all three. Tests that need the dates to differ change them on the result.
inline purchase_orders::PurchaseOrder order(const QString& id, qint64 createdAt = 1'000,
                                            const QString& supplierId = "su-1", const QString& brandId = "br-1") {
    purchase_orders::PurchaseOrder o;
    o.id = id;
    o.businessId = kShop;
    o.stamp.createdAt = createdAt;
    o.stamp.createdBy = kClerk;
    o.poNumber = "PO-" + id;
    o.supplierId = supplierId;
    o.brandId = brandId;
    o.poDate = createdAt;
    o.deliveryDate = createdAt;
    return o;
}

// Price and VAT come from the caller and are not looked up from the product: a line of pr-1 has
// VAT 0 unless 15 is passed.
inline purchase_orders::PurchaseOrderLine line(const QString& id, const QString& productId, double quantity,
                                               double price, double vat = 0, const QString& uomId = "un-box") {
    purchase_orders::PurchaseOrderLine l;
    l.id = id;
    l.purchaseOrderId = "";
    l.productId = productId;
    l.quantity = quantity;
    l.uomId = uomId;
    l.unitPrice = price;
    l.vatPercentage = vat;
    // The amounts are worked out last, when quantity, price and VAT are set. A test that changes
    // one of these on the returned line has to run this calculation again.
    return purchase_orders::withPurchaseOrderLineAmounts(testing_support::ownedBy(kOwner, l, 10));
}

class OrderDatabase : public testing_support::VoucherDatabase {
public:
    OrderDatabase() : VoucherDatabase(kClerk) {
        using namespace database;
        // The variant belongs to pr-1 but costs 120 where the product costs 100, so a test can
        // tell which of the two prices was taken.
        seedUnqueued(parties::toPartyData(supplier("su-1")), parties::toPartyData(supplier("su-2")),
                     catalogue::brandToTableData(brand("br-1")), catalogue::brandToTableData(brand("br-2")),
                     ProductCategoryTableData({.id = "cat-1",
                                               .createdBy = kClerk,
                                               .createdAt = 1,
                                               .isGlobal = true,
                                               .name = "General",
                                               .isParent = false}),
                     products::productToTableData(product("pr-1")),
                     products::productToTableData(product("pr-2", "un-box", 50, 0)),
                     ProductVariantTableData({.id = "va-1",
                                              .createdBy = kClerk,
                                              .createdAt = 1,
                                              .businessId = kShop,
                                              .barcode = "bc-va-1",
                                              .variantName = "Red",
                                              .productId = "pr-1",
                                              .purchasePrice = 120.0,
                                              .sku = QString("SKU-RED"),
                                              .status = true,
                                              .isDefault = false}));
    }

    // Both repositories hold on to the client of the base class, which is constructed before these
    // members and destroyed after them.
    purchase_orders::PurchaseOrderRepository repository{*database.client};
    products::ProductRepository products{*database.client};
};

}  // namespace purchase_orders_test
