#include "report_fixture.h"

#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

using database::engine::ServerOp;
using database::engine::QueryResult;
using database::engine::SyncDatabase;

namespace {

QString reportUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Puts rows through the download path, in checkpoints of 50,000.
void fillRows(SyncDatabase& db, const QString& table, int count,
              const std::function<std::pair<QString, QJsonObject>(int)>& row) {
    constexpr int kChunk = 50000;
    for (int start = 0; start < count; start += kChunk) {
        std::vector<ServerOp> ops;
        ops.reserve(size_t(std::min(kChunk, count - start)));
        for (int i = start; i < std::min(count, start + kChunk); ++i) {
            auto [id, data] = row(i);
            data.insert("business_id", kReportBusiness);
            data.insert("created_by", "u1");
            data.insert("created_at", double(kReportNow - 365 * kReportDay + i));
            ops.push_back({ServerOp::Kind::Put, table, id, data});
        }
        if (!db.applyServerChanges(ops)) std::fprintf(stderr, "download held back\n");
    }
}

// The instant of item i of n spread evenly over the year before now.
qint64 spreadOverYear(int i, int n) { return kReportNow - 365 * kReportDay + qint64(i) * 365 * kReportDay / n; }

}  // namespace

void fillReportFixture(SyncDatabase& db, const ReportFixtureCounts& counts) {
    std::printf("filling %d products and %d parties...\n", counts.products, counts.parties);
    fillRows(db, "product_categories", 1, [](int) {
        return std::pair{QString("cat-1"), QJsonObject{{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}}};
    });
    fillRows(db, "mst_tbl_units", 1, [](int) {
        return std::pair{QString("unit-1"), QJsonObject{{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}}};
    });
    QStringList productIds;
    productIds.reserve(counts.products);
    fillRows(db, "products", counts.products, [&](int i) {
        productIds << reportUuid();
        return std::pair{productIds.back(), QJsonObject{{"name", QString("Product %1").arg(i)},
                                                        {"barcode", QString::number(8900000000000LL + i)},
                                                        {"sale_price", 10.0 + i % 500},
                                                        {"category_id", "cat-1"},
                                                        {"unit_id", "unit-1"},
                                                        {"is_manage_stock", true}}};
    });
    const QStringList payModes{"pm-cash", "pm-bank", "pm-bkash"};
    fillRows(db, "mst_tbl_payment_mode", int(payModes.size()), [&](int i) {
        return std::pair{payModes[i], QJsonObject{{"name", payModes[i].mid(3)},
                                                  {"content_key", i == 0 ? "cash" : i == 1 ? "bank" : "mobile_banking"},
                                                  {"is_global", i == 0}}};
    });
    const std::vector<std::pair<QString, bool>> types{{"tt-sale", true},     {"tt-expense", false},
                                                      {"tt-income", true},   {"tt-cash-in", true},
                                                      {"tt-cash-out", false}};
    fillRows(db, "transaction_type", int(types.size()), [&](int i) {
        return std::pair{types[size_t(i)].first, QJsonObject{{"name", types[size_t(i)].first},
                                                             {"content_key", types[size_t(i)].first.mid(3)},
                                                             {"is_credit", types[size_t(i)].second},
                                                             {"is_stock_change", i == 0}}};
    });
    QStringList parties;
    parties.reserve(counts.parties);
    fillRows(db, "parties", counts.parties, [&](int i) {
        parties << QStringLiteral("party-%1").arg(i);
        return std::pair{parties.back(), QJsonObject{{"name", QStringLiteral("Party %1").arg(i)},
                                                     {"phone", "017"},
                                                     {"company_name", ""},
                                                     {"address", ""},
                                                     {"party_type_id", "pt-1"}}};
    });

    const int lines = counts.sales * counts.linesPerSale;
    std::printf("filling %d sales with %d lines, their money rows and %d stock rows...\n", counts.sales, lines, lines);
    QStringList saleIds, moneyIds;
    saleIds.reserve(counts.sales);
    moneyIds.reserve(counts.sales);
    for (int i = 0; i < counts.sales; ++i) {
        saleIds << reportUuid();
        moneyIds << reportUuid();
    }
    fillRows(db, "sales", counts.sales, [&](int i) {
        return std::pair{saleIds[i], QJsonObject{{"invoice_no", QString("S-%1").arg(i)},
                                                 {"invoice_date", double(spreadOverYear(i, counts.sales))},
                                                 {"total_invoice_amount", 1000.0},
                                                 {"total_paid", 1000.0},
                                                 {"discount_amount", i % 5 == 0 ? 20.0 : 0.0},
                                                 {"is_quick_sale", 0},
                                                 {"customer_id", parties[i % parties.size()]},
                                                 {"payment_mode_id", payModes[i % 3]}}};
    });
    fillRows(db, "transaction", counts.sales, [&](int i) {
        return std::pair{moneyIds[i], QJsonObject{{"transaction_type_id", "tt-sale"},
                                                  {"transaction_date", double(spreadOverYear(i, counts.sales))},
                                                  {"reference_no", saleIds[i]},
                                                  {"payment_mode_id", payModes[i % 3]},
                                                  {"customer_id", parties[i % parties.size()]},
                                                  {"total_amount", 1000.0},
                                                  {"cash", 1000.0}}};
    });
    QStringList lineIds;
    lineIds.reserve(lines);
    fillRows(db, "sale_details", lines, [&](int i) {
        lineIds << reportUuid();
        return std::pair{lineIds.back(), QJsonObject{{"sale_id", saleIds[i / counts.linesPerSale]},
                                                     {"product_id", productIds[(i * 7) % productIds.size()]},
                                                     {"unit_id", "unit-1"},
                                                     {"quantity", 1.0},
                                                     {"price", 100.0},
                                                     {"purchase_price", 70.0}}};
    });
    fillRows(db, "transaction_detail", lines, [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", moneyIds[i / counts.linesPerSale]},
                                                   {"reference_no", lineIds[i]},
                                                   {"product_id", productIds[(i * 7) % productIds.size()]},
                                                   {"quantity", 1.0},
                                                   {"unit_price", 100.0},
                                                   {"total_amount", 100.0}}};
    });

    const int expenses = 365 * counts.expensesPerDay;
    const int moves = 365 * counts.cashMovesPerDay;
    std::printf("filling a year of cash movements: %d expenses of 12 types, %d other income and cash in/out...\n",
                expenses, moves);
    QStringList expenseTypes;
    fillRows(db, "expense_types", 12, [&](int i) {
        expenseTypes << QStringLiteral("et-%1").arg(i);
        return std::pair{expenseTypes.back(), QJsonObject{{"name", QStringLiteral("Expense type %1").arg(i % 10)},
                                                          {"is_global", 0}}};
    });
    fillRows(db, "others_income_types", 1, [](int) {
        return std::pair{QString("ot-1"), QJsonObject{{"name", "Commission"}, {"is_global", 0}}};
    });
    std::vector<std::pair<QString, QJsonObject>> money;
    money.reserve(size_t(expenses + moves));
    fillRows(db, "expenses", expenses, [&](int i) {
        const QString id = reportUuid();
        const qint64 date = spreadOverYear(i, expenses);
        const double amount = 50.0 + i % 950;
        money.push_back({reportUuid(), QJsonObject{{"transaction_type_id", "tt-expense"},
                                                   {"transaction_date", double(date)},
                                                   {"reference_no", id},
                                                   {"payment_mode_id", payModes[i % 3]},
                                                   {"total_amount", amount},
                                                   {"cash", amount}}});
        return std::pair{id, QJsonObject{{"date", double(date)},
                                         {"amount", amount},
                                         {"expense_type_id", expenseTypes[i % expenseTypes.size()]},
                                         {"payment_mode_id", payModes[i % 3]}}};
    });
    const char* kMoveTables[] = {"others_income", "transaction_cash_in", "transaction_cash_out"};
    const char* kMoveTypes[] = {"tt-income", "tt-cash-in", "tt-cash-out"};
    for (int kind = 0; kind < 3; ++kind) {
        const int n = moves / 3;
        fillRows(db, kMoveTables[kind], n, [&](int i) {
            const QString id = reportUuid();
            const qint64 date = spreadOverYear(i, n);
            const double amount = 100.0 + i % 400;
            money.push_back({reportUuid(), QJsonObject{{"transaction_type_id", kMoveTypes[kind]},
                                                       {"transaction_date", double(date)},
                                                       {"reference_no", id},
                                                       {"payment_mode_id", payModes[i % 3]},
                                                       {"total_amount", amount},
                                                       {"cash", amount}}});
            QJsonObject row{{"date", double(date)}, {"amount", amount}, {"payment_mode_id", payModes[i % 3]}};
            if (kind == 0) row.insert("others_income_type_id", "ot-1");
            return std::pair{id, row};
        });
    }
    fillRows(db, "transaction", int(money.size()), [&](int i) { return money[size_t(i)]; });
}

void fillSalePurchaseReportFixture(SyncDatabase& db, const ReportFixtureCounts& shop,
                                   const SalePurchaseFixtureCounts& counts) {
    std::printf("filling %d brands, %d purchases with %d lines and %d sale returns...\n", counts.brands,
                counts.purchases, counts.purchases * counts.linesPerPurchase, counts.saleReturns);
    fillRows(db, "product_brands", counts.brands, [](int i) {
        return std::pair{QStringLiteral("brand-%1").arg(i, 3, 10, QLatin1Char('0')),
                         QJsonObject{{"name", QStringLiteral("Brand %1").arg(i, 3, 10, QLatin1Char('0'))},
                                     {"is_global", 0}}};
    });
    fillRows(db, "party_types", 1, [](int) {
        return std::pair{QString("pt-1"), QJsonObject{{"name", "Customer"}, {"content_key", "customer"}}};
    });
    const std::vector<std::pair<QString, QString>> types{
        {"tt-sale-return", "Sale Return"}, {"tt-purchase", "Purchase"}, {"tt-purchase-return", "Purchase Return"}};
    fillRows(db, "transaction_type", int(types.size()), [&](int i) {
        return std::pair{types[size_t(i)].first, QJsonObject{{"name", types[size_t(i)].second},
                                                             {"content_key", types[size_t(i)].first.mid(3).replace('-', '_')},
                                                             {"is_credit", i != 1},
                                                             {"is_stock_change", true}}};
    });

    const QueryResult products = db.getAll(QStringLiteral("SELECT id FROM products ORDER BY rowid"));
    QStringList productIds;
    for (int i = 0; i < int(products.rows.size()); ++i) productIds << products.value(i, QStringLiteral("id")).toString();
    const int lines = counts.purchases * counts.linesPerPurchase;
    QStringList purchaseIds, moneyIds, lineIds;
    for (int i = 0; i < counts.purchases; ++i) {
        purchaseIds << reportUuid();
        moneyIds << reportUuid();
    }
    fillRows(db, "purchases", counts.purchases, [&](int i) {
        return std::pair{purchaseIds[i], QJsonObject{{"bill_no", QString("B-%1").arg(i)},
                                                     {"bill_date", double(spreadOverYear(i, counts.purchases))},
                                                     {"total_bill", 2000.0},
                                                     {"discount_amount", i % 4 == 0 ? 50.0 : 0.0},
                                                     {"total_paid", 1500.0},
                                                     {"supplier_id", QStringLiteral("party-%1").arg(i % shop.parties)},
                                                     {"payment_mode_id", "pm-cash"}}};
    });
    fillRows(db, "transaction", counts.purchases, [&](int i) {
        return std::pair{moneyIds[i], QJsonObject{{"transaction_type_id", "tt-purchase"},
                                                  {"transaction_date", double(spreadOverYear(i, counts.purchases))},
                                                  {"reference_no", purchaseIds[i]},
                                                  {"payment_mode_id", "pm-cash"},
                                                  {"supplier_id", QStringLiteral("party-%1").arg(i % shop.parties)},
                                                  {"total_amount", 2000.0},
                                                  {"purchase_discount", i % 4 == 0 ? 50.0 : 0.0},
                                                  {"cash", 1500.0}}};
    });
    fillRows(db, "purchase_details", lines, [&](int i) {
        lineIds << reportUuid();
        return std::pair{lineIds.back(), QJsonObject{{"purchase_id", purchaseIds[i / counts.linesPerPurchase]},
                                                     {"product_id", productIds[(i * 13) % productIds.size()]},
                                                     {"unit_id", "unit-1"},
                                                     {"quantity", 5.0},
                                                     {"price", 80.0},
                                                     {"discount", i % 3 == 0 ? 4.0 : 0.0}}};
    });
    fillRows(db, "transaction_detail", lines, [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", moneyIds[i / counts.linesPerPurchase]},
                                                   {"reference_no", lineIds[i]},
                                                   {"product_id", productIds[(i * 13) % productIds.size()]},
                                                   {"quantity", 5.0},
                                                   {"unit_price", 80.0},
                                                   {"total_amount", 400.0}}};
    });

    // Returns of one line of every twentieth sale, a day after it.
    const QueryResult sold = db.getAll(
        QStringLiteral("SELECT d.id AS line, d.product_id AS product, s.invoice_date AS date, s.customer_id AS party "
                       "FROM sales s JOIN sale_details d ON d.sale_id = s.id "
                       "WHERE d.rowid % ? = 0 ORDER BY d.rowid LIMIT ?"),
        {shop.linesPerSale * 20, counts.saleReturns});
    const int returns = int(sold.rows.size());
    QStringList returnIds, returnMoneyIds, returnLineIds;
    for (int i = 0; i < returns; ++i) {
        returnIds << reportUuid();
        returnMoneyIds << reportUuid();
        returnLineIds << reportUuid();
    }
    auto soldText = [&](int i, const char* column) { return sold.value(i, QLatin1String(column)).toString(); };
    auto soldDate = [&](int i) { return double(sold.value(i, QStringLiteral("date")).toLongLong() + kReportDay); };
    fillRows(db, "sale_returns", returns, [&](int i) {
        return std::pair{returnIds[i], QJsonObject{{"return_no", QString("SR-%1").arg(i)},
                                                   {"return_date", soldDate(i)},
                                                   {"total_amount", 100.0},
                                                   {"total_paid", 100.0},
                                                   {"customer_id", soldText(i, "party")},
                                                   {"payment_mode_id", "pm-cash"}}};
    });
    fillRows(db, "sale_return_details", returns, [&](int i) {
        return std::pair{returnLineIds[i], QJsonObject{{"sale_return_id", returnIds[i]},
                                                       {"sale_details_id", soldText(i, "line")},
                                                       {"product_id", soldText(i, "product")},
                                                       {"unit_id", "unit-1"},
                                                       {"quantity", 1.0},
                                                       {"price", 100.0},
                                                       {"invoice_no", "-"}}};
    });
    fillRows(db, "transaction", returns, [&](int i) {
        return std::pair{returnMoneyIds[i], QJsonObject{{"transaction_type_id", "tt-sale-return"},
                                                        {"transaction_date", soldDate(i)},
                                                        {"reference_no", returnIds[i]},
                                                        {"payment_mode_id", "pm-cash"},
                                                        {"customer_id", soldText(i, "party")},
                                                        {"total_amount", 100.0},
                                                        {"cash", 100.0}}};
    });
    fillRows(db, "transaction_detail", returns, [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", returnMoneyIds[i]},
                                                   {"reference_no", returnLineIds[i]},
                                                   {"product_id", soldText(i, "product")},
                                                   {"quantity", 1.0},
                                                   {"unit_price", 100.0},
                                                   {"total_amount", 100.0}}};
    });
    // Every product gets a brand, the first brand by name 1 % of them. A local write: the
    // downloads above would be held back behind it, so it comes last.
    db.execute(QStringLiteral("UPDATE products SET brand_id = printf('brand-%03d', rowid % ?)"), {counts.brands});
}

}  // namespace bench
