#pragma once
// The large shop of the report benchmarks: 100,000 products, 20,000 parties, 100,000 sales over
// the year before `kReportNow` with 1,000,000 sale lines, their money rows and 1,000,000 stock
// rows, and a year of cash movements (expenses of twelve types, other income, cash in and out, each
// with its money row), written through the download path as the other benchmarks' fixtures are.
#include "database/engine/database_client.h"
#include "database/engine/sync_database.h"

#include <vector>

namespace bench {

inline const QString kReportBusiness = QStringLiteral("b0000000-0000-4000-8000-000000000001");
// "Now" of the fixture: 2026-12-19 12:00 UTC; every row lies in the 365 days before it.
constexpr qint64 kReportNow = 1'797'681'600'000;
constexpr qint64 kReportDay = 86'400'000;

struct ReportFixtureCounts {
    int products = 100000;
    int parties = 20000;
    int sales = 100000;
    int linesPerSale = 10;
    int expensesPerDay = 20;
    int cashMovesPerDay = 6;  // other income, cash in and cash out, two each
};

// Fills an empty database; prints its steps to stdout.
void fillReportFixture(database::engine::SyncDatabase& db, const ReportFixtureCounts& counts = {});
// After fillReportFixture, what the profit reports read besides: a sale return of one line for
// every 200th sale line (two days after its sale), a shop-borne delivery charge on every 10th
// sale and, for every 10th of those, the expense that pays it.
void fillProfitReportFixture(database::engine::SyncDatabase& db);

struct StockReportFixtureCounts {
    int brands = 200;
    int openingLinesPerVoucher = 100;
    int waitingLines = 5000;  // stock rows written on this device, waiting in the upload queue
    int waitingLinesPerVoucher = 10;
};

// Adds to a filled large shop what the stock reports read: a brand and a minimum level for every
// product (products re-sent with them), an opening entry of 11 to 110 for every product, the
// server's stock summary of each product (its opening less its ten sales), and sales written on this
// device whose stock rows wait in the upload queue. Prints its steps to stdout.
void fillStockReportFixture(database::engine::SyncDatabase& db, database::engine::DatabaseClient& client,
                            const StockReportFixtureCounts& counts = {});

// What the sales and purchase reports read besides the shop above: 100 brands spread over the
// products, the party type of the parties, 10,000 purchases of 5 lines with their money and stock
// rows, and 5,000 sale returns of one line each, spread over the year.
struct SalePurchaseFixtureCounts {
    int brands = 100;
    int purchases = 10000;
    int linesPerPurchase = 5;
    int saleReturns = 5000;
};
void fillSalePurchaseReportFixture(database::engine::SyncDatabase& db, const ReportFixtureCounts& shop = {},
                                   const SalePurchaseFixtureCounts& counts = {});

// The party side of the large shop, after fillReportFixture: the parties' type, the party kinds'
// transaction types by their English names, an opening balance per party, purchases with batch
// lines (each batch bought in two purchase lines), sales of those batches and payments received,
// all over the same year. `kPartyReportBusiest` names a party of many vouchers.
inline const QString kPartyReportBusiest = QStringLiteral("party-7");
struct PartyReportFixtureCounts {
    int purchases = 20000;
    int linesPerPurchase = 5;
    int batchSales = 20000;
    int payments = 20000;
};
void fillPartyReportFixture(database::engine::SyncDatabase& db, const PartyReportFixtureCounts& counts = {});

// A period the report benchmarks time.
struct ReportPeriod {
    const char* name;
    qint64 start;
    qint64 end;
};
// The month so far and the whole year up to the end of `kReportNow`'s day; `withToday` puts that
// day itself first.
std::vector<ReportPeriod> reportPeriods(bool withToday = false);

// A year of daily registers of the user who made every money row, at one counter (the last open).
void fillCashRegisterReportFixture(database::engine::SyncDatabase& db);

}  // namespace bench
