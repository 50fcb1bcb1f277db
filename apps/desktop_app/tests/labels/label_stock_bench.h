/*
 * Lays out one shop's stock in a temporary database and puts a stock repository and a label
 * product repository over that database's client. Construction writes the rows the others refer to
 * by id: the transaction type, business, category and unit. product(), openingBatch() and serial()
 * then add rows tied together by product id and batch number, and shelves() calls them in that
 * order for the ready-made stock.
 */
#pragma once
// The stock a label test picks from, in a real database: Green tea (batch B-12 with the serial
// numbers S1 and S2), Biscuit (no batch rows) and Almond (out of stock), of the shop Rahim Store.
#include <QDateTime>
#include <QJsonObject>

#include "labels/data/label_product_read.h"
#include "stock/data/stock_repository.h"
#include "testing/app_database.h"
#include "testing/master_rows.h"

namespace labels_test {

inline const QString kShop = QStringLiteral("biz-1");
// Noon UTC, 1772712000000 ms, so the local date stays 5 March in zones from UTC-12 to UTC+11.
inline const qint64 kExpiry = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();

struct LabelStockBench {
    LabelStockBench() {
        testing_support::downloadTransactionTypes(*database.db, {"product_opening_entry"});
        database.download("businesses", kShop,
                          {{"business_name", "Rahim Store"}, {"business_phone", "01700000000"},
                           {"business_address", "Dhaka"}, {"business_type_id", "type-1"}});
        database.download("product_categories", "cat-1",
                          {{"name", "Grocery"}, {"is_global", 1}, {"created_by", "u"}, {"created_at", 1}});
        database.download("mst_tbl_units", "unit-1",
                          {{"name", "Piece"}, {"short_name", "pcs"}, {"is_global", 1}, {"created_by", "sys"},
                           {"created_at", 1}});
    }
    // The barcode comes from the name's first three letters ("Green tea" gives "GRE-1"), so names
    // that start alike need their own barcode in extra. Stock is valued at 20 a unit, the unit
    // price openingBatch() uses.
    void product(const QString& id, const QString& name, double stock, QJsonObject extra = {}) {
        QJsonObject data{{"name", name},          {"barcode", name.left(3).toUpper() + "-1"},
                         {"category_id", "cat-1"}, {"unit_id", "unit-1"},
                         {"mrp_price", 250},       {"warranty_days", 30},
                         {"business_id", kShop},   {"created_by", "u"},
                         {"created_at", 1}};
        // Inserted last, so a key in extra replaces the default of the same name.
        for (auto it = extra.begin(); it != extra.end(); ++it) data.insert(it.key(), it.value());
        database.download("products", id, data);
        database.download("product_stock_summary", "sum-" + id,
                          {{"product_id", id}, {"current_stock", stock}, {"stock_value", stock * 20},
                           {"last_updated_at", 1}, {"business_id", kShop}, {"created_by", "s"}, {"created_at", 1}});
    }
    // The row ids come from the batch number alone ("v-B-12", "d-B-12", "o-B-12"), so use a batch
    // number once per bench. The stock summary is not touched: the quantity has to agree with the
    // stock given to product().
    void openingBatch(const QString& productId, const QString& batch, double quantity) {
        database.download("transaction", "v-" + batch,
                          {{"transaction_type_id", testing_support::transactionTypeId("product_opening_entry")},
                           {"transaction_date", 1},
                           {"business_id", kShop},
                           {"created_by", "u"},
                           {"created_at", 1}});
        database.download("transaction_detail", "d-" + batch,
                          {{"transaction_id", "v-" + batch}, {"product_id", productId}, {"batch_no", batch},
                           {"quantity", quantity}, {"unit_price", 20.0}, {"total_amount", quantity * 20},
                           {"business_id", kShop}, {"created_by", "u"}, {"created_at", 1}});
        database.download("product_opening_entry", "o-" + batch,
                          {{"product_id", productId}, {"batch_no", batch}, {"exp_date", kExpiry}, {"quantity", quantity},
                           {"business_id", kShop}, {"created_by", "u"}, {"created_at", 1}});
    }
    // The row id holds only the serial number, so two products cannot each have an "S1" row here.
    void serial(const QString& productId, const QString& number, const QString& batch) {
        database.download("product_serial", "ser-" + number,
                          {{"product_id", productId}, {"serial_no", number}, {"batch_no", batch},
                           {"business_id", kShop}, {"created_by", "u"}, {"created_at", 1}});
    }
    // Green tea with batch B-12 and serials S1, S2; Biscuit without batch rows; Zero out of stock.
    void shelves() {
        product("p-tea", "Green tea", 10, {{"strength", "Strong"}});
        openingBatch("p-tea", "B-12", 10);
        serial("p-tea", "S1", "B-12");
        serial("p-tea", "S2", "B-12");
        product("p-bis", "Biscuit", 5);
        product("p-zero", "Almond", 0);
    }
    // Declared before the repositories because their initialisers use its client; it is also
    // destroyed after them.
    testing_support::TempAppDatabase database;
    stock::StockRepository repository{*database.client};
    labels::LabelProductRepository labelRows{*database.client};
};

}  // namespace labels_test
