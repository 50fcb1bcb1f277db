// Timed driver (not a test): the benchmarks' large database (100,000 products, 20,000 parties,
// 100,000 vouchers with 1,000,000 ledger lines, through the download path); then a 10-line sale
// return (header, 10 lines, the money row, 10 stock rows) through
// SaleReturnRepository::saveNewSaleReturn, median of 200, against the same rows by plain prepared
// INSERTs in one transaction into a copy of the filled file without the upload-queue triggers.
#include "database/engine/app_database.h"
#include "large_fixture.h"
#include "returns/data/sale_return_repository.h"
#include "returns/data/sale_return_rows.h"
#include "uikit/dates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace database::engine;

namespace {

const QString kKey = QStringLiteral("benchmark-key-benchmark-key-benchmark-key-=");
const QString kBusiness = QStringLiteral("b0000000-0000-4000-8000-000000000001");

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

returns::SaleReturnDraft draftOf(const QStringList& productIds, int n) {
    returns::SaleReturnDraft d;
    d.businessId = kBusiness;
    d.userId = QStringLiteral("u1");
    d.now = QDateTime::currentMSecsSinceEpoch();
    d.returnNo = QStringLiteral("SR-%1").arg(n);
    d.returnDate = d.now;
    d.paidAmount = 500;
    parties::Party customer;
    customer.id = QStringLiteral("party-%1").arg(n % 20000);
    d.customer = customer;
    settings::PayMode cash;
    cash.id = QStringLiteral("pm-cash");
    d.payMode = cash;
    for (int i = 0; i < 10; ++i) {
        returns::QuickSaleReturnLine line;
        line.id = uikit::generateUuid();
        line.quantity = 1;
        line.price = 100;
        line.productId = productIds.at((n * 10 + i) % productIds.size());
        line.unitId = QStringLiteral("unit-1");
        line.businessId = kBusiness;
        line.createdBy = d.userId;
        line.createdAt = d.now;
        d.lines.emplace_back(line);
    }
    return d;
}

// The rows saveNewSaleReturn writes, in its order.
std::vector<std::pair<QString, RowValues>> plainRows(const returns::SaleReturnDraft& d) {
    const returns::SaleReturn r = returns::buildSaleReturn(d, std::nullopt);
    const cash::VoucherTransaction money = returns::buildSaleReturnTransaction(d, r, "tt-sale-return", std::nullopt);
    std::vector<std::pair<QString, RowValues>> rows;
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

QString plainInsertSql(const QString& table, const RowValues& values) {
    QStringList names, marks;
    for (const auto& [name, value] : values) {
        names << quoteIdentifier(name);
        marks << "?";
    }
    return QString("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdentifier(table), names.join(", "), marks.join(", "));
}

void plainSave(Connection& c, const std::vector<std::pair<QString, RowValues>>& rows) {
    c.exec("BEGIN IMMEDIATE");
    for (const auto& [table, values] : rows) {
        QVariantList args;
        for (const auto& [name, value] : values) args << value;
        c.query(plainInsertSql(table, values), args);
    }
    c.exec("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    auto db = SyncDatabase::open(dir.filePath("powersync.db"), kKey, appEngineSchema());
    DatabaseClient client(db, appOrmMigration());
    client.select("SELECT 1");
    bench::fillLargeFixture(*db);
    // The fixture's kinds carry made-up keys; the return's money row needs the real one.
    db->applyServerChanges({{ServerOp::Kind::Put, "transaction_type", "tt-sr",
                             QJsonObject{{"name", "Sale Return"}, {"content_key", "sale_return"}, {"is_credit", false},
                                         {"is_stock_change", true}}}});
    QStringList productIds;
    for (const auto& row : db->getAll("SELECT id FROM products").rows) productIds << row.at(0).toString();

    db->executeOutsideTransaction("PRAGMA wal_checkpoint(TRUNCATE)");
    QFile::copy(dir.filePath("powersync.db"), dir.filePath("same.db"));
    auto sameDb = Connection::open(dir.filePath("same.db"), kKey, ConnectionRole::Writer);
    sameDb->exec("PRAGMA temp_store = MEMORY");
    sameDb->exec("PRAGMA cache_size = -131072");
    for (const auto& row : sameDb->query("SELECT name FROM sqlite_master WHERE type = 'trigger'").rows)
        sameDb->exec("DROP TRIGGER " + quoteIdentifier(row.at(0).toString()));

    returns::SaleReturnRepository repository(client);
    constexpr int kRuns = 200;
    std::vector<double> saveMs, plainMs;
    int failures = 0;
    QElapsedTimer timer;
    for (int n = 0; n < kRuns; ++n) {
        const returns::SaleReturnDraft d = draftOf(productIds, n);
        timer.start();
        const auto result = repository.saveNewSaleReturn(d);
        saveMs.push_back(msSince(timer));
        if (!result.ok()) {
            ++failures;
            std::fprintf(stderr, "%s\n", qPrintable(result.failureText()));
        }
        const auto plain = plainRows(draftOf(productIds, n + kRuns));
        timer.start();
        plainSave(*sameDb, plain);
        plainMs.push_back(msSince(timer));
        // Keep the queue from growing without bound, as the upload would.
        while (auto tx = db->nextCrudTransaction()) tx->complete();
    }
    const double save = median(saveMs), plain = median(plainMs);
    std::printf("\n%-72s %10s\n", "measure", "value");
    std::printf("%-72s %8.3f ms\n", "10-line sale return through saveNewSaleReturn (median of 200)", save);
    std::printf("%-72s %8.3f ms\n", "same rows by plain prepared INSERTs, copy of the filled file", plain);
    std::printf("%-72s %8.2f x\n", "ratio", plain > 0 ? save / plain : 0.0);
    std::printf("%-72s %8d\n", "returns refused", failures);
    return failures == 0 ? 0 : 1;
}
