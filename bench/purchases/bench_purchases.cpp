// Timed driver (not a test): the large fixture (100,000 products, 20,000 parties, 100,000 vouchers
// with 1,000,000 ledger lines); then a 10-line purchase (header, 10 lines, the money row, 10 stock
// rows) built from its entry and saved through PurchaseRepository::insertPurchase, median of 200,
// against the same rows through the database client's batch alone and by plain prepared INSERTs
// in one transaction into a copy of the filled file without the upload-queue triggers; and the
// purchase list's re-emission after a commit of a new purchase.
#include "database/engine/app_database.h"
#include "bench_timing.h"
#include "download_fill.h"
#include "voucher_plain_rows.h"
#include "database/engine/paged_query.h"
#include "large_fixture.h"
#include "purchases/data/purchase_builders.h"
#include "purchases/data/purchase_repository.h"
#include "purchases/data/purchase_rows.h"
#include "uikit/dates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;

namespace {

purchases::PurchaseEntryFigures entryOf(const QStringList& productIds, int n) {
    purchases::PurchaseEntryFigures e;
    e.billNo = QStringLiteral("BENCH-%1").arg(n);
    e.billDate = QDateTime::currentMSecsSinceEpoch();
    e.paidAmount = 500;
    parties::Party supplier;
    supplier.id = QStringLiteral("party-%1").arg(n % 20000);
    e.supplier = supplier;
    settings::PayMode cash;
    cash.id = "pm-cash";
    e.payMode = cash;
    for (int i = 0; i < 10; ++i) {
        purchases::PurchaseLine line;
        line.id = uikit::generateUuid();
        line.quantity = 12;
        line.price = 7.5;
        line.mrpPrice = 10;
        line.minSalePrice = 8;
        line.productId = productIds.at((n * 10 + i) % productIds.size());
        line.unitId = "unit-1";
        line.businessId = bench::kBenchBusiness;
        line.stamp.createdBy = "u1";
        line.stamp.createdAt = e.billDate;
        e.lines.push_back(line);
    }
    return e;
}

struct Built {
    purchases::Purchase purchase;
    books::VoucherTransaction money;
    std::vector<books::TransactionDetailLine> stock;
};

Built build(const purchases::PurchaseEntryFigures& e) {
    const purchases::PurchaseSaveContext context{bench::kBenchBusiness, "u1", QDateTime::currentMSecsSinceEpoch(), 2};
    Built b;
    b.purchase = purchases::buildPurchaseFromEntry(e, std::nullopt, context);
    b.money = purchases::buildPurchaseVoucherTransaction(b.purchase, e, "tt-purchase", std::nullopt, context);
    for (const auto& line : e.lines)
        b.stock.push_back(purchases::buildPurchaseStockRow(line, b.money.id, std::nullopt, context));
    return b;
}

// The same rows as insertPurchase writes them, in its order.
bench::PlainRows plainRows(const purchases::PurchaseEntryFigures& e) {
    const Built b = build(e);
    return bench::voucherPlainRows(
        "purchases", purchases::purchaseToTableData(b.purchase).toColumns(false), "purchase_details", e.lines,
        [&](const purchases::PurchaseLine& line) {
            return purchases::purchaseLineToTableData(line, b.purchase.id).toColumns(false);
        },
        b.money, b.stock);
}

}  // namespace

int main(int argc, char** argv) {
    bench::LargeFixtureRun run(argc, argv);
    auto& [dir, db, client] = run.opened;
    const QStringList productIds = bench::ids(*db, "SELECT id FROM products");

    auto sameDb = bench::plainCopy(run.opened);

    purchases::PurchaseRepository repository(client);
    constexpr int kRuns = 200;
    std::vector<double> saveMs, batchMs, sameMs;
    int failures = 0;
    QElapsedTimer timer;
    for (int n = 0; n < kRuns; ++n) {
        const purchases::PurchaseEntryFigures entry = entryOf(productIds, n);
        timer.start();
        const Built b = build(entry);
        const auto result = repository.insertPurchase({}, b.purchase, entry.lines, b.money, b.stock);
        saveMs.push_back(msSince(timer));
        if (!result.ok()) ++failures;

        const auto direct = plainRows(entryOf(productIds, n + kRuns));
        timer.start();
        client.batch([&](Batch& batch) {
            for (const auto& [table, values] : direct) batch.insert(table, values);
        });
        batchMs.push_back(msSince(timer));

        const auto same = plainRows(entryOf(productIds, n + 2 * kRuns));
        timer.start();
        bench::plainSave(*sameDb, same);
        sameMs.push_back(msSince(timer));
        bench::drainUploadQueue(*db);
    }

    // Purchase n saved through the repository, as the watches below commit it.
    const auto commitPurchase = [&](int n) {
        const purchases::PurchaseEntryFigures entry = entryOf(productIds, n);
        const Built b = build(entry);
        if (!repository.insertPurchase({}, b.purchase, entry.lines, b.money, b.stock).ok()) ++failures;
    };

    // The purchase list's watch: from a commit of a new purchase to the list delivered again.
    size_t listed = 0;
    const bench::WatchFigures list = bench::measureWatch(
        *db, 20, [&](int n) { commitPurchase(3 * kRuns + n); },
        [&](std::function<void()> delivered) {
            return repository.watchPurchaseList(
                bench::kBenchBusiness,
                [&listed, delivered](const std::vector<purchases::PurchaseListItem>& items) {
                    listed = items.size();
                    delivered();
                },
                [](const QString& error) { std::fprintf(stderr, "watchPurchaseList: %s\n", qPrintable(error)); });
        });

    // The purchase list as its screen reads it now, in pages: the count and sum watched, the shown
    // page of 100 read again after each answer.
    size_t counted = 0;
    const database::engine::PagedQuery paged(
        client, purchases::PurchaseRepository::purchaseListQuery(bench::kBenchBusiness,
                                                                 purchases::PurchaseListPayment::all, {}));
    const bench::WatchFigures pagedList = bench::measureWatch(
        *db, 20,
        [&](int n) { commitPurchase(4 * kRuns + n); },
        [&](std::function<void()> delivered) {
            return repository.watchPurchaseListSummary(
                paged.spec(),
                [&counted, &paged, delivered](const purchases::PurchaseListSummary& summary) {
                    counted = size_t(summary.count);
                    for (const QVariantList& row : paged.rows(0, 100).rows)
                        (void)purchases::PurchaseRepository::purchaseListItemFromRow(row);
                    delivered();
                },
                [](const QString& error) { std::fprintf(stderr, "purchase list: %s\n", qPrintable(error)); });
        });

    const double save = median(saveMs), direct = median(batchMs), same = median(sameMs);
    std::printf("\n%-72s %10s\n", "measure", "value");
    std::printf("%-72s %8.3f ms\n", "10-line purchase built and saved through insertPurchase (median of 200)", save);
    std::printf("%-72s %8.3f ms\n", "same rows through DatabaseClient::batch (triggers, no checks)", direct);
    std::printf("%-72s %8.3f ms\n", "same rows by plain prepared INSERTs, copy of the filled file", same);
    std::printf("%-72s %8.2f x\n", "ratio to the copy", same > 0 ? save / same : 0.0);
    std::printf("%-72s %8.3f ms (%zu rows)\n", "watchPurchaseList first list", list.firstMs, listed);
    std::printf("%-72s %8.3f ms\n", "watchPurchaseList re-emit after a commit (median of 20)", list.reemitMs);
    std::printf("%-72s %8.3f ms (%zu rows)\n", "paged purchase list: count, sum and shown page, first", pagedList.firstMs,
                counted);
    std::printf("%-72s %8.3f ms\n", "paged purchase list: re-shown after a commit (median of 20)", pagedList.reemitMs);
    std::printf("%-72s %8d\n", "purchases refused", failures);
    return failures == 0 ? 0 : 1;
}
