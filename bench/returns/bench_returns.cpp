// Timed driver (not a test): the benchmarks' large database (100,000 products, 20,000 parties,
// 100,000 vouchers with 1,000,000 ledger lines, through the download path); then a 10-line sale
// return (header, 10 lines, the money row, 10 stock rows) through
// SaleReturnRepository::saveNewSaleReturn, median of 200, against the same rows by plain prepared
// INSERTs in one transaction into a copy of the filled file without the upload-queue triggers.
#include "bench_return_draft.h"
#include "bench_timing.h"
#include "download_fill.h"
#include "voucher_plain_rows.h"
#include "database/engine/app_database.h"
#include "large_fixture.h"
#include "save_timing.h"
#include "returns/data/sale_return_repository.h"
#include "returns/data/sale_return_rows.h"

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

returns::SaleReturnDraft draftOf(const QStringList& productIds, int n) {
    returns::SaleReturnDraft d;
    bench::fillReturnHead(d, d.customer, bench::kBenchBusiness, QStringLiteral("SR-%1").arg(n), n);
    for (int i = 0; i < 10; ++i)
        d.lines.emplace_back(bench::returnLine<returns::QuickSaleReturnLine>(d, productIds, n, i, 1, 100));
    return d;
}

// The rows saveNewSaleReturn writes, in its order.
bench::PlainRows plainRows(const returns::SaleReturnDraft& d) {
    const returns::SaleReturn r = returns::buildSaleReturn(d, std::nullopt);
    const books::VoucherTransaction money = returns::buildSaleReturnTransaction(d, r, "tt-sale_return", std::nullopt);
    std::vector<books::TransactionDetailLine> stock;
    for (const auto& line : d.lines)
        stock.push_back(returns::buildSaleReturnDetailLine(d, line, money.id, std::nullopt));
    return bench::voucherPlainRows(
        "sale_returns", returns::toSaleReturnData(r).toColumns(false), "sale_return_details_quick", d.lines,
        [&](const auto& line) {
            return returns::toQuickReturnLineData(std::get<returns::QuickSaleReturnLine>(line), r.id).toColumns(false);
        },
        money, stock);
}

}  // namespace

int main(int argc, char** argv) {
    bench::LargeFixtureRun run(argc, argv);
    auto& [dir, db, client] = run.opened;
    const QStringList productIds = bench::ids(*db, "SELECT id FROM products");

    auto sameDb = bench::plainCopy(run.opened);

    returns::SaleReturnRepository repository(client);
    constexpr int kRuns = 200;
    const bench::SaveFigures f = bench::timeSavesAgainstPlain(
        *db, *sameDb, kRuns, [&](int n) { return draftOf(productIds, n); },
        [&](const returns::SaleReturnDraft& d) { return repository.saveNewSaleReturn(d); }, plainRows);
    bench::printSaveAgainstPlain("10-line sale return through saveNewSaleReturn (median of 200)", f);
    std::printf("%-72s %8d\n", "returns refused", f.failures);
    return f.failures == 0 ? 0 : 1;
}
