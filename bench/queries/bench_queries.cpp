// Timed driver (not a test): builds a database of 100,000 products, 20,000 parties, 100,000
// vouchers of every kind with their "transaction" rows and 1,000,000 ledger lines, then measures
// the counter's product look-ups, the pay-mode list with balances and one pay mode's ledger,
// each beside its budget and, where there is one, the plain-SQL limit: the same rows read by the
// simplest statement (no joins, no client).
#include "database/engine/app_database.h"
#include "settings/data/pay_mode_repository.h"

#include "../common/bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;

namespace {

using bench::kBusiness;
using bench::median;
using bench::uuid;
constexpr qint64 kDay = 86'400'000;
constexpr qint64 kFirstDay = 1'700'000'000'000;  // the history runs over three years from here
constexpr int kDays = 3 * 365;


double timeMs(const std::function<void()>& fn) {
    QElapsedTimer timer;
    timer.start();
    fn();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Puts rows through the download path, in checkpoints of `chunk`.
void fill(SyncDatabase& db, const QString& table, int count, int chunk,
          const std::function<std::pair<QString, QJsonObject>(int)>& row) {
    for (int start = 0; start < count; start += chunk) {
        std::vector<ServerOp> ops;
        ops.reserve(size_t(chunk));
        for (int i = start; i < std::min(count, start + chunk); ++i) {
            auto [id, data] = row(i);
            data.insert("business_id", kBusiness);
            data.insert("created_by", "u1");
            data.insert("created_at", double(kFirstDay + i));
            ops.push_back({ServerOp::Kind::Put, table, id, data});
        }
        if (!db.applyServerChanges(ops)) std::fprintf(stderr, "download held back\n");
    }
}

const QStringList kWords{"Rice",   "Sugar",  "Salt",    "Tea",    "Lentil", "Flour",  "Oil",     "Soap",
                         "Shampoo", "Biscuit", "Milk",   "Butter", "Ghee",   "Honey",  "Spice",   "Chili",
                         "Turmeric", "Cumin",  "Noodles", "Juice",  "Water",  "Coffee", "Detergent", "Tissue",
                         "Toothpaste", "Brush", "Candle", "Match",  "Battery", "Bulb",  "Pen",     "Paper",
                         "Notebook", "Glue",   "Tape",    "Bag",    "Bottle", "Plate",  "Cup",     "Spoon"};
const QStringList kKinds{"Premium", "Classic", "Family", "Mini", "Super", "Gold", "Fresh", "Pure", "Extra", "Daily"};

struct Voucher {
    const char* table;
    const char* type;      // its transaction type id
    const char* date;      // its date column
    const char* amount;    // its amount column
    const char* party;     // its party column, or nullptr
    int count;
};

// Kinds in the proportions of a shop's year: mostly sales.
const std::vector<Voucher> kVouchers{
    {"sales", "tt-sale", "invoice_date", "total_paid", "customer_id", 70000},
    {"purchases", "tt-purchase", "bill_date", "total_paid", "supplier_id", 10000},
    {"sale_returns", "tt-sale-return", "return_date", "total_paid", "customer_id", 3000},
    {"purchase_returns", "tt-purchase-return", "return_date", "total_paid", "supplier_id", 2000},
    {"expenses", "tt-expense", "date", "amount", nullptr, 6000},
    {"others_income", "tt-income", "date", "amount", nullptr, 2000},
    {"party_receive_payments", "tt-receive", "invoice_date", "amount", "party_id", 4000},
    {"transaction_cash_in", "tt-cash-in", "date", "amount", nullptr, 1500},
    {"transaction_cash_out", "tt-cash-out", "date", "amount", nullptr, 1500},
};

void printRow(const char* measure, double value, const char* budget, std::optional<double> limit = {}) {
    if (limit) std::printf("%-52s %9.3f ms %12s %9.3f ms\n", measure, value, budget, *limit);
    else std::printf("%-52s %9.3f ms %12s %12s\n", measure, value, budget, "");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchDatabase fixture;
    auto& db = fixture.db;
    DatabaseClient& client = fixture.client;
    auto* random = QRandomGenerator::global();

    std::printf("filling 100,000 products...\n");
    QStringList barcodes;
    fill(*db, "products", 100000, 50000, [&](int i) {
        const QString name = QStringLiteral("%1 %2 %3").arg(kWords[i % kWords.size()], kKinds[(i / 40) % kKinds.size()]).arg(i);
        const QString barcode = QString::number(8900000000000LL + qint64(i) * 7919 % 100000000);
        if (i % 100 == 0) barcodes << barcode;
        return std::pair{uuid(), QJsonObject{{"name", name}, {"barcode", barcode}, {"sale_price", 10.0 + i % 500},
                                             {"category_id", "cat-1"}, {"unit_id", "unit-1"},
                                             {"is_manage_stock", true}}};
    });

    std::printf("filling pay modes, types and 20,000 parties...\n");
    const QStringList payModes{"pm-cash", "pm-city-bank", "pm-dutch-bangla", "pm-brac-bank", "pm-bkash", "pm-due"};
    fill(*db, "mst_tbl_payment_mode", payModes.size(), 100, [&](int i) {
        return std::pair{payModes[i], QJsonObject{{"name", payModes[i].mid(3)}, {"content_key", payModes[i].mid(3)},
                                                  {"is_global", i == 0}, {"opening_balance", 1000.0 * i}}};
    });
    const std::vector<std::pair<QString, bool>> types{
        {"tt-sale", true},    {"tt-purchase", false}, {"tt-sale-return", false}, {"tt-purchase-return", true},
        {"tt-expense", false}, {"tt-income", true},   {"tt-receive", true},      {"tt-cash-in", true},
        {"tt-cash-out", false}, {"tt-fund", false}};
    fill(*db, "transaction_type", int(types.size()), 100, [&](int i) {
        return std::pair{types[i].first, QJsonObject{{"name", types[i].first}, {"content_key", types[i].first.mid(3)},
                                                     {"is_credit", types[i].second}, {"is_stock_change", false}}};
    });
    fill(*db, "expense_types", 1, 1, [](int) { return std::pair{QString("et-1"), QJsonObject{{"name", "Rent"}}}; });
    fill(*db, "others_income_types", 1, 1,
         [](int) { return std::pair{QString("ot-1"), QJsonObject{{"name", "Commission"}}}; });
    QStringList parties;
    fill(*db, "parties", 20000, 20000, [&](int i) {
        parties << QStringLiteral("party-%1").arg(i);
        return std::pair{parties.back(), QJsonObject{{"name", QStringLiteral("Party %1").arg(i)}, {"phone", "017"},
                                                     {"party_type_id", "pt-1"}}};
    });

    // Cash takes most of the money, then the banks and mobile banking.
    auto payModeOf = [&](int i) {
        const int r = i % 100;
        return payModes[r < 60 ? 0 : r < 70 ? 1 : r < 78 ? 2 : r < 84 ? 3 : r < 94 ? 4 : 5];
    };
    std::printf("filling 100,000 vouchers and their transactions...\n");
    int serial = 0;
    QStringList transactionIds;
    transactionIds.reserve(100000);
    for (const Voucher& v : kVouchers) {
        std::vector<std::pair<QString, QJsonObject>> money;
        fill(*db, v.table, v.count, 20000, [&](int i) {
            const int n = serial + i;
            const qint64 date = kFirstDay + qint64(n) * kDays * kDay / 100000;
            const QString id = uuid();
            const double amount = 50.0 + n % 950;
            QJsonObject row{{v.date, double(date)}, {v.amount, amount}, {"payment_mode_id", payModeOf(n)}};
            if (v.party) row.insert(v.party, parties[n % parties.size()]);
            if (QString(v.table) == "sales") row.insert("total_invoice_amount", amount);
            if (QString(v.table) == "purchases") row.insert("total_bill", amount);
            if (QString(v.table).endsWith("returns")) row.insert("total_amount", amount);
            if (QString(v.table) == "expenses") row.insert("expense_type_id", "et-1");
            if (QString(v.table) == "others_income") row.insert("others_income_type_id", "ot-1");
            if (QString(v.table) == "party_receive_payments") row.insert("payment_type", 1);
            money.push_back({uuid(), QJsonObject{{"transaction_type_id", v.type}, {"transaction_date", double(date)},
                                                 {"reference_no", id}, {"payment_mode_id", payModeOf(n)},
                                                 {"total_amount", amount}, {"cash", amount}}});
            return std::pair{id, row};
        });
        fill(*db, "transaction", int(money.size()), 20000, [&](int i) {
            transactionIds << money[size_t(i)].first;
            return money[size_t(i)];
        });
        serial += v.count;
    }
    fill(*db, "contra", 2000, 2000, [&](int i) {
        const qint64 date = kFirstDay + qint64(i) * kDays * kDay / 2000;
        return std::pair{uuid(), QJsonObject{{"date", double(date)}, {"from_payment_mode_id", payModes[1 + i % 4]},
                                             {"to_payment_mode_id", payModes[0]}, {"amount", 500.0}}};
    });

    std::printf("filling 1,000,000 ledger lines...\n");
    QStringList productIds;
    for (const auto& row : db->getAll("SELECT id FROM products LIMIT 1000").rows) productIds << row.at(0).toString();
    fill(*db, "transaction_detail", 1000000, 50000, [&](int i) {
        return std::pair{uuid(), QJsonObject{{"transaction_id", transactionIds[i / 10]},
                                             {"product_id", productIds[i % productIds.size()]}, {"quantity", 1.0},
                                             {"unit_price", 50.0}, {"total_amount", 50.0}}};
    });

    // Product look-ups as typed at the counter.
    constexpr int kRuns = 200;
    const QString byPrefix = "SELECT id, name, barcode FROM products WHERE name >= ?1 AND name < ?2 ORDER BY name LIMIT 20";
    const QString byBarcode = "SELECT id, name, barcode FROM products WHERE barcode = ?";
    const QString newest = "SELECT id, name, barcode FROM products WHERE name LIKE ?1 OR barcode LIKE ?1 "
                           "ORDER BY created_at DESC LIMIT 20";
    std::vector<double> prefixMs, prefixPlainMs, barcodeMs, barcodePlainMs, containsMs;
    auto prefixOf = [&](int n) {
        const QString prefix = kWords[n % kWords.size()].left(1 + n % 3);
        QString upper = prefix;
        upper[upper.size() - 1] = QChar(upper.back().unicode() + 1);
        return QVariantList{prefix, upper};
    };
    auto codeOf = [&](int n) {
        return QVariantList{n % 10 == 9 ? QStringLiteral("0000000000000") : barcodes[random->bounded(barcodes.size())]};
    };
    for (int n = 0; n < kRuns; ++n) prefixMs.push_back(timeMs([&] { client.select(byPrefix, prefixOf(n)); }));
    for (int n = 0; n < kRuns; ++n) prefixPlainMs.push_back(timeMs([&] { db->getAll(byPrefix, prefixOf(n)); }));
    for (int n = 0; n < kRuns; ++n) barcodeMs.push_back(timeMs([&] { client.select(byBarcode, codeOf(n)); }));
    for (int n = 0; n < kRuns; ++n) barcodePlainMs.push_back(timeMs([&] { db->getAll(byBarcode, codeOf(n)); }));
    for (int n = 0; n < kRuns; ++n)
        containsMs.push_back(timeMs([&] { client.select(newest, {"%" + kWords[n % kWords.size()].left(3) + "%"}); }));

    // The pay-mode list with balances, as the settings screen receives it.
    settings::PayModeRepository payModeRepository(client);
    auto pump = [](const std::function<bool()>& done) {
        while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    };
    std::vector<double> listMs, listPlainMs, ledgerMs, ledgerPlainMs;
    const QString balancesFloor =
        "SELECT payment_mode_id, SUM(total_paid) FROM sales GROUP BY payment_mode_id UNION ALL "
        "SELECT payment_mode_id, SUM(total_paid) FROM purchases GROUP BY payment_mode_id UNION ALL "
        "SELECT payment_mode_id, SUM(total_paid) FROM sale_returns GROUP BY payment_mode_id UNION ALL "
        "SELECT payment_mode_id, SUM(total_paid) FROM purchase_returns GROUP BY payment_mode_id UNION ALL "
        "SELECT payment_mode_id, SUM(amount) FROM expenses GROUP BY payment_mode_id UNION ALL "
        "SELECT payment_mode_id, SUM(amount) FROM others_income GROUP BY payment_mode_id UNION ALL "
        "SELECT payment_mode_id, SUM(amount) FROM party_receive_payments GROUP BY payment_mode_id UNION ALL "
        "SELECT payment_mode_id, SUM(amount) FROM transaction_cash_in GROUP BY payment_mode_id UNION ALL "
        "SELECT payment_mode_id, SUM(amount) FROM transaction_cash_out GROUP BY payment_mode_id UNION ALL "
        "SELECT to_payment_mode_id, SUM(amount) FROM contra GROUP BY to_payment_mode_id UNION ALL "
        "SELECT from_payment_mode_id, SUM(amount) FROM contra GROUP BY from_payment_mode_id";
    // Each loop on its own: a measure and its limit, run in turn, would take each other's pages
    // out of the page cache.
    for (int n = 0; n < 30; ++n) {
        bool delivered = false;
        listMs.push_back(timeMs([&] {
            auto watch = payModeRepository.watchPayModes([&](const std::vector<settings::PayMode>&) { delivered = true; });
            pump([&] { return delivered; });
        }));
    }
    for (int n = 0; n < 30; ++n) listPlainMs.push_back(timeMs([&] { db->getAll(balancesFloor); }));

    // One month of the cash ledger near the end of the history, its opening row over all before.
    const qint64 end = kFirstDay + qint64(kDays) * kDay;
    const qint64 start = end - 30 * kDay;
    QStringList floorParts;
    for (const Voucher& v : kVouchers)
        floorParts << QStringLiteral("SELECT id, %1, %2 FROM %3 WHERE payment_mode_id = ?1").arg(v.date, v.amount, v.table);
    floorParts << "SELECT id, date, amount FROM contra WHERE from_payment_mode_id = ?1"
               << "SELECT id, date, amount FROM contra WHERE to_payment_mode_id = ?1";
    const QString ledgerFloor = floorParts.join(" UNION ALL ");
    size_t ledgerRows = 0;
    for (int n = 0; n < 30; ++n) {
        bool delivered = false;
        ledgerMs.push_back(timeMs([&] {
            auto watch = payModeRepository.watchPayModeLedger(
                "pm-cash", start, end, [&](const std::vector<settings::PayModeLedgerEntry>& rows) {
                    ledgerRows = rows.size();
                    delivered = true;
                });
            pump([&] { return delivered; });
        }));
    }
    for (int n = 0; n < 30; ++n) ledgerPlainMs.push_back(timeMs([&] { db->getAll(ledgerFloor, {"pm-cash"}); }));

    std::printf("\n%-52s %12s %12s %12s\n", "measure (median)", "value", "budget", "plain SQL");
    printRow("product search by name prefix (20 rows)", median(prefixMs), "<= 10 ms", median(prefixPlainMs));
    printRow("product by barcode", median(barcodeMs), "<= 1 ms", median(barcodePlainMs));
    printRow("products containing a text, newest first (20 rows)", median(containsMs), "<= 10 ms");
    printRow("pay-mode list with balances (6 pay modes)", median(listMs), "<= 20 ms", median(listPlainMs));
    printRow("pay-mode ledger, cash, one month", median(ledgerMs), "<= 50 ms", median(ledgerPlainMs));
    std::printf("(the ledger month has %zu rows; the plain-SQL limits read the same voucher rows without joins)\n",
                ledgerRows);
    return 0;
}
