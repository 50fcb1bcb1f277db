#pragma once
// The small shop whose records the gallery's details screens show: a category, brand, unit,
// service, product, a customer and a supplier, a note, an expense and an income, owner cash in
// and out and a fund transfer to a bank pay mode, each written as the application's own write
// writes it (the generated rows' checked batch, which the sync uploads). The names are Bangla,
// as a shop in Khulna keeps them. A refused batch writes nothing, so seedGalleryShop answers its
// failure's text (empty once written) for the gallery to fail on.
#include "core/foundation/errors.h"
#include "database/engine/database_client.h"
#include "database/generated/rows.h"
#include "testing/row_builders.h"

#include <QDateTime>
#include <QString>

namespace e2e {

// The ids of the server's rows the shop's records name, read from the local database once the
// first download has brought them; empty where one has not come.
struct ShopMasters {
    QString cash;
    QString customerType;
    QString supplierType;
};
inline ShopMasters shopMasters(database::engine::DatabaseClient& client) {
    const auto idOf = [&client](const char* sql) {
        const auto row = client.getFirstOrNull(QString::fromLatin1(sql));
        return row && !row->isEmpty() ? row->at(0).toString() : QString();
    };
    return {idOf("SELECT id FROM mst_tbl_payment_mode WHERE content_key = 'cash'"),
            idOf("SELECT id FROM party_types WHERE content_key = 'customer'"),
            idOf("SELECT id FROM party_types WHERE content_key = 'supplier'")};
}

inline void seedShopRecords(database::engine::DatabaseClient& client, const ShopMasters& m, const QString& business,
                            const QString& user) {
    using namespace database;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    testing_support::seedRows(
        client,
        ProductCategoryTableData({SEEDED_ROW_STAMP("shop-cat", user, now, business), .isGlobal = false, .name = "মুদি", .isParent = false}),
        ProductBrandTableData({SEEDED_ROW_STAMP("shop-brand", user, now, business), .isGlobal = false, .name = "তাজা"}),
        UnitTableData({SEEDED_ROW_STAMP("shop-unit", user, now, business), .isGlobal = false, .name = "বস্তা", .shortName = "বস্তা"}),
        ServiceTableData({.id = "shop-service", .businessId = business, .createdBy = user, .createdAt = now,
                          .note = "বাড়িতে পৌঁছে দেওয়া", .name = "হোম ডেলিভারি", .charge = 50, .cost = 20}),
        ProductTableData({.id = "shop-product", .createdBy = user, .createdAt = now, .businessId = business,
                          .barcode = "8941100500012", .name = "মিনিকেট চাল", .purchasePrice = 60, .mrpPrice = 75,
                          .openingStock = 0, .minStockLevel = 5, .isBatchWise = false, .isManageStock = true, .categoryId = "shop-cat",
                          .brandId = "shop-brand", .unitId = "shop-unit", .salePrice = 72, .isSerialized = false}),
        PartyTableData({.id = "shop-customer", .createdBy = user, .createdAt = now, .businessId = business,
                        .name = "রহিম উদ্দিন", .companyName = "", .phone = "01711000001", .address = "খুলনা",
                        .partyTypeId = m.customerType}),
        PartyTableData({.id = "shop-supplier", .createdBy = user, .createdAt = now, .businessId = business,
                        .name = "করিম ট্রেডার্স", .companyName = "করিম ট্রেডার্স", .phone = "01811000002",
                        .address = "যশোর", .partyTypeId = m.supplierType}),
        NoteTableData({.id = "shop-note", .businessId = business, .createdBy = user, .createdAt = now,
                       .note = "আগামীকাল চাল অর্ডার করতে হবে", .date = now}),
        ExpenseTypeTableData({SEEDED_ROW_STAMP("shop-expense-type", user, now, business), .isGlobal = false, .name = "দোকান ভাড়া"}),
        ExpenseTableData({.id = "shop-expense", .businessId = business, .createdBy = user, .createdAt = now,
                          .note = "ডিসেম্বরের ভাড়া", .date = now, .amount = 500, .expenseTypeId = "shop-expense-type",
                          .paymentModeId = m.cash}),
        OtherIncomeTypeTableData({SEEDED_ROW_STAMP("shop-income-type", user, now, business), .isGlobal = false, .name = "কমিশন"}),
        OtherIncomeTableData({.id = "shop-income", .createdBy = user, .createdAt = now, .businessId = business,
                              .note = "বিকাশ কমিশন", .date = now, .amount = 200, .othersTypeId = "shop-income-type",
                              .paymentModeId = m.cash}),
        OwnerCashInTableData({.id = "shop-cash-in", .createdBy = user, .createdAt = now, .businessId = business,
                              .note = "মালিকের পুঁজি", .date = now, .amount = 1000, .paymentModeId = m.cash}),
        OwnerCashOutTableData({.id = "shop-cash-out", .createdBy = user, .createdAt = now, .businessId = business,
                               .note = "বাজার খরচ", .date = now, .amount = 300, .paymentModeId = m.cash}),
        PayModeTableData({SEEDED_ROW_STAMP("shop-bank", user, now, business), .isGlobal = false, .name = "সোনালী ব্যাংক",
                          .contentKey = "bank", .bankShortName = "সোনালী", .bankAccountName = "শাপলা স্টোর",
                          .bankAccountNo = "0123456789012"}),
        ContraTableData({.id = "shop-transfer", .createdBy = user, .createdAt = now, .businessId = business,
                         .note = "ব্যাংকে জমা", .date = now, .fromPaymentModeId = m.cash,
                         .toPaymentModeId = "shop-bank", .amount = 100}));
}

[[nodiscard]] inline QString seedGalleryShop(database::engine::DatabaseClient& client, const ShopMasters& m,
                                             const QString& business, const QString& user) {
    try {
        seedShopRecords(client, m, business, user);
    } catch (const core::AppException& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace e2e
