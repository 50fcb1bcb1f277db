// Timed driver (not a test): the benchmarks' large database (100,000 products, 20,000 parties,
// 100,000 vouchers with 1,000,000 ledger lines, through the download path); then a 10-line sale
// return (header, 10 lines, the money row, 10 stock rows) through
// SaleReturnRepository::saveNewSaleReturn, median of 200, against the same rows by plain prepared
// INSERTs in one transaction into a copy of the filled file without the upload-queue triggers.
#include "bench_return_draft.h"
#include "bench_timing.h"
#include "database/engine/app_database.h"
#include "large_fixture.h"
#include "save_timing.h"
#include "returns/data/sale_return_repository.h"
#include "returns/data/sale_return_rows.h"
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
using bench::plainSave;
using bench::pumpUntil;

namespace {

const QString kBusiness = QStringLiteral("b0000000-0000-4000-8000-000000000001");
returns::SaleReturnDraft draftOf(const QStringList& productIds, int n) {
    returns::SaleReturnDraft d;
    bench::fillReturnHead(d, d.customer, kBusiness, QStringLiteral("SR-%1").arg(n), n);
    for (int i = 0; i < 10; ++i) {
        returns::QuickSaleReturnLine line;
        line.id = uikit::generateUuid();
        line.quantity = 1;
        line.price = 100;
        line.productId = productIds.at((n * 10 + i) % productIds.size());
        line.unitId = QStringLiteral("unit-1");
        bench::stampReturnLine(line, d);
        d.lines.emplace_back(line);
    }
    return d;
}

// The rows saveNewSaleReturn writes, in its order.
bench::PlainRows plainRows(const returns::SaleReturnDraft& d) {
    const returns::SaleReturn r = returns::buildSaleReturn(d, std::nullopt);
    const cash::VoucherTransaction money = returns::buildSaleReturnTransaction(d, r, "tt-sale-return", std::nullopt);
    bench::PlainRows rows;
    rows.push_back({"sale_returns", toRowValues(returns::toSaleReturnData(r).toColumns(false))});
    for (const auto& line : d.lines)
        rows.push_back({"sale_return_details_quick",
                        toRowValues(returns::toQuickReturnLineData(std::get<returns::QuickSaleReturnLine>(line), r.id)
                                        .toColumns(false))});
    rows.push_back({"transaction", toRowValues(cash::toTransactionData(money).toColumns(false))});
    for (const auto& line : d.lines)
        rows.push_back({"transaction_detail",
                        toRowValues(cash::toTransactionDetailsData(
                                        returns::buildSaleReturnDetailLine(d, line, money.id, std::nullopt))
                                        .toColumns(false))});
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    bench::LargeFixtureRun run(argc, argv);
    auto& [dir, db, client] = run.opened;
    bench::putTransactionType(*db, "tt-sr",
                              QJsonObject{{"name", "Sale Return"}, {"content_key", "sale_return"}, {"is_credit", false},
                                          {"is_stock_change", true}});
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
