#pragma once
// The large shop of the report benchmarks: 100,000 products, 20,000 parties, 100,000 sales over
// the year before `kReportNow` with 1,000,000 sale lines, their money rows and 1,000,000 stock
// rows, and a year of cash movements (expenses of twelve types, other income, cash in and out, each
// with its money row), written through the download path as the other benchmarks' fixtures are.
#include "database/engine/sync_database.h"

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

}  // namespace bench
