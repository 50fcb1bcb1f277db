/*
 * Fills a temporary database with a small catalogue and offers helpers that add products, batch
 * expiries, serials and waiting vouchers to it. The constructor does the shared downloads, and a
 * test then adds its own rows through the same database member. Helpers that download belong
 * before the first writeLocally call, because a waiting local change holds downloads back. Row ids
 * are built from the arguments, so a test can work out an id but must not repeat the same
 * combination for a second row.
 */
#pragma once
// A real database with one business's catalogue: units, a category, a brand, the voucher types
// by content key, and product "p1"; vouchers written on this device wait in the upload queue.
#include "books/data/voucher_ledger.h"
#include "database/generated/schema_tables.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/row_builders.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace stock_testing {

inline const QString kBusiness = QStringLiteral("biz-1");
// A second business lets a test add rows that must stay out of the first one's results.
inline const QString kOtherBusiness = QStringLiteral("biz-2");

class StockStateDatabase {
public:
    StockStateDatabase() {
        // Server rows first: a download waits while local changes are queued.
        testing_support::downloadTransactionTypes(*database.db, {"product_opening_entry", "purchase", "sale",
                                                                 "sale_return", "product_damage", "purchase_return"});
        database.download(
            "product_categories", "cat-1",
            {{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", "sys"}, {"created_at", 1}});
        database.download(
            "mst_tbl_units", "unit-1",
            {{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}, {"created_by", "sys"}, {"created_at", 1}});
        // The brand is global and names no business, so products of either business can point to
        // it.
        database.download("product_brands", "brand-1",
                          {{"name", "Acme"}, {"is_global", 1}, {"created_by", "sys"}, {"created_at", 1}});
        database.download("products", "p1", productData("Rice", kBusiness));
    }

    // The product is both batch-wise and serialised, so one product serves batch tests and serial
    // tests. Category, unit and brand are the fixed ids downloaded by the constructor, which
    // therefore has to run first.
    static QJsonObject productData(const QString& name, const QString& business) {
        return {{"name", name},        {"barcode", name + "-bc"}, {"category_id", "cat-1"},
                {"unit_id", "unit-1"}, {"brand_id", "brand-1"},   {"is_batch_wise", 1},
                {"is_serialized", 1},  {"is_manage_stock", 1},    {"business_id", business},
                {"created_by", "u"},   {"created_at", 1},         {"purchase_price", 20.0}};
    }
    // Takes an id apart from the name, and a business, so two businesses can hold products of the
    // same name.
    void product(const QString& id, const QString& name, const QString& business = kBusiness) {
        database.download("products", id, productData(name, business));
    }
    // A batch's expiry as its opening entry carries it.
    void openingBatch(const QString& productId, const QString& batch, qint64 expiry,
                      const QString& business = kBusiness) {
        // Product p1 with batch A gives the id "o-p1-A". The business is not part of it, so the
        // same product and batch under two businesses would share one id.
        database.download("product_opening_entry", "o-" + productId + "-" + batch,
                          {{"product_id", productId},
                           {"batch_no", batch},
                           {"exp_date", expiry},
                           {"business_id", business},
                           {"created_by", "u"},
                           {"created_at", 1}});
    }
    // The table name chooses the event, such as a purchase, a sale or a return, and the time puts
    // the events of one serial in order.
    void serialRow(const char* table, const QString& serial, std::optional<QString> batch, qint64 at,
                   const QString& productId = QStringLiteral("p1"), const QString& business = kBusiness) {
        QJsonObject data{{"product_id", productId},
                         {"serial_no", serial},
                         {"created_at", at},
                         {"business_id", business},
                         {"created_by", "u"}};
        // Without a batch the column is left out of the row.
        if (batch) data.insert("batch_no", *batch);
        // Table, serial and time together make the id, so one serial can have a row in several
        // tables, or several in one table at different times: "sale_product_serial-S1-10" and
        // "sale_product_serial-S1-30".
        database.download(table, QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(table), serial).arg(at), data);
    }
    // A voucher of the type's content key and its one line, written on this device.
    void writeLocally(const QString& voucher, const QString& typeKey, const QString& productId, double quantity,
                      std::optional<QString> batch = std::nullopt, double unitPrice = 20,
                      const QString& business = kBusiness) {
        // The type key gets the prefix "tt-", so it has to be one of the keys downloaded in the
        // constructor, such as "purchase". The line's id is the voucher's plus "-line", which
        // allows one line for each voucher, and its total is worked out: 3 at 20 gives 60.
        testing_support::seedRows(*database.client,
                                  books::toTransactionData({.id = voucher,
                                                            .transactionTypeId = "tt-" + typeKey,
                                                            .transactionDate = 10,
                                                            .businessId = business,
                                                            .stamp = {.createdBy = "u", .createdAt = 10}}),
                                  database::TransactionDetailsTableData({.id = voucher + "-line",
                                                                         .createdBy = "u",
                                                                         .createdAt = 10,
                                                                         .businessId = business,
                                                                         .transactionId = voucher,
                                                                         .productId = productId,
                                                                         .batchNo = batch,
                                                                         .quantity = quantity,
                                                                         .unitPrice = unitPrice,
                                                                         .totalAmount = quantity * unitPrice}));
    }

    // Public, so a test can build its repositories on the same client these helpers write to.
    testing_support::TempAppDatabase database;
};

}  // namespace stock_testing
