// Timed driver (not a test): the large fixture (100,000 products, 20,000 parties, 100,000 vouchers
// with 1,000,000 ledger lines) with 200,000 serial numbers bought on its purchases, a quarter of
// them sold and some of those brought back, returned or written off; then a 10-line purchase
// return (header, 10 lines, the money row, 10 stock rows) through
// PurchaseReturnRepository::saveNewPurchaseReturn, median of 200, against the same rows by plain
// prepared INSERTs into a copy of the filled file without the upload-queue triggers; and the
// returnable serials of one bill line, median of 200.
#include "bench_return_draft.h"
#include "bench_timing.h"
#include "voucher_plain_rows.h"
#include "database/engine/app_database.h"
#include "download_fill.h"
#include "large_fixture.h"
#include "save_timing.h"
#include "purchases/data/purchase_return_builders.h"
#include "purchases/data/purchase_return_repository.h"
#include "purchases/data/purchase_return_rows.h"
#include "uikit/dates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;

namespace {

constexpr int kSerialProducts = 20000;
constexpr int kSerialsPerProduct = 10;

// Serial numbers as the download brings them: ten per product on one of the fixture's bills, a
// quarter sold, one in ten of the sold brought back, a few sent back to suppliers or damaged.
void fillSerials(SyncDatabase& db, const QStringList& productIds, const QStringList& purchaseIds) {
    std::printf("filling 200,000 serial numbers and their sales...\n");
    std::vector<ServerOp> ops;
    for (int p = 0; p < kSerialProducts; ++p) {
        for (int k = 0; k < kSerialsPerProduct; ++k) {
            const int i = p * kSerialsPerProduct + k;
            const QString serial = QStringLiteral("SN-%1-%2").arg(p).arg(k);
            // The serial's row in `table`, on the voucher `voucherId` (its column `voucherKey`), created at `at`.
            auto put = [&](const char* table, const char* voucherKey, const QString& voucherId, int at) {
                ops.push_back({ServerOp::Kind::Put, table, uikit::generateUuid(),
                               QJsonObject{{"serial_no", serial},
                                           {"product_id", productIds.at(p)},
                                           {voucherKey, voucherId},
                                           {"business_id", bench::kBenchBusiness},
                                           {"created_by", "u1"},
                                           {"created_at", double(bench::kFirstDay + at)}}});
            };
            put("product_serial", "purchase_id", purchaseIds.at(p % purchaseIds.size()), i);
            if (k < 3) put("sale_product_serial", "sale_id", "sale-x", i + 1000);
            if (k == 0 && p % 3 == 0) put("sale_return_product_serial", "sale_return_id", "sr-x", i + 2000);
            if (k == 9 && p % 10 == 0) put("purchase_return_product_serial", "purchase_return_id", "pr-x", i);
            if (k == 8 && p % 20 == 0) put("damage_product_serial", "damage_id", "d-x", i);
        }
        bench::applyGathered(db, ops, 20000);
    }
    bench::applyGathered(db, ops, 0);
}

purchases::PurchaseReturnDraft draftOf(const QStringList& productIds, const QStringList& purchaseIds, int n) {
    purchases::PurchaseReturnDraft d;
    bench::fillReturnHead(d, d.supplier, bench::kBenchBusiness, QStringLiteral("PR-%1").arg(n), n);
    for (int i = 0; i < 10; ++i) {
        auto line = bench::returnLine<purchases::PurchaseReturnLine>(d, productIds, n, i, 2, 75);
        line.billNo = QStringLiteral("BILL-%1").arg(n);
        line.purchaseDetailsId = uikit::generateUuid();
        line.purchaseId = purchaseIds.at(n % purchaseIds.size());
        d.lines.push_back(line);
    }
    return d;
}

// The rows saveNewPurchaseReturn writes, in its order.
bench::PlainRows plainRows(const purchases::PurchaseReturnDraft& d) {
    const purchases::PurchaseReturn r = purchases::buildPurchaseReturn(d, std::nullopt);
    const books::VoucherTransaction money =
        purchases::buildPurchaseReturnTransaction(d, r, "tt-purchase_return", std::nullopt);
    std::vector<books::TransactionDetailLine> stock;
    for (const auto& line : d.lines)
        stock.push_back(purchases::buildPurchaseReturnStockLine(d, line, money.id, std::nullopt));
    return bench::voucherPlainRows(
        "purchase_returns", purchases::purchaseReturnToRow(r).toColumns(false), "purchase_return_details", d.lines,
        [&](const auto& line) { return purchases::purchaseReturnLineToRow(line, r.id).toColumns(false); }, money,
        stock);
}

}  // namespace

int main(int argc, char** argv) {
    bench::LargeFixtureRun run(argc, argv);
    auto& [dir, db, client] = run.opened;
    const QStringList productIds = bench::ids(*db, "SELECT id FROM products");
    const QStringList purchaseIds = bench::ids(*db, "SELECT id FROM purchases");
    fillSerials(*db, productIds, purchaseIds);
    auto sameDb = bench::plainCopy(run.opened);

    purchases::PurchaseReturnRepository repository(client);
    constexpr int kRuns = 200;
    bench::SaveFigures f = bench::timeSavesAgainstPlain(
        *db, *sameDb, kRuns, [&](int n) { return draftOf(productIds, purchaseIds, n); },
        [&](const purchases::PurchaseReturnDraft& d) { return repository.saveNewPurchaseReturn(d); }, plainRows);
    int& failures = f.failures;
    std::vector<double> serialsMs;
    size_t serialsFound = 0;
    QElapsedTimer timer;
    for (int n = 0; n < kRuns; ++n) {
        const int p = (n * 97) % kSerialProducts;
        timer.start();
        const auto serials = repository.returnableSerials(productIds.at(p), purchaseIds.at(p % purchaseIds.size()));
        serialsMs.push_back(msSince(timer));
        if (!serials.ok()) ++failures;
        else serialsFound += serials.value().size();
    }
    const auto plan = purchases::PurchaseReturnRepository::returnableSerialsSql(productIds.at(0), purchaseIds.at(0));
    for (const auto& row : client.select("EXPLAIN QUERY PLAN " + plan.sql, plan.params).rows)
        std::printf("returnable serials plan: %s\n", qPrintable(row.value(3).toString()));

    bench::printSaveAgainstPlain("10-line purchase return through saveNewPurchaseReturn (median of 200)", f);
    std::printf("%-72s %8.3f ms (%.1f serials)\n", "returnable serials of one bill line (median of 200)",
                median(serialsMs), double(serialsFound) / kRuns);
    std::printf("%-72s %8d\n", "refused", failures);
    return failures == 0 ? 0 : 1;
}
