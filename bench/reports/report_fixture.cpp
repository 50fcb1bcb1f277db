#include "report_fixture.h"

#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

namespace bench {

using database::engine::QueryResult;
using database::engine::ServerOp;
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


void fillPartyReportFixture(SyncDatabase& db, const PartyReportFixtureCounts& counts) {
    std::printf("filling the party ledger: openings, %d purchases with %d batch lines each, %d batch sales, %d payments...\n",
                counts.purchases, counts.linesPerPurchase, counts.batchSales, counts.payments);
    fillRows(db, "party_types", 1, [](int) {
        return std::pair{QString("pt-1"), QJsonObject{{"name", "Customer"}, {"content_key", "customer"}}};
    });
    // The sale type again with its display name, and the other party kinds.
    const std::vector<std::tuple<QString, QString, QString, bool>> kinds{
        {"tt-sale", "Sale", "sale", true},
        {"tt-purchase", "Purchase", "purchase", false},
        {"tt-sale-return", "Sale Return", "sale_return", false},
        {"tt-purchase-return", "Purchase Return", "purchase_return", true},
        {"tt-received", "Payment Received", "payment_received", true},
        {"tt-paid", "Party Payment", "party_payment", false},
        {"tt-customer-opening", "Customer Opening", "customer_opening", true},
        {"tt-supplier-opening", "Supplier Opening", "supplier_opening", false},
    };
    fillRows(db, "transaction_type", int(kinds.size()), [&](int i) {
        const auto& [id, name, key, credit] = kinds[size_t(i)];
        return std::pair{id, QJsonObject{{"name", name}, {"content_key", key}, {"is_credit", credit},
                                         {"is_stock_change", key == "sale" || key == "purchase"}}};
    });
    const QueryResult partyRows = db.getAll(QStringLiteral("SELECT id FROM parties ORDER BY rowid"));
    QStringList parties;
    for (const auto& r : partyRows.rows) parties << r.at(0).toString();
    const QueryResult productRows = db.getAll(QStringLiteral("SELECT id FROM products ORDER BY rowid LIMIT 5000"));
    QStringList products;
    for (const auto& r : productRows.rows) products << r.at(0).toString();

    fillRows(db, "transaction", int(parties.size()), [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_type_id", "tt-customer-opening"},
                                                   {"transaction_date", double(kReportNow - 365 * kReportDay)},
                                                   {"reference_no", parties[i]},
                                                   {"customer_id", parties[i]},
                                                   {"receivable", 100.0 + i % 50}}};
    });
    // Purchase p buys line l of batch "B<k>" of product k, k = (p * lines + l) / 2: every batch twice.
    QStringList purchaseIds;
    for (int i = 0; i < counts.purchases; ++i) purchaseIds << reportUuid();
    fillRows(db, "transaction", counts.purchases, [&](int i) {
        return std::pair{purchaseIds[i], QJsonObject{{"transaction_type_id", "tt-purchase"},
                                                     {"transaction_date", double(spreadOverYear(i, counts.purchases))},
                                                     {"supplier_id", parties[(i * 3) % parties.size()]},
                                                     {"payable", 500.0},
                                                     {"cash", 500.0}}};
    });
    const int purchaseLines = counts.purchases * counts.linesPerPurchase;
    fillRows(db, "transaction_detail", purchaseLines, [&](int i) {
        const int batch = i / 2;
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", purchaseIds[i / counts.linesPerPurchase]},
                                                   {"product_id", products[batch % products.size()]},
                                                   {"batch_no", QStringLiteral("B%1").arg(batch)},
                                                   {"quantity", 10.0},
                                                   {"unit_price", 40.0 + i % 2},
                                                   {"total_amount", 400.0}}};
    });
    QStringList saleIds;
    for (int i = 0; i < counts.batchSales; ++i) saleIds << reportUuid();
    fillRows(db, "transaction", counts.batchSales, [&](int i) {
        return std::pair{saleIds[i], QJsonObject{{"transaction_type_id", "tt-sale"},
                                                 {"transaction_date", double(spreadOverYear(i, counts.batchSales))},
                                                 {"customer_id", parties[i % parties.size()]},
                                                 {"receivable", 110.0},
                                                 {"cash", 0.0}}};
    });
    fillRows(db, "transaction_detail", counts.batchSales * 2, [&](int i) {
        const int batch = (i * 7) % (purchaseLines / 2);
        return std::pair{reportUuid(), QJsonObject{{"transaction_id", saleIds[i / 2]},
                                                   {"product_id", products[batch % products.size()]},
                                                   {"batch_no", QStringLiteral("B%1").arg(batch)},
                                                   {"quantity", 1.0},
                                                   {"unit_price", 55.0},
                                                   {"total_amount", 55.0}}};
    });
    fillRows(db, "transaction", counts.payments, [&](int i) {
        return std::pair{reportUuid(), QJsonObject{{"transaction_type_id", "tt-received"},
                                                   {"transaction_date", double(spreadOverYear(i, counts.payments))},
                                                   {"customer_id", parties[(i * 11) % parties.size()]},
                                                   {"cash", 50.0},
                                                   {"payment_discount", 1.0}}};
    });
}

}  // namespace bench
