// Timed driver (not a test): builds a database of 100,000 products, 20,000 parties, 100,000
// vouchers of every kind with their "transaction" rows and 1,000,000 ledger lines, then measures
// the counter's product look-ups, the pay-mode list with balances and one pay mode's ledger,
// each beside its budget and, where there is one, the plain-SQL limit: the same rows read by the
// simplest statement (no joins, no client).
#include "database/engine/app_database.h"
#include "bench_timing.h"
#include "large_fixture.h"
#include "settings/data/pay_mode_repository.h"
#include "stall_meter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using bench::kDay;
using bench::kDays;
using bench::kFirstDay;

namespace {

const QString kKey = QStringLiteral("benchmark-key-benchmark-key-benchmark-key-=");

using bench::median;
using bench::timeMs;

void printRow(const char* measure, double value, const char* budget, std::optional<double> limit = {}) {
    if (limit)
        std::printf("%-52s %9.3f ms %12s %9.3f ms\n", measure, value, budget, *limit);
    else
        std::printf("%-52s %9.3f ms %12s %12s\n", measure, value, budget, "");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // With a file name the database is kept there and filled only when it does not exist yet.
    QTemporaryDir dir;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("powersync.db");
    const bool filled = QFile::exists(path);
    auto db = SyncDatabase::open(path, kKey, appEngineSchema());
    DatabaseClient client(db, appOrmMigration());
    client.select("SELECT 1");
    auto* random = QRandomGenerator::global();

    if (!filled) bench::fillLargeFixture(*db);
    QStringList barcodes;
    for (int i = 0; i < 100000; i += 100) barcodes << bench::productBarcode(i);
    const QStringList& kWords = bench::productWords();

    // Product look-ups as typed at the counter.
    constexpr int kRuns = 200;
    const QString byPrefix =
        "SELECT id, name, barcode FROM products WHERE name >= ?1 AND name < ?2 ORDER BY name LIMIT 20";
    const QString byBarcode = "SELECT id, name, barcode FROM products WHERE barcode = ?";
    const QString newest =
        "SELECT id, name, barcode FROM products WHERE name LIKE ?1 OR barcode LIKE ?1 "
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
            auto watch =
                payModeRepository.watchPayModes([&](const std::vector<settings::PayMode>&) { delivered = true; });
            pump([&] { return delivered; });
        }));
    }
    for (int n = 0; n < 30; ++n) listPlainMs.push_back(timeMs([&] { db->getAll(balancesFloor); }));

    // One month of the cash ledger near the end of the history, its opening row over all before.
    const qint64 end = kFirstDay + qint64(kDays) * kDay;
    const qint64 start = end - 30 * kDay;
    QStringList floorParts;
    for (const bench::VoucherKind& v : bench::voucherKinds())
        floorParts
            << QStringLiteral("SELECT id, %1, %2 FROM %3 WHERE payment_mode_id = ?1").arg(v.date, v.amount, v.table);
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
