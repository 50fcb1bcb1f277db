// Timed driver (not a test): every report of the reports list on one large shop (report_fixture.h
// with all of its fills: profit, stock, sales and purchases, parties, cash registers), its first
// answer over the month so far and the whole year (or at "now" for the reports of a moment)
// through its repository functions, as its screen opens it (a paged report: its first page and its
// count or totals, both answered), against the same statements read one after another on this
// thread (the plain read, same run), and the longest time the driver's event loop went without a
// turn until the answer. Three runs, each over the whole list, so that a change of the
// machine's load falls on every report alike; each run's figures are printed, then a table.
//
// BENCH_SWEEP_FILE=<path>: the shop is filled into that file once and read from it by later runs
// (the fill takes most of a run's time); without it a temporary file is filled. BENCH_PLAN=1 prints
// each statement's query plan first; BENCH_SWEEP_ONLY=<text>|<text> times only the reports whose
// name holds one of them.
#include "bench_timing.h"
#include "report_fixture.h"

#include "cash/data/cash_register_repository.h"
#include "database/engine/app_database.h"
#include "database/engine/item_figures.h"
#include "reports/data/book_report_queries.h"
#include "reports/data/cash_bank_accounts_queries.h"
#include "reports/data/daily_transaction_queries.h"
#include "reports/data/expense_report_queries.h"
#include "reports/data/mobile_banking_queries.h"
#include "reports/data/party_report_queries.h"
#include "reports/data/profit_loss_queries.h"
#include "reports/data/report_repository.h"
#include "reports/data/sale_purchase_report_queries.h"
#include "reports/data/stock_report_queries.h"
#include "reports/data/user_wise_transaction_queries.h"
#include "settings/data/pay_mode_repository.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace database::engine;
using bench::msSince;
using bench::pumpUntil;

namespace {

using Period = bench::ReportPeriod;

// What a report's screen waits for: each part answers once (a part is a repository read), or
// fails (its error ends the wait: the screen would show it).
struct Done {
    std::function<void()> answer;
    std::function<void(const QString&)> fail;
    void operator()() const { answer(); }
};
using Part = std::function<WatchSubscription(Done)>;

struct Report {
    QString name;
    // The statements the screen's first answer runs, for the plain read.
    std::vector<reports::ReportQuery> plain;
    std::vector<Part> parts;
};

template <typename Rows>
std::function<void(const Rows&)> answered(Done done) {
    return [done](const Rows&) { done(); };
}
DatabaseClient::ErrorCallback failed(const Done& done) { return done.fail; }

reports::ReportQuery pageOf(const PagedQuerySpec& spec, int limit) {
    if (spec.rowsPlacePage) return {spec.rowsSql, spec.params + QVariantList{limit, 0}, {}};
    return {spec.rowsSql + QStringLiteral(" LIMIT ?"), spec.params + QVariantList{limit}, {}};
}
reports::ReportQuery countOf(const PagedQuerySpec& spec) { return {spec.countSql, spec.params, {}}; }

// Up to two minutes for an answer: some years take seconds.
constexpr int kWaitMs = 120000;

struct Timing {
    double firstMs = -1;  // -1: no answer in the wait (or an error)
    double plainMs = 0;
    double gapMs = 0;     // the longest stretch without an event-loop turn while it ran
    QString error;        // the first part's error, if one failed
};

Timing timeReport(SyncDatabase& db, DatabaseClient& client, const Report& r) {
    Timing out;
    QElapsedTimer t;
    t.start();
    int waiting = int(r.parts.size());
    std::vector<WatchSubscription> subscriptions;
    out.gapMs = bench::longestLoopGap(
        [&] {
            for (const Part& part : r.parts)
                subscriptions.push_back(part({[&waiting] { --waiting; },
                                              [&out](const QString& error) {
                                                  if (out.error.isEmpty()) out.error = error;
                                              }}));
        },
        [&] { return waiting == 0 || !out.error.isEmpty(); }, kWaitMs);
    if (waiting == 0 && out.error.isEmpty()) out.firstMs = msSince(t);
    for (WatchSubscription& s : subscriptions) s.cancel();
    client.waitForWorkers();
    t.restart();
    for (const reports::ReportQuery& q : r.plain) db.getAll(q.sql, q.params);
    out.plainMs = msSince(t);
    return out;
}

struct OpenedFile {
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    bool filled = false;
};

OpenedFile sweepFile() {
    OpenedFile f;
    const QString named = qEnvironmentVariable("BENCH_SWEEP_FILE");
    if (named.isEmpty()) {
        f.dir = std::make_unique<QTemporaryDir>();
        f.path = f.dir->filePath(QStringLiteral("powersync.db"));
        return f;
    }
    f.path = named;
    f.filled = QFileInfo::exists(named);
    QDir().mkpath(QFileInfo(named).absolutePath());
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const OpenedFile file = sweepFile();
    std::shared_ptr<SyncDatabase> db = SyncDatabase::open(file.path, bench::kBenchKey, appEngineSchema());
    DatabaseClient client(db, appOrmMigration());
    client.select(QStringLiteral("SELECT 1"));
    // The fills in an order that keeps each download from waiting behind a local write: the queue
    // is emptied before each, and the stock fill, whose sales written here stay queued, comes last.
    // A fill already in the file (a run before, or one stopped midway) is not made again.
    struct Stage {
        const char* done;  // a statement that answers a row once the fill is in the file
        std::function<void()> fill;
    };
    const std::vector<Stage> stages{
        {"SELECT 1 FROM products LIMIT 1", [&] { bench::fillReportFixture(*db); }},
        {"SELECT 1 FROM sale_additional_charges LIMIT 1", [&] { bench::fillProfitReportFixture(*db); }},
        {"SELECT 1 FROM transaction_detail WHERE batch_no = 'B7' LIMIT 1", [&] { bench::fillPartyReportFixture(*db); }},
        {"SELECT 1 FROM cash_register LIMIT 1", [&] { bench::fillCashRegisterReportFixture(*db); }},
        {"SELECT 1 FROM product_brands WHERE id = 'brand-000'", [&] { bench::fillSalePurchaseReportFixture(*db); }},
        {"SELECT 1 FROM product_brands WHERE id = 'brand-7'", [&] { bench::fillStockReportFixture(*db, client); }},
    };
    QElapsedTimer fill;
    fill.start();
    bool filledAny = false;
    bool stockLast = false;
    for (const Stage& stage : stages) {
        stockLast = false;
        if (!db->getAll(QString::fromLatin1(stage.done)).rows.empty()) continue;
        bench::drainUploadQueue(*db);
        stage.fill();
        filledAny = true;
        stockLast = &stage == &stages.back();
    }
    // Only the stock fill's own sales wait in the queue: none when a fill came after it.
    if (filledAny && !stockLast) bench::drainUploadQueue(*db);
    std::printf("%s in %.0f s\n", file.filled ? "the shop read (and completed)" : "filled", msSince(fill) / 1000);
    reports::ReportRepository repo(client);
    settings::PayModeRepository payModes(client);
    cash::CashRegisterRepository registers(client);
    const QString business = bench::kReportBusiness;
    const std::vector<Period> periods = bench::reportPeriods();
    const qint64 now = bench::kReportNow;

    // The choices the screens open on: a brand of 1,000 products, the newest product (the
    // pickers' first), the party of most vouchers, a product whose batches were bought and sold.
    // The brand of the most products (the fill that came last gave every product its brand).
    const QString brand = bench::firstText(
        *db,
        QStringLiteral("SELECT brand_id FROM products GROUP BY brand_id ORDER BY COUNT(*) DESC, brand_id LIMIT 1"));
    const QString stockBrand = brand;
    const QString newest =
        bench::firstText(*db, reports::itemDetailsProductSearchQuery(business, {}, 1).sql, {business});
    const QString party = bench::kPartyReportBusiest;
    const QString batchProduct = bench::firstText(
        *db, QStringLiteral("SELECT td.product_id FROM transaction_detail td WHERE td.batch_no = 'B7' LIMIT 1"));
    const qint64 window = reports::lastThirtyDaysStart(QDateTime::fromMSecsSinceEpoch(now));

    std::vector<Report> list;
    using namespace reports;
    // The reports of a moment.
    list.push_back({"all parties, balances now", {allPartyReportQuery(now, business)}, {[&](Done d) {
                        return watchAllPartyReportRows(repo, now, business, answered<QList<AllPartyReportRow>>(d),
                                                       failed(d));
                    }}});
    list.push_back({"cash and bank accounts, now", {paymentModeBalancesSql(now, business)}, {[&](Done d) {
                        return watchCashAndBankAccountsRows(repo, now, business,
                                                            answered<QList<CashAndBankAccountsRow>>(d), failed(d));
                    }}});
    list.push_back({"stock summary, now", {stockSummaryReportQuery(business)}, {[&](Done d) {
                        return queryStockSummaryReport(repo, business, answered<QList<StockSummaryRow>>(d), failed(d));
                    }}});
    for (const bool low : {false, true})
        list.push_back({low ? "re-order (low stock), one brand, now" : "brand-wise stock, one brand, now",
                        {brandWiseStockReportSql(stockBrand, low, window, business)},
                        {[&, low](Done d) {
                            return watchBrandStockReportRows(repo, stockBrand, low, window, business,
                                                             answered<QList<StockListItem>>(d), failed(d));
                        }}});
    // The reports of a period.
    for (const Period& p : periods) {
        const QString in = QStringLiteral(", ") + QLatin1String(p.name);
        const qint64 from = p.start, to = p.end;
        list.push_back({"expense category" + in,
                        {ReportRepository::expenseCategoryQuery(to, from, business)},
                        {[&, from, to](Done d) {
                            return repo.watchExpenseCategoryRows(to, from, business,
                                                                 answered<QList<ExpenseCategoryRow>>(d), failed(d));
                        }}});
        for (const bool dayBook : {false, true}) {
            const PagedQuerySpec spec = dayAndCashBookPages(to, dayBook, from, business);
            list.push_back({(dayBook ? "day book, page and totals" : "cash book, page and totals") + in,
                            {pageOf(spec, 100), countOf(spec)},
                            {[&, from, to, dayBook](Done d) {
                                 return watchDayAndCashBookFirstRows(repo, to, dayBook, from, business, 100,
                                                                     answered<QList<DayAndCashBookRow>>(d), failed(d));
                             },
                             [&, from, to, dayBook](Done d) {
                                 return readDayAndCashBookTotals(repo, to, dayBook, from, business,
                                                                 answered<DayAndCashBookTotals>(d), failed(d));
                             }}});
            // What the screen read before it was paged (every row), and reads for the PDF.
            list.push_back({(dayBook ? "day book, every row (the PDF's)" : "cash book, every row (the PDF's)") + in,
                            {dayAndCashBookQuery(to, dayBook, from, business)},
                            {[&, from, to, dayBook](Done d) {
                                return watchDayAndCashBookRows(repo, to, dayBook, from, business,
                                                               answered<QList<DayAndCashBookRow>>(d), failed(d));
                            }}});
        }
        list.push_back(
            {"cash & banks ledger (cash)" + in,
             {ReportQuery{settings::payModeLedgerSql(true), {QStringLiteral("pm-cash"), from, to, business}, {}}},
             {[&, from, to](Done d) {
                 return payModes.watchPayModeLedger(QStringLiteral("pm-cash"), from, to,
                                                    answered<std::vector<settings::PayModeLedgerEntry>>(d), failed(d),
                                                    business);
             }}});
        {
            const cash::RegisterQuery q = cash::CashRegisterRepository::cashRegisterReportQuery(
                business, std::nullopt, to, from, std::nullopt, std::nullopt);
            list.push_back({"cash register report" + in, {ReportQuery{q.sql, q.params, {}}}, {[&, from, to](Done d) {
                                return registers.watchCashRegisterReportRows(
                                    business, std::nullopt, to, from, std::nullopt, std::nullopt,
                                    answered<std::vector<cash::CashRegisterReportRow>>(d), failed(d));
                            }}});
        }
        list.push_back({"mobile banking" + in, {mobileBankingSql(to, from, business)}, {[&, from, to](Done d) {
                            return watchMobileBankingRows(repo, to, from, business,
                                                          answered<QList<MobileBankingRow>>(d), failed(d));
                        }}});
        {
            const PagedQuerySpec spec = dailyTransactionPages(to, from, business);
            list.push_back({"daily transactions, page and count" + in,
                            {pageOf(spec, 100), countOf(spec)},
                            {[&, from, to](Done d) {
                                 return watchDailyTransactionFirstRows(
                                     repo, to, from, business, 100, answered<QList<DailyTransactionRow>>(d), failed(d));
                             },
                             [&, from, to](Done d) {
                                 return readDailyTransactionCount(repo, to, from, business, answered<int>(d),
                                                                  failed(d));
                             }}});
        }
        // What the screen read before it was paged (every row), and reads for the PDF.
        list.push_back({"daily transactions, every row (the PDF's)" + in,
                        {dailyTransactionQuery(to, from, business)},
                        {[&, from, to](Done d) {
                            return watchDailyTransactionRows(repo, to, from, business,
                                                             answered<QList<DailyTransactionRow>>(d), failed(d));
                        }}});
        for (const BrandWiseReportKind kind : {BrandWiseReportKind::sales, BrandWiseReportKind::purchase})
            list.push_back({(kind == BrandWiseReportKind::sales ? "brand-wise sales, one brand"
                                                                : "brand-wise purchases, one brand") +
                                in,
                            {brandWiseReportQuery(kind, brand, from, to)},
                            {[&, from, to, kind](Done d) {
                                return watchBrandWiseReportRows(repo, kind, brand, from, to,
                                                                answered<QList<BrandWiseReportRow>>(d), failed(d));
                            }}});
        list.push_back({"discounts" + in, {discountReportQuery(from, to)}, {[&, from, to](Done d) {
                            return watchDiscountReportRows(repo, from, to, answered<QList<DiscountReportRow>>(d),
                                                           failed(d));
                        }}});
        for (const bool sales : {true, false})
            list.push_back({(sales ? "item-wise sales, newest product" : "item-wise purchases, newest product") + in,
                            {itemWiseSaleAndPurchaseQuery(from, to, sales, newest)},
                            {[&, from, to, sales](Done d) {
                                return watchItemWiseSaleAndPurchaseRows(repo, from, to, sales, newest,
                                                                        answered<QList<ItemWiseSaleAndPurchaseRow>>(d),
                                                                        failed(d));
                            }}});
        for (const bool sales : {true, false}) {
            const PagedQuerySpec spec = transactionReportPages(sales, TransactionReportKind::both, from, to);
            list.push_back(
                {(sales ? "sales transactions, page and totals" : "purchase transactions, page and totals") + in,
                 {pageOf(spec, 100), countOf(spec)},
                 {[&, from, to, sales](Done d) {
                      return watchTransactionReportFirstRows(repo, sales, from, to, TransactionReportKind::both, 100,
                                                             answered<QList<SaleAndPurchaseRow>>(d), failed(d));
                  },
                  [&, from, to, sales](Done d) {
                      return readTransactionReportTotals(repo, sales, from, to, TransactionReportKind::both,
                                                         answered<SaleAndPurchaseTotals>(d), failed(d));
                  }}});
        }
        // What the transactions' screen read before it was paged (every row), and reads for the PDF.
        for (const bool sales : {true, false}) {
            const ReportQuery every = transactionReportQuery(sales, TransactionReportKind::both, from, to);
            list.push_back(
                {(sales ? "sales transactions, every row (the PDF's)"
                        : "purchase transactions, every row (the PDF's)") +
                     in,
                 {every},
                 {[&, from, to, sales](Done d) {
                     return sales
                                ? watchSalesTransactionReportRows(repo, from, to, TransactionReportKind::both,
                                                                  answered<QList<SaleAndPurchaseRow>>(d), failed(d))
                                : watchPurchaseTransactionReportRows(repo, from, to, TransactionReportKind::both,
                                                                     answered<QList<SaleAndPurchaseRow>>(d), failed(d));
                 }}});
        }
        {
            const PagedQuerySpec spec = saleDetailsReportSql(from, to, QString());
            list.push_back({"sale details, page and count" + in,
                            {pageOf(spec, 40), countOf(spec)},
                            {[&, from, to](Done d) {
                                 return watchSaleDetailsReportCards(repo, from, to, QString(), 40,
                                                                    answered<QList<SaleDetailsReportCard>>(d),
                                                                    failed(d));
                             },
                             [&, from, to](Done d) {
                                 auto q = std::make_shared<PagedQuery>(
                                     repo.pagedRows(saleDetailsReportSql(from, to, QString())));
                                 return q->readCount([q, d](int) { d(); }, failed(d));
                             }}});
        }
        // A search of one or two characters: one no invoice, party, phone or line holds (every line
        // of the period is looked at), and a digit most hold.
        for (const QString& text : {QStringLiteral("qz"), QStringLiteral("7")}) {
            const PagedQuerySpec spec = saleDetailsReportSql(from, to, text);
            list.push_back({"sale details, search \"" + text + "\", page and count" + in,
                            {pageOf(spec, 40), countOf(spec)},
                            {[&, from, to, text](Done d) {
                                 return watchSaleDetailsReportCards(repo, from, to, text, 40,
                                                                    answered<QList<SaleDetailsReportCard>>(d),
                                                                    failed(d));
                             },
                             [&, from, to, text](Done d) {
                                 auto q =
                                     std::make_shared<PagedQuery>(repo.pagedRows(saleDetailsReportSql(from, to, text)));
                                 return q->readCount([q, d](int) { d(); }, failed(d));
                             }}});
        }
        list.push_back({"expense list" + in, {expenseReportQuery(to, from, business)}, {[&, from, to](Done d) {
                            return watchExpenseReportRows(repo, to, from, business,
                                                          answered<QList<ExpenseReportRow>>(d), failed(d));
                        }}});
        {
            const PagedQuerySpec spec = userWiseTransactionPages(to, from, std::nullopt, std::nullopt, business);
            list.push_back({"user-wise transactions, page and totals" + in,
                            {pageOf(spec, 100), countOf(spec)},
                            {[&, from, to](Done d) {
                                 return watchUserWiseTransactionFirstRows(repo, to, from, std::nullopt, std::nullopt,
                                                                          business, 100,
                                                                          answered<QList<UserWiseTransactionRow>>(d),
                                                                          failed(d));
                             },
                             [&, from, to](Done d) {
                                 return readUserWiseTransactionTotals(repo, to, from, std::nullopt, std::nullopt,
                                                                      business, answered<UserWiseTotals>(d), failed(d));
                             }}});
        }
        // What the user-wise screen read before it was paged (every row), and reads for the PDF.
        list.push_back({"user-wise transactions, every row (the PDF's)" + in,
                        {userWiseTransactionQuery(to, from, std::nullopt, std::nullopt, business)},
                        {[&, from, to](Done d) {
                            return watchUserWiseTransactionRows(repo, to, from, std::nullopt, std::nullopt, business,
                                                                answered<QList<UserWiseTransactionRow>>(d), failed(d));
                        }}});
        list.push_back({"profit and loss" + in, {profitAndLossQuery(from, to)}, {[&, from, to](Done d) {
                            return watchProfitAndLossRows(repo, from, to, answered<QList<ProfitAndLossRow>>(d),
                                                          failed(d));
                        }}});
        {
            const PagedQuerySpec spec = invoiceWiseProfitLossPages(from, to, QString());
            list.push_back({"invoice-wise profit, page and count" + in,
                            {pageOf(spec, 100), countOf(spec)},
                            {[&, from, to](Done d) {
                                 return watchInvoiceWiseProfitLossFirstRows(
                                     repo, from, to, QString(), 100, answered<QList<InvoiceWiseProfitLossRow>>(d),
                                     failed(d));
                             },
                             [&, from, to](Done d) {
                                 auto q = std::make_shared<PagedQuery>(
                                     repo.pagedRows(invoiceWiseProfitLossPages(from, to, QString())));
                                 return q->readCount([q, d](int) { d(); }, failed(d));
                             }}});
        }
        // The invoice-wise first page as it was read before (the whole report's text: every return
        // and charge of the file summed first), and that text whole (the PDF's read).
        {
            const ReportQuery whole = invoiceWiseProfitLossQuery(from, to);
            list.push_back({"invoice-wise profit, former first page (plain only)" + in,
                            {ReportQuery{whole.sql + QStringLiteral(" LIMIT 100"), whole.params, {}}},
                            {}});
            list.push_back({"invoice-wise profit, every row (the PDF's)" + in, {whole}, {[&, from, to](Done d) {
                                return watchInvoiceWiseProfitLossRows(
                                    repo, from, to, answered<QList<InvoiceWiseProfitLossRow>>(d), failed(d));
                            }}});
        }
        // The item-wise profit as its screen opens it (the first page of every product with their
        // count, one pass), and every row at once (the former first answer; the PDF's of a search).
        {
            list.push_back({"item-wise profit, first page with its count" + in,
                            {profitLossByItemFirstPageQuery(from, to, QString(), uikit::OptionKey::all, 100)},
                            {[&, from, to](Done d) {
                                return watchProfitLossByItemFirstPage(
                                    repo, from, to, QString(), uikit::OptionKey::all, 100,
                                    answered<ProfitLossByItemFirstPage>(d), failed(d));
                            }}});
        }
        list.push_back({"item-wise profit, every row (the former first answer)" + in, {profitLossByItemQuery(from, to)},
                        {[&, from, to](Done d) {
                            return watchProfitLossByItemRows(repo, from, to,
                                                             answered<QList<ProfitLossByItemReportRow>>(d), failed(d));
                        }}});
        list.push_back(
            {"sale purchase by party" + in, {salePurchaseByPartySql(from, to, business)}, {[&, from, to](Done d) {
                 return watchSalePurchaseByPartyRows(repo, from, to, business,
                                                     answered<QList<SalePurchaseByPartyRow>>(d), failed(d));
             }}});
        // The statement opens with its opening balance beside its rows.
        list.push_back({"party statement, one party" + in,
                        {partyStatementSql(to, party, from), partyOpeningBalanceSql(party, from)},
                        {[&, from, to](Done d) {
                             return watchPartyStatementRows(repo, to, party, from,
                                                            answered<QList<PartyStatementRow>>(d), failed(d));
                         },
                         [&, from](Done d) {
                             return watchPartyOpeningBalance(repo, party, from,
                                                             answered<std::optional<AllPartyReportRow>>(d), failed(d));
                         }}});
        list.push_back({"party statement details, one party" + in,
                        {partyStatementDetailsSql(to, party, from)},
                        {[&, from, to](Done d) {
                            return watchPartyStatementDetailRows(repo, to, party, from,
                                                                 answered<QList<PartyStatementRow>>(d), failed(d));
                        }}});
        list.push_back({"party by item, one party" + in, {partyWiseItemQuery(to, party, from)}, {[&, from, to](Done d) {
                            return watchPartyWiseItemRows(repo, to, party, from, answered<QList<PartyWiseItemRow>>(d),
                                                          failed(d));
                        }}});
        list.push_back({"items wise party, one product" + in,
                        {itemWisePartyQuery(to, batchProduct, from)},
                        {[&, from, to](Done d) {
                            return watchItemWisePartyRows(repo, to, batchProduct, from,
                                                          answered<QList<ItemWisePartyRow>>(d), failed(d));
                        }}});
        list.push_back(
            {"item details, newest product" + in, {itemDetailsReportSql(newest, from, to)}, {[&, from, to](Done d) {
                 return watchItemDetailsReportRows(repo, from, to, newest, answered<QList<ItemDetailsReportRow>>(d),
                                                   failed(d));
             }}});
    }

    // BENCH_PLAN=1: how SQLite reads each statement (a full scan of a large table shows here).
    if (qEnvironmentVariableIsSet("BENCH_PLAN"))
        for (const Report& r : list)
            for (const reports::ReportQuery& q : r.plain) {
                std::printf("plan of %s:\n", qPrintable(r.name));
                for (const auto& row : db->getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params).rows)
                    std::printf("    %s\n", qPrintable(row.back().toString()));
            }

    // BENCH_ITEM_ROADS=1: the item-wise profit of each period read from its days and as its size
    // chooses (a long one from the lifetime figures), row by row: how many rows differ.
    if (qEnvironmentVariableIsSet("BENCH_ITEM_ROADS"))
        for (const Period& p : periods) {
            const auto rows = [&](reports::ItemProfitRoad road) {
                const reports::ReportQuery q = profitLossByItemQuery(p.start, p.end, road);
                QStringList out;
                for (const QVariantList& row : db->getAll(q.sql, q.params).rows) {
                    QStringList cells;
                    for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("null") : v.toString());
                    out << cells.join(QLatin1Char('|'));
                }
                return out;
            };
            const QStringList days = rows(reports::ItemProfitRoad::days), chosen = rows(reports::ItemProfitRoad::chosen);
            qsizetype differ = std::abs(days.size() - chosen.size());
            for (qsizetype i = 0; i < std::min(days.size(), chosen.size()); ++i) differ += days[i] != chosen[i];
            std::printf("item-wise profit, %s: %lld rows from the days, %lld as chosen, %lld differ\n", p.name,
                        static_cast<long long>(days.size()), static_cast<long long>(chosen.size()),
                        static_cast<long long>(differ));
        }

    // BENCH_SQL=<file>: each statement of the file (statements apart by a line ";;"), over each
    // period, its plan and its time (median of 5) on this thread; {from}, {to}, {first_day},
    // {last_day}, {head_to} and {tail_from} stand for the period's values. For measuring a part of
    // a report by hand.
    if (const QString sqlFile = qEnvironmentVariable("BENCH_SQL"); !sqlFile.isEmpty()) {
        QFile in(sqlFile);
        if (!in.open(QIODevice::ReadOnly)) std::fprintf(stderr, "cannot read %s\n", qPrintable(sqlFile));
        const QStringList statements =
            QString::fromUtf8(in.readAll()).split(QStringLiteral("\n;;\n"), Qt::SkipEmptyParts);
        // The thread's CPU time beside the wall time: a loaded machine stretches the latter.
        const auto cpuMs = [] {
            timespec ts{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
        };
        for (const Period& p : periods)
            for (const QString& text : statements) {
                const FigureDays d = figureDaysOf(p.start, p.end);
                QString sql = text;
                sql.replace(QLatin1String("{from}"), QString::number(p.start))
                    .replace(QLatin1String("{to}"), QString::number(p.end))
                    .replace(QLatin1String("{first_day}"), QString::number(d.firstDay))
                    .replace(QLatin1String("{last_day}"), QString::number(d.lastDay))
                    .replace(QLatin1String("{head_to}"), QString::number(d.headTo))
                    .replace(QLatin1String("{tail_from}"), QString::number(d.tailFrom));
                std::printf("%s: %s\n", p.name, qPrintable(sql.simplified().left(160)));
                for (const auto& row : db->getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + sql).rows)
                    std::printf("    %s\n", qPrintable(row.back().toString()));
                std::vector<double> times, cpu;
                qsizetype rows = 0;
                for (int i = 0; i < 5; ++i) {
                    QElapsedTimer t;
                    t.start();
                    const double c0 = cpuMs();
                    rows = qsizetype(db->getAll(sql).rows.size());
                    cpu.push_back(cpuMs() - c0);
                    times.push_back(msSince(t));
                }
                std::sort(times.begin(), times.end());
                std::sort(cpu.begin(), cpu.end());
                std::printf("    %lld rows, %.1f ms (min %.1f), CPU %.1f ms (min %.1f)\n", static_cast<long long>(rows),
                            times[2], times[0], cpu[2], cpu[0]);
            }
        return 0;
    }
    // BENCH_SQL_DUMP=1: the item-wise profit's first page statement and its values, each period.
    if (qEnvironmentVariableIsSet("BENCH_SQL_DUMP")) {
        for (const Period& p : periods) {
            const reports::ReportQuery q =
                profitLossByItemFirstPageQuery(p.start, p.end, QString(), uikit::OptionKey::all, 100);
            QStringList values;
            for (const QVariant& v : q.params) values << v.toString();
            std::printf("%s values: %s\n%s\n", p.name, qPrintable(values.join(QLatin1Char(','))), qPrintable(q.sql));
        }
        return 0;
    }

    // BENCH_SWEEP_ONLY=<text>|<text>...: only the reports whose name holds one of them.
    const QStringList only = qEnvironmentVariable("BENCH_SWEEP_ONLY").split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (!only.isEmpty())
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Report& r) {
                                      return std::none_of(only.begin(), only.end(),
                                                          [&](const QString& o) { return r.name.contains(o); });
                                  }),
                   list.end());

    constexpr int kRuns = 3;
    std::map<QString, std::vector<Timing>> figures;
    for (int run = 1; run <= kRuns; ++run) {
        std::printf("run %d\n", run);
        for (const Report& r : list) {
            const Timing t = timeReport(*db, client, r);
            figures[r.name].push_back(t);
            if (!t.error.isEmpty())
                std::printf("  %-64s ERROR %s  plain %10.1f ms\n", qPrintable(r.name), qPrintable(t.error), t.plainMs);
            else
                std::printf("  %-64s first %10.1f ms  plain %10.1f ms  gap %6.1f ms\n", qPrintable(r.name),
                            t.firstMs, t.plainMs, t.gapMs);
        }
    }
    std::printf("\n| report | run 1: first / plain (longest stall), ms | run 2 | run 3 |\n|---|---|---|---|\n");
    for (const Report& r : list) {
        std::printf("| %s |", qPrintable(r.name));
        for (const Timing& t : figures[r.name]) {
            if (!t.error.isEmpty())
                std::printf(" error: %s / %.0f |", qPrintable(t.error), t.plainMs);
            else if (t.firstMs < 0)
                std::printf(" none in %d s / %.0f |", kWaitMs / 1000, t.plainMs);
            else
                std::printf(" %.1f / %.1f (%.1f) |", t.firstMs, t.plainMs, t.gapMs);
        }
        std::printf("\n");
    }
    return 0;
}
