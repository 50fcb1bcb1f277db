/*
 * Builds the rows a dashboard benchmark needs on a shop that is already filled, sending them
 * through one helper that stamps the business, author and creation time. The fill first reads back
 * the ids of products and vouchers, then derives each new row from its index by modulo arithmetic,
 * so the links between rows and their spread are fixed while the ids of the detail rows are
 * random. Products, sales, purchases and both kinds of returns must therefore exist before it
 * runs. Within the fill, purchase lines have to come before purchase returns, which refer to their
 * ids.
 */
#include "dashboard_fixture.h"

#include "bench_timing.h"
#include "download_fill.h"
#include "large_fixture.h"
#include "testing/master_rows.h"

#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

using database::engine::ServerOp;
using database::engine::SyncDatabase;

namespace {

// Random ids mean that a second fill of the same database adds another set of detail rows, whereas
// rows with fixed ids such as "unit-1" keep theirs.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Puts rows of `business` through the download path, in checkpoints of 50,000; a row may carry its
// own creation time.
void put(SyncDatabase& db, const QString& business, const QString& table, int count, const bench::DownloadRow& row) {
    bench::putThroughDownload(db, table, count, row, [&business](QJsonObject& data, int i) {
        // A row's own business_id wins over the shared one; created_by below is set whatever the
        // row holds.
        if (!data.contains("business_id")) data.insert("business_id", business);
        data.insert("created_by", "u1");
        // Without a time of its own, row i gets kFirstDay + i, so default creation times are
        // distinct and rise with the index.
        if (!data.contains("created_at")) data.insert("created_at", double(kFirstDay + i));
    });
}

}  // namespace

QString filledBusiness(SyncDatabase& db) {
    // Needs at least one product, since the first row is read without a check. The query has no
    // order, so it suits a shop whose products all belong to one business.
    return db.getAll(QStringLiteral("SELECT business_id FROM products LIMIT 1")).rows.at(0).at(0).toString();
}

// The steps share the id lists read near the top and the single unit "unit-1". Row counts are
// fixed except for pay modes, money rows and the stock summary, which follow the size of their
// source.
void fillDashboardRows(SyncDatabase& db, qint64 now) {
    const QString business = filledBusiness(db);
    std::printf("the dashboard's rows: types and pay modes by content key, categories, units...\n");
    testing_support::downloadTransactionTypes(
        db, {"sale", "purchase", "sale_return", "purchase_return", "expense", "other_income", "payment_received",
             "cash_in", "cash_out", "party_payment"});
    const std::vector<std::pair<QString, QString>> modes{{"pm-cash", "cash"},          {"pm-city-bank", "bank"},
                                                         {"pm-dutch-bangla", "bank"}, {"pm-brac-bank", "bank"},
                                                         {"pm-bkash", "mobile_banking"}, {"pm-due", "due"}};
    // The name is the id without its "pm-" prefix, so "pm-city-bank" becomes "city-bank". Only the
    // first mode, cash, is global, and opening balances climb from 0 to 5000 in steps of 1000.
    put(db, business, "mst_tbl_payment_mode", int(modes.size()), [&](int i) {
        return std::pair{modes[size_t(i)].first, QJsonObject{{"name", modes[size_t(i)].first.mid(3)},
                                                             {"content_key", modes[size_t(i)].second},
                                                             {"is_global", i == 0},
                                                             {"opening_balance", 1000.0 * i}}};
    });
    put(db, business, "product_categories", 1, [](int) { return std::pair{QString("cat-1"), QJsonObject{{"name", "Grocery"}}}; });
    put(db, business, "mst_tbl_units", 1, [](int) {
        return std::pair{QString("unit-1"), QJsonObject{{"name", "Piece"}, {"short_name", "pc"}}};
    });

    // These lists serve as index tables below, and their sizes are the divisors of the modulo
    // picks, so an empty one would mean a division by zero.
    const QStringList products = ids(db, "SELECT id FROM products ORDER BY rowid");
    const QStringList sales = ids(db, "SELECT id FROM sales ORDER BY rowid");
    const QStringList purchases = ids(db, "SELECT id FROM purchases ORDER BY rowid");
    const QStringList saleReturns = ids(db, "SELECT id FROM sale_returns ORDER BY rowid");
    const QStringList purchaseReturns = ids(db, "SELECT id FROM purchase_returns ORDER BY rowid");

    std::printf("the parties of the 100,000 money rows...\n");
    // Lets a money row find its party through its reference_no, which is looked up here as a
    // voucher id.
    QHash<QString, std::pair<QString, bool>> partyOf;  // voucher id -> party, as customer
    for (const VoucherKind& v : voucherKinds()) {
        // Voucher kinds without a party column add nothing, so their money rows take the branch
        // that keeps the cash as read.
        if (!v.party) continue;
        // A "party_id" column counts as a customer too; any other party column is taken as a
        // supplier.
        const bool customer = QString(v.party) == "customer_id" || QString(v.party) == "party_id";
        for (const auto& row :
             db.getAll(QStringLiteral("SELECT id, %1 FROM %2").arg(QLatin1String(v.party), QLatin1String(v.table))).rows)
            partyOf.insert(row.at(0).toString(), {row.at(1).toString(), customer});
    }
    // The whole result is held in memory before the same table is written. The rows go out again
    // under their old ids, with created_at carried along so that the helper does not replace it.
    const auto money = db.getAll(
        "SELECT id, transaction_type_id, transaction_date, reference_no, payment_mode_id, total_amount, cash, "
        "created_at FROM \"transaction\" ORDER BY rowid");
    put(db, business, "transaction", int(money.rows.size()), [&](int i) {
        const auto& r = money.rows[size_t(i)];
        const double amount = r.at(5).toDouble();
        QJsonObject data{{"transaction_type_id", r.at(1).toString()}, {"transaction_date", r.at(2).toDouble()},
                         {"reference_no", r.at(3).toString()},         {"payment_mode_id", r.at(4).toString()},
                         {"total_amount", amount},                     {"created_at", r.at(7).toDouble()}};
        const auto party = partyOf.constFind(r.at(3).toString());
        if (party != partyOf.constEnd()) {
            // The flag picks both the party column and the side of the debt: a customer's 500
            // gives cash 400 and receivable 100, a supplier's gives cash 400 and payable 100.
            data.insert(party->second ? "customer_id" : "supplier_id", party->first);
            // A fifth left due.
            data.insert("cash", amount * 0.8);
            data.insert(party->second ? "receivable" : "payable", amount * 0.2);
        } else {
            data.insert("cash", r.at(6).toDouble());
        }
        return std::pair{r.at(0).toString(), data};
    });

    std::printf("1,000,000 sale lines, 100,000 purchase lines with batches, returns, openings, damages...\n");
    put(db, business, "sale_details", 1000000, [&](int i) {
        return std::pair{newId(), QJsonObject{{"sale_id", sales[i % sales.size()]},
                                              {"product_id", products[(i * 7) % products.size()]},
                                              {"unit_id", "unit-1"},
                                              {"quantity", 1.0 + i % 3},
                                              {"price", 100.0},
                                              {"purchase_price", 70.0}}};
    });
    // Keeps the line ids for the purchase returns. Entry i belongs to line i only if the row
    // function runs once per index in rising order.
    QStringList purchaseLines;
    purchaseLines.reserve(100000);
    put(db, business, "purchase_details", 100000, [&](int i) {
        purchaseLines << newId();
        // Expiry from three years back to a year ahead; some of them in the next 30 days.
        const qint64 expiry = now - 3 * 365 * kDay + qint64(i) * 4 * 365 * kDay / 100000;
        return std::pair{purchaseLines.back(),
                         QJsonObject{{"purchase_id", purchases[i % purchases.size()]},
                                     {"product_id", products[i % products.size()]},
                                     {"unit_id", "unit-1"},
                                     {"quantity", 40.0},
                                     {"price", 60.0 + i % 20},
                                     {"discount", 0.0},
                                     {"batch_no", QStringLiteral("B-%1").arg(i)},
                                     {"exp_date", double(expiry)}}};
    });
    // Return i goes back to purchase line i * 10, at most 99,990, and its product index uses the
    // same i * 10, so it names the product that line bought.
    put(db, business, "purchase_return_details", 10000, [&](int i) {
        return std::pair{newId(), QJsonObject{{"purchase_return_id", purchaseReturns[i % purchaseReturns.size()]},
                                              {"purchase_details_id", purchaseLines[i * 10]},
                                              {"product_id", products[(i * 10) % products.size()]},
                                              {"unit_id", "unit-1"},
                                              {"quantity", 2.0},
                                              {"price", 60.0},
                                              {"bill_no", QStringLiteral("P-%1").arg(i)}}};
    });
    // The i * 7 step matches the sale lines, so return line i names the same product as sale line
    // i.
    put(db, business, "sale_return_details", 10000, [&](int i) {
        return std::pair{newId(), QJsonObject{{"sale_return_id", saleReturns[i % saleReturns.size()]},
                                              {"sale_details_id", newId()},
                                              {"invoice_no", QStringLiteral("S-%1").arg(i)},
                                              {"product_id", products[(i * 7) % products.size()]},
                                              {"unit_id", "unit-1"},
                                              {"quantity", 1.0},
                                              {"price", 100.0},
                                              {"purchase_price", 70.0}}};
    });
    // With 100,000 products every twentieth gets one opening entry. Expiry runs from `now` to 399
    // days ahead and then starts over at entry 400.
    put(db, business, "product_opening_entry", 5000, [&](int i) {
        return std::pair{newId(), QJsonObject{{"product_id", products[(i * 20) % products.size()]},
                                              {"quantity", 10.0},
                                              {"batch_no", QStringLiteral("O-%1").arg(i)},
                                              {"exp_date", double(now + qint64(i % 400) * kDay)}}};
    });
    // Damages fall half a day apart, so 2,000 of them cover 1,000 days from kFirstDay, on every
    // fiftieth product when there are 100,000.
    put(db, business, "product_damages", 2000, [&](int i) {
        return std::pair{newId(), QJsonObject{{"product_id", products[(i * 50) % products.size()]},
                                              {"unit_id", "unit-1"},
                                              {"quantity", 1.0},
                                              {"price", 60.0},
                                              {"damage_date", double(kFirstDay + qint64(i) * kDay / 2)}}};
    });
    std::printf("the stock summary of 100,000 products and 2,000 reminders...\n");
    // One row per product. Stock cycles from 0 to 49, so every fiftieth product has none, and the
    // value is 60 per piece: 49 pieces make 2,940. The purchase and sales totals are constants,
    // not sums of the lines above.
    put(db, business, "product_stock_summary", int(products.size()), [&](int i) {
        return std::pair{newId(), QJsonObject{{"product_id", products[i]},
                                              {"current_stock", double(i % 50)},
                                              {"stock_value", 60.0 * (i % 50)},
                                              {"total_purchase_qty", 40.0},
                                              {"total_sales_qty", 30.0},
                                              {"last_updated_at", double(now)}}};
    });
    // One reminder a day, from 1,000 days back to 999 ahead, with number 1,000 exactly at `now`.
    // Even ones are complete, so past and future both hold open and finished reminders.
    put(db, business, "reminders", 2000, [&](int i) {
        return std::pair{newId(), QJsonObject{{"date", double(now - 1000 * kDay + qint64(i) * kDay)},
                                              {"title", QStringLiteral("Reminder %1").arg(i)},
                                              {"reminder_type", i % 3},
                                              {"is_complete", i % 2 == 0}}};
    });
}

}  // namespace bench
