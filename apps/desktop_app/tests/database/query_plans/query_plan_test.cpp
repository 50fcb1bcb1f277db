// Every read the repositories issue on the large tables, with the index each table access must
// use: the query plan (EXPLAIN QUERY PLAN) shows that index and no full scan of a large table, and
// the same check fails once the index is dropped. New repository queries add their rows here.
#include "cash/data/cash_register_repository.h"
#include "cash/data/cash_summary.h"
#include "books/data/transaction_repository.h"
#include "core/attachments/attachment_files.h"
#include "database/engine/app_database.h"
#include "database/engine/derived_tables.h"
#include "database/engine/item_figures.h"
#include "database/engine/party_figures.h"
#include "database/engine/pending_stock.h"
#include "database/engine/stock_figures.h"
#include "database/engine/voucher_figures.h"
#include "database/schema/sync_schema.h"
#include "parties/data/installment_repository.h"
#include "parties/data/party_repository.h"
#include "products/data/product_repository.h"
#include "reports/data/profit_loss_queries.h"
#include "reports/data/sale_purchase_report_queries.h"
#include "sales/data/sale_entry_reads.h"
#include "sales/data/sale_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_list.h"
#include "dashboard/data/stock_totals.h"
#include "dashboard/data/top_selling.h"
#include "dashboard/data/dashboard_figures.h"
#include "dashboard/data/sales_purchase_graph.h"
#include "testing/app_database.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

using database::engine::SyncDatabase;

// One table access the plan must show: `table` read through the index whose leading columns are
// `column` (several joined by ","; "id": the primary key), as a search, or with `ordered` as a walk in index order (a
// sorted page read with LIMIT); with `covering` from the index alone, never its table's rows.
struct Access {
    QString table;
    QString column;
    bool ordered = false;
    bool covering = false;
    // Read by its own primary key (a table without rowid), which cannot be dropped.
    bool primaryKey = false;
};

// A year's period for the reports' plans: local days, so that both of its ends are read from lines.
constexpr qint64 kPlanYearFrom = 1'767'204'000'000;  // 2025-12-31 18:00 UTC
constexpr qint64 kPlanYearTo = kPlanYearFrom + 365LL * 86'400'000 - 1;

struct PlannedQuery {
    QString name;
    QString sql;
    QVariantList params;
    std::vector<Access> accesses;
    // Small tables, which may be scanned or read by any index.
    QStringList smallTables;
};

// The statement of a derived table's refresh that makes the rows of `target` from their sources
// (after the removal of the keys' rows), for one product of business "b-1".
QString figureRefresh(const QString& table, const QString& target) {
    std::vector<database::engine::EngineTable> tables = database::engine::stockFigureTables();
    for (auto& t : database::engine::voucherFigureTables()) tables.push_back(std::move(t));
    for (const auto& t : tables) {
        if (t.name != table) continue;
        const QString keys = t.derived->keyColumns == QStringList{QStringLiteral("sale_id")}
                                 ? QStringLiteral("SELECT 's-1' AS sale_id")
                                 : QStringLiteral("SELECT 'b-1' AS business_id, 'p-1' AS product_id");
        const QString sql = database::engine::derivedRefreshSql(*t.derived, keys);
        const qsizetype start = sql.indexOf(QStringLiteral("INSERT INTO \"%1\"").arg(target));
        return start < 0 ? QString() : sql.mid(start, sql.indexOf(QLatin1Char(';'), start) - start);
    }
    return {};
}

// Each voucher kind read by its pay mode, its amounts and the type of its transaction from the
// indexes alone (a pay mode's whole history is summed); transfers are few. Balances sum the paid
// amount from the narrow index of pay mode and amount; the ledger reads the wider one of pay mode
// and voucher id (its transactions are probed in key order).
enum class Sums { Balances, Ledger };
std::vector<Access> byPayMode(Sums sums, std::vector<Access> more) {
    std::vector<Access> accesses;
    const std::vector<std::pair<const char*, const char*>> vouchers{{"sales", "total_paid"},
                                                                    {"purchases", "total_paid"},
                                                                    {"sale_returns", "total_paid"},
                                                                    {"purchase_returns", "total_paid"},
                                                                    {"expenses", "amount"},
                                                                    {"others_income", "amount"},
                                                                    {"transaction_cash_in", "amount"},
                                                                    {"transaction_cash_out", "amount"}};
    for (const auto& [table, paid] : vouchers)
        accesses.push_back(
            {table,
             sums == Sums::Balances ? QStringLiteral("payment_mode_id,") + paid : QStringLiteral("payment_mode_id,id"),
             false, true});
    accesses.push_back({"party_receive_payments", "payment_mode_id,id", false, true});
    accesses.push_back({"contra", "from_payment_mode_id"});
    accesses.push_back({"contra", "to_payment_mode_id"});
    accesses.push_back({"transaction", "reference_no", false, true});
    accesses.insert(accesses.end(), more.begin(), more.end());
    return accesses;
}

PlannedQuery graphPlan(const char* name, const dashboard::DashboardFigureQuery& query) {
    return {name, query.sql, query.params, {{"transaction", "transaction_date"}}, {"transaction_type"}};
}

// The item-wise profit's roads: the kept days (walked in their key's order, product first; a
// short period's days from the day index that holds every figure; or a long period's products'
// lifetime figures walked in their key's order, the days outside it from the day index), the
// lines of the period's ends by date, and each product's name, barcode, brand and category from
// its narrow index, named by the query.
std::vector<Access> itemWiseProfitRoads() {
    return {{"sales", "invoice_date"},
            {"sale_details", "sale_id"},
            {"product_day_sales", "product_id", true, false, true},
            {"product_lifetime_sales", "product_id", true, false, true},
            {"product_day_sales", "day", false, true},
            {"sale_returns", "return_date"},
            {"sale_return_details", "sale_return_id"},
            {"sale_additional_charges", "sale_id"},
            {"products", "id", false, true}};
}

const std::vector<PlannedQuery>& plannedQueries() {
    const QStringList masters{"mst_tbl_payment_mode", "transaction_type", "expense_types", "others_income_types"};
    using books::TransactionRepository;
    static const std::vector<PlannedQuery> queries{
        // Pay modes (settings).
        {"pay-mode list with balances",
         settings::payModeListSql(),
         {},
         byPayMode(Sums::Balances, {{"parties", "id", false, true}}),
         masters},
        {"one pay-mode balance",
         settings::payModeBalanceSql(),
         {"pm-1"},
         byPayMode(Sums::Balances, {{"parties", "id", false, true}}),
         masters},
        // The party of the same business: from the index for the opening sum, with its row in the period.
        {"pay-mode ledger",
         settings::payModeLedgerSql(),
         {"pm-1", 0, 1},
         byPayMode(Sums::Ledger, {{"parties", "id,business_id", false, true},
                                  {"parties", "id,business_id"},
                                  {"sales", "invoice_date"},
                                  {"purchases", "bill_date"},
                                  {"sale_returns", "return_date"},
                                  {"purchase_returns", "return_date"},
                                  {"expenses", "date"},
                                  {"others_income", "date"},
                                  {"party_receive_payments", "invoice_date"},
                                  {"transaction_cash_in", "date"},
                                  {"transaction_cash_out", "date"}}),
         masters},
        {"pay mode in use",
         settings::payModeInUseSql(),
         {"pm-1", "pm-1", "pm-1"},
         {{"contra", "from_payment_mode_id"},
          {"contra", "to_payment_mode_id"},
          {"transaction", "reference_no"},
          {"transaction", "payment_mode_id"}},
         {}},
        // The voucher ledger (cash).
        {"transactions of a voucher",
         TransactionRepository::transactionsByReferenceSql(),
         {"v-1"},
         {{"transaction", "reference_no"}, {"transaction_detail", "transaction_id"}},
         {}},
        {"cash movements in, all dates",
         TransactionRepository::cashMovementsQuery(true, {}, {}).sql,
         TransactionRepository::cashMovementsQuery(true, {}, {}).params,
         {{"transaction", "transaction_type_id"}},
         masters},
        {"cash movements out, from..to",
         TransactionRepository::cashMovementsQuery(false, 1, 2).sql,
         TransactionRepository::cashMovementsQuery(false, 1, 2).params,
         {{"transaction", "transaction_type_id"}},
         masters},
        // The cash book's summaries: one business's transactions, all time or a period, summed
        // per type and pay mode from the summary index alone; the business's few transfers.
        {"cash in hand, all time",
         cash::cashFlowSql("b-1", QStringLiteral("cash"), std::nullopt, std::nullopt).sql,
         cash::cashFlowSql("b-1", QStringLiteral("cash"), std::nullopt, std::nullopt).params,
         {{"transaction", "business_id,transaction_type_id", false, true},
          {"contra", "business_id"},
          {"contra", "business_id"}},
         masters},
        {"cash flow of a period",
         cash::cashFlowSql("b-1", std::nullopt, 1, 2).sql,
         cash::cashFlowSql("b-1", std::nullopt, 1, 2).params,
         {{"transaction", "business_id,transaction_type_id", false, true},
          {"contra", "business_id"},
          {"contra", "business_id"}},
         masters},
        {"update of a transaction",
         "UPDATE \"transaction\" SET \"note\" = ? WHERE \"id\" = ?",
         {"n", "t-1"},
         {{"transaction", "id"}},
         {}},
        {"delete of a transaction",
         "DELETE FROM \"transaction\" WHERE \"id\" = ?",
         {"t-1"},
         {{"transaction", "id"}},
         {}},
        {"delete of a ledger line",
         "DELETE FROM \"transaction_detail\" WHERE \"id\" = ?",
         {"d-1"},
         {{"transaction_detail", "id"}},
         {}},
        // A cash register's totals: the opening user's money rows and sales since the opening.
        {"register money rows since the opening",
         cash::CashRegisterRepository::registerTransactionRowsQuery("b-1", "u-1", 1, std::nullopt).sql,
         cash::CashRegisterRepository::registerTransactionRowsQuery("b-1", "u-1", 1, std::nullopt).params,
         {{"transaction", "transaction_date"}, {"sales", "id"}},
         masters},
        {"register sales summary of a closed register",
         cash::CashRegisterRepository::cashRegisterSalesSummarySql("b-1", "u-1", 1, 2).sql,
         cash::CashRegisterRepository::cashRegisterSalesSummarySql("b-1", "u-1", 1, 2).params,
         {{"sales", "invoice_date"}},
         {}},
        // Record pictures (attachment queue): every table of ids; the business and the user are one row each.
        {"attachment ids",
         core::watchAttachmentIds(),
         {},
         {{"contra", "attachment"},
          {"expenses", "attachment"},
          {"note_entry", "attachment"},
          {"others_income", "attachment"},
          {"parties", "attachment"},
          {"party_receive_payments", "attachment"},
          {"products", "image"},
          {"purchase_returns", "attachment"},
          {"purchases", "attachment"},
          {"sale_returns", "attachment"},
          {"sales", "attachment"},
          {"transaction_cash_in", "attachment"},
          {"transaction_cash_out", "attachment"}},
         {"businesses", "users"}},
        // The parties of a business in name order (read from the index, not sorted), with their
        // summary row each.
        {"parties by name",
         parties::PartyRepository::partiesByNameQuery(),
         {"b-1"},
         {{"parties", "business_id,name", true}, {"party_balance_summary", "party_id"}},
         {"party_types"}},
        // The party list screen: its page walks the business's names in order; its count, search
        // and the footer's totals (again after every commit) walk the same index, each party's
        // balance read from the summary index alone.
        {"party list page",
         parties::PartyRepository::partyListQuery("b-1", parties::PartyBalanceFilter::due, "ka").rowsSql + " LIMIT 100",
         {"b-1", "ka"},
         {{"parties", "business_id,name", true}, {"party_balance_summary", "party_id"}},
         {"party_types"}},
        {"party list count",
         parties::PartyRepository::partyListQuery("b-1", parties::PartyBalanceFilter::advance, "ka").countSql,
         {"b-1", "ka"},
         {{"parties", "business_id"}, {"party_balance_summary", "party_id", false, true}},
         {"party_types"}},
        {"party balance list count",
         parties::PartyRepository::partyBalanceListQuery("b-1", true).countSql,
         {"b-1"},
         {{"parties", "business_id"}, {"party_balance_summary", "party_id", false, true}},
         {"party_types"}},
        // The installment list of a period, unsearched: its page found by the due dates, each shown
        // row's label counting its invoice's collected rows by the invoice index; its count (after
        // every commit) by the due dates without the label.
        {"installment list page",
         parties::InstallmentRepository::installmentListPageQuery("b-1", 0, 1,
                                                                  parties::InstallmentListStatusFilter::due, {})
             .rowsSql,
         {0, 1, "b-1", 100, 0},
         {{"sale_installment", "business_id,due_date"},
          {"sales", "id"},
          {"parties", "id"},
          {"sales", "business_id,invoice_no"},
          {"sale_installment", "sale_id"}},
         {}},
        {"installment list count",
         parties::InstallmentRepository::installmentListPageQuery("b-1", 0, 1,
                                                                  parties::InstallmentListStatusFilter::all, {})
             .countSql,
         {0, 1, "b-1"},
         {{"sale_installment", "business_id,due_date"}, {"sales", "id"}, {"parties", "id", false, true}},
         {}},
        // The sale list: its count and total from the sale list index alone (it runs again after
        // every commit), its page in invoice date order.
        {"sale list count",
         sales::SaleRepository::saleListQuery("b-1", sales::SaleListPayment::due, {}).countSql,
         {"b-1"},
         {{"sales", "business_id,customer_id", false, true}, {"parties", "id", false, true}},
         {}},
        // Every invoice number, read once by each sale entry tab: from the business index alone.
        {"invoice numbers of a business",
         sales::SaleEntryReads::invoiceNumbersSql(),
         {"b-1"},
         {{"sales", "business_id,invoice_no", false, true}},
         {}},
        {"sale list page",
         sales::SaleRepository::saleListQuery("b-1", sales::SaleListPayment::all, {}).rowsSql + " LIMIT 100",
         {"b-1"},
         {{"sales", "invoice_date", true}, {"parties", "id"}},
         {}},
        // Product look-ups at the counter (measured in bench/): a name prefix in name order, a
        // barcode, the newest products first.
        {"products by name prefix",
         "SELECT id, name, barcode FROM products WHERE name >= ?1 AND name < ?2 ORDER BY name LIMIT 20",
         {"Ri", "Rj"},
         {{"products", "name"}},
         {}},
        {"product by barcode",
         "SELECT id, name, barcode FROM products WHERE barcode = ?",
         {"8900000000001"},
         {{"products", "barcode"}},
         {}},
        {"newest products page",
         "SELECT id FROM products ORDER BY created_at DESC LIMIT ? OFFSET ?",
         {20, 0},
         {{"products", "created_at", true}},
         {}},
        // The product repository: a product with its relations, the search page, the picker, the
        // checks before a delete and a serial's removal.
        {"product with its relations",
         products::ProductRepository::productsWithRelationsSelect() + " WHERE \"products\".\"id\" = ?",
         {"p-1"},
         {{"products", "id"}, {"product_opening_entry", "product_id"}, {"product_serial", "product_id"}},
         {"product_generic_names", "product_categories", "product_brands", "mst_tbl_units"}},
        {"product search page",
         products::ProductRepository::productSearchQuery(false, false, true),
         {"b-1", "%a%", "%a%", "%a%", "%a%", "%a%", "%a%", 100, 0},
         {{"products", "created_at", true}, {"product_opening_entry", "product_id"}, {"product_serial", "product_id"}},
         {"product_generic_names", "product_brands"}},
        {"product picker",
         products::ProductRepository::productPickerQuery("b-1", {.search = QString("a")}).sql,
         products::ProductRepository::productPickerQuery("b-1", {.search = QString("a")}).params,
         {{"products", "business_id,created_at", true}},
         {"product_categories"}},
        // The product list screen: its page walks the business's products newest first, its count
        // (again after every commit) the same index alone.
        {"product list page",
         products::ProductRepository::productListQuery("b-1", {.categoryId = QString("c-1")}).rowsSql + " LIMIT 100",
         {"b-1", "c-1"},
         {{"products", "business_id,created_at", true}},
         {"product_categories"}},
        {"product list count",
         products::ProductRepository::productListQuery("b-1", {}).countSql,
         {"b-1"},
         {{"products", "business_id", false, true}},
         {"product_categories"}},
        // A typed serial number of the product entry: from its index.
        {"stored serial numbers",
         products::ProductRepository::storedSerialNosQuery(2),
         {"S-1", "S-2"},
         {{"product_serial", "serial_no", false, true}},
         {}},
        {"product in a voucher line",
         products::ProductRepository::productHasTransactionsQuery(),
         {"p-1"},
         {{"transaction_detail", "product_id"}},
         {}},
        // The dashboard (again after every sale): each figure of the business from its indexes.
        // The stock lists read the stock waiting for upload from its kept table (as small as the queue).
        {"dashboard receivable and payable",
         dashboard::receivablePayableSql("b-1").sql,
         dashboard::receivablePayableSql("b-1").params,
         {{"party_net_balances", "business_id", false, false, true}},
         {}},
        {"dashboard bank balances",
         dashboard::bankBalanceSummarySql("b-1").sql,
         dashboard::bankBalanceSummarySql("b-1").params,
         {{"sales", "payment_mode_id,id", false, true},
          {"sale_returns", "payment_mode_id,id", false, true},
          {"purchases", "payment_mode_id,id", false, true},
          {"purchase_returns", "payment_mode_id,id", false, true},
          {"party_receive_payments", "payment_mode_id,id", false, true},
          {"expenses", "payment_mode_id,amount"},
          {"others_income", "payment_mode_id,amount"},
          {"transaction_cash_in", "payment_mode_id,amount"},
          {"transaction_cash_out", "payment_mode_id,amount"},
          {"transaction", "reference_no", false, true},
          {"transaction", "reference_no"},
          {"parties", "id,business_id", false, true},
          {"contra", "to_payment_mode_id"},
          {"contra", "from_payment_mode_id"}},
         masters},
        {"dashboard stock total",
         dashboard::stockSummaryTotalsSql("b-1").sql,
         dashboard::stockSummaryTotalsSql("b-1").params,
         {{"product_fifo_stock", "business_id", false, false, true}},
         {}},
        {"dashboard expiring batches",
         dashboard::expiringBatchesSql("b-1", 7, 1'750'000'000'000).sql,
         dashboard::expiringBatchesSql("b-1", 7, 1'750'000'000'000).params,
         {{"purchase_details", "exp_date"},
          {"product_opening_entry", "exp_date"},
          {"products", "id"},
          {"transaction_detail", "product_id"},
          {"transaction", "id"}},
         {"mst_tbl_units", "product_categories", "transaction_type"}},
        {"dashboard best sellers",
         dashboard::topSellingProductsSql("b-1").sql,
         dashboard::topSellingProductsSql("b-1").params,
         {{"product_sale_totals", "business_id,sale_qty", true, true}, {"products", "id"}},
         {"product_categories", "product_brands"}},
        {"dashboard stock list",
         stock::lowStockItemsQuery("b-1", false, true, 4).sql,
         stock::lowStockItemsQuery("b-1", false, true, 4).params,
         {{"product_stock_levels", "business_id,synced"},
          {"product_stock_levels", "business_id", false, false, true},
          {"products", "id"}},
         {"product_categories", "product_brands", "mst_tbl_units", "pending_stock_delta"}},
        {"dashboard low stock list",
         stock::lowStockItemsQuery("b-1", true, false, 4).sql,
         stock::lowStockItemsQuery("b-1", true, false, 4).params,
         {{"product_stock_levels", "business_id,is_low,synced", true},
          {"product_stock_levels", "business_id", false, false, true},
          {"products", "id"}},
         {"product_categories", "product_brands", "mst_tbl_units", "pending_stock_delta"}},
        // The dashboard's graph: the period's transactions by their date index (the business's
        // indexes would read its whole history of sales and purchases).
        graphPlan("dashboard graph by 4-hour slots", dashboard::salesPurchaseGraphByHourSql("b-1", 1'750'000'000'000)),
        graphPlan("dashboard graph by days",
                  dashboard::salesPurchaseGraphByDaySql("b-1", 1'750'000'000'000, 1'750'500'000'000)),
        graphPlan("dashboard graph by weeks",
                  dashboard::salesPurchaseGraphByWeekSql("b-1", 1'750'000'000'000, 1'751'000'000'000)),
        graphPlan("dashboard graph by months",
                  dashboard::salesPurchaseGraphByMonthSql("b-1", 1'750'000'000'000, 1'780'000'000'000)),
        // The figures' refresh of one product (after a large apply; the FIFO's also on every write
        // of one of its source rows, a sale line among them): each source read by the product alone.
        {"figures refresh: sale totals",
         figureRefresh(database::engine::kProductSaleTotals, database::engine::kProductSaleTotals),
         {},
         {{"sale_details", "business_id,product_id", false, true}},
         {}},
        {"figures refresh: sales per unit",
         figureRefresh(database::engine::kProductFifoStock, "product_unit_sales"),
         {},
         {{"sale_details", "business_id,product_id", false, true}},
         {}},
        {"figures refresh: FIFO stock",
         figureRefresh(database::engine::kProductFifoStock, database::engine::kProductFifoStock),
         {},
         {{"product_opening_entry", "product_id"},
          {"products", "id"},
          {"purchase_details", "product_id"},
          {"purchases", "id"},
          {"sale_return_details", "product_id"},
          {"sale_returns", "id"},
          {"product_unit_sales", "business_id", false, false, true},
          {"product_damages", "product_id"},
          {"purchase_return_details", "product_id"},
          {"purchase_returns", "id"}},
         {}},
        {"figures refresh: stock levels",
         figureRefresh(database::engine::kProductStockLevels, database::engine::kProductStockLevels),
         {},
         {{"product_stock_summary", "product_id"}, {"products", "id"}},
         {}},
        // A sale's line figures, made again from its own lines at each write of one.
        {"figures refresh: sale line totals",
         figureRefresh(database::engine::kSaleLineTotals, database::engine::kSaleLineTotals),
         {},
         {{"sale_details", "sale_id"}},
         {}},
        // The year-long reports read the period's sales by date and each one's kept line figures.
        {"discount report",
         reports::discountReportQuery(0, 1).sql,
         reports::discountReportQuery(0, 1).params,
         {{"sales", "invoice_date"}, {"sale_line_totals", "sale_id", false, false, true}},
         {}},
        {"invoice-wise profit",
         reports::invoiceWiseProfitLossQuery(0, 1).sql,
         reports::invoiceWiseProfitLossQuery(0, 1).params,
         // The period's sales by date lead, each with its kept line figures.
         {{"sales", "invoice_date"},
          {"sale_line_totals", "sale_id", false, false, true},
          {"sale_details", "id"},
          {"sale_returns", "id"}},
         // The return lines lead (a few thousand a year) rather than every line of the period, and
         // the shop-borne charges are summed once in their index's order (about 10,000 a year):
         // found by each sale of a year instead, they cost its answer 0.2 s more.
         {"sale_return_details", "sale_additional_charges"}},
        // The item-wise reports read the whole days of a year from the kept per-product figures
        // (walked in their key's order, product first; a short period's days from the day index
        // that holds every figure), and the lines of the period's ends by date.
        {"item-wise profit",
         reports::profitLossByItemQuery(kPlanYearFrom, kPlanYearTo).sql,
         reports::profitLossByItemQuery(kPlanYearFrom, kPlanYearTo).params,
         itemWiseProfitRoads(),
         {"product_categories", "product_brands"}},
        // Its pages and their count (the screen's first answer) take the same roads, searched.
        {"item-wise profit, a page",
         reports::profitLossByItemPages(kPlanYearFrom, kPlanYearTo, "rice", uikit::OptionKey::loss).rowsSql +
             QStringLiteral(" LIMIT ? OFFSET ?"),
         reports::profitLossByItemPages(kPlanYearFrom, kPlanYearTo, "rice", uikit::OptionKey::loss).params +
             QVariantList{100, 0},
         itemWiseProfitRoads(),
         {"product_categories", "product_brands"}},
        {"item-wise profit, its first page",
         reports::profitLossByItemFirstPageQuery(kPlanYearFrom, kPlanYearTo, QString(), uikit::OptionKey::profit, 100)
             .sql,
         reports::profitLossByItemFirstPageQuery(kPlanYearFrom, kPlanYearTo, QString(), uikit::OptionKey::profit, 100)
             .params,
         itemWiseProfitRoads(),
         {"product_categories", "product_brands"}},
        {"item-wise profit, its count",
         reports::profitLossByItemPages(kPlanYearFrom, kPlanYearTo, "rice", uikit::OptionKey::loss).countSql,
         reports::profitLossByItemPages(kPlanYearFrom, kPlanYearTo, "rice", uikit::OptionKey::loss).params,
         itemWiseProfitRoads(),
         {"product_categories", "product_brands"}},
        {"brand-wise sales",
         reports::brandWiseReportQuery(reports::BrandWiseReportKind::sales, "br-1", kPlanYearFrom, kPlanYearTo).sql,
         reports::brandWiseReportQuery(reports::BrandWiseReportKind::sales, "br-1", kPlanYearFrom, kPlanYearTo).params,
         {{"products", "brand_id"},
          {"sales", "invoice_date"},
          {"sale_details", "sale_id"},
          {"sales", "id"},
          {"product_day_sales", "product_id", false, false, true},
          {"sale_returns", "return_date"},
          {"sale_return_details", "sale_return_id"},
          {"products", "id"}},
         {"product_categories", "mst_tbl_units"}},
        {"serial history",
         products::serialHistoryQuery(),
         QVariantList(7, "SN-1"),
         {{"product_serial", "serial_no"},
          {"sale_product_serial", "serial_no"},
          {"sale_return_product_serial", "serial_no"},
          {"products", "id"}},
         {"sales", "sale_details", "sale_returns", "sale_return_details", "product_warranties", "parties", "purchases",
          "product_opening_entry"}},
    };
    return queries;
}

using Read = std::function<database::engine::QueryResult(const QString&, const QVariantList&)>;

// The schema table a plan line names: the table itself or the engine's storage of it
// ("<prefix>__<table>"); nothing for a view's or subquery's own result.
std::optional<QString> schemaTableOf(const QString& planned) {
    // The per-product figures are large tables of their own.
    std::vector<database::engine::EngineTable> figures = database::engine::stockFigureTables();
    for (auto& t : database::engine::voucherFigureTables()) figures.push_back(std::move(t));
    for (auto& t : database::engine::partyFigureTables()) figures.push_back(std::move(t));
    for (auto& t : database::engine::itemFigureTables()) figures.push_back(std::move(t));
    for (const auto& t : figures) {
        if (planned == t.name) return t.name;
        if (t.derived->alsoMakes.contains(planned)) return planned;
    }
    if (planned == database::engine::kPendingStockDelta) return planned;
    std::optional<QString> found;
    for (const auto& t : database::syncSchemaTables()) {
        const QString name = QString::fromUtf8(t.name);
        if ((planned == name || planned.endsWith(QStringLiteral("__") + name)) &&
            (!found || name.size() > found->size()))
            found = name;
    }
    return found;
}

// Plans name a table by its alias when the query gives it one ("FROM sales s"): the aliases of a
// query's tables, read from its text.
QMap<QString, QString> aliasesOf(const QString& sql) {
    static const QRegularExpression source(QStringLiteral("\\b(?:FROM|JOIN)\\s+\"?(\\w+)\"?\\s+(?:AS\\s+)?(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QStringList keywords{"WHERE", "ON",    "JOIN",  "LEFT", "INNER", "CROSS",  "GROUP",  "ORDER",
                                      "LIMIT", "UNION", "USING", "AS",   "SET",   "VALUES", "WINDOW", "HAVING"};
    QMap<QString, QString> aliases;
    for (auto it = source.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (!keywords.contains(m.captured(2).toUpper())) aliases.insert(m.captured(2), m.captured(1));
    }
    return aliases;
}

// The schema table a plan line's name stands for: itself, or the table its alias names.
std::optional<QString> plannedTable(const QString& planned, const QMap<QString, QString>& aliases) {
    if (const auto direct = schemaTableOf(planned)) return direct;
    if (aliases.contains(planned)) return schemaTableOf(aliases.value(planned));
    return std::nullopt;
}

// The schema table a plan line reads: the table its index belongs to (whatever alias the query
// reused), else the table its name or alias stands for.
std::optional<QString> accessedTable(const QString& planned, const QString& index,
                                     const QMap<QString, QString>& aliases, const Read& read) {
    if (!index.isEmpty()) {
        const auto owner =
            read(QStringLiteral("SELECT tbl_name FROM sqlite_schema WHERE type = 'index' AND name = ?"), {index});
        if (!owner.rows.empty()) return schemaTableOf(owner.rows.front().at(0).toString());
    }
    return plannedTable(planned, aliases);
}

// A view's name in a plan is the scan of its rows gathered for a write through its triggers.
bool isView(const QString& name, const Read& read) {
    const auto type = read(QStringLiteral("SELECT type FROM sqlite_schema WHERE name = ?"), {name});
    return !type.rows.empty() && type.rows.front().at(0).toString() == QStringLiteral("view");
}

// Where the plan falls short of the query's accesses; empty when it does not.
bool isWithoutRowid(const QString& table, const Read& read) {
    return !read(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? AND sql LIKE '%WITHOUT ROWID%'"),
                 {table})
                .rows.empty();
}

QStringList planFaults(const PlannedQuery& q, const Read& read) {
    static const QRegularExpression access(QStringLiteral("^(SEARCH|SCAN) (\\S+)(.*)$"));
    static const QRegularExpression viaIndex(QStringLiteral(" USING (?:COVERING )?INDEX (\\S+)"));
    static const QRegularExpression viaKey(QStringLiteral(" USING (?:INTEGER )?PRIMARY KEY \\((\\w+)"));
    const auto plan = read(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params);
    const int detail = int(plan.columns.indexOf(QStringLiteral("detail")));
    const QMap<QString, QString> aliases = aliasesOf(q.sql);
    QStringList faults;
    std::vector<bool> seen(q.accesses.size(), false);
    for (const QVariantList& row : plan.rows) {
        const QString line = row.at(detail).toString();
        const auto m = access.match(line);
        if (!m.hasMatch()) continue;
        const auto i = viaIndex.match(m.captured(3));
        const std::optional<QString> table =
            accessedTable(m.captured(2), i.hasMatch() ? i.captured(1) : QString(), aliases, read);
        if (!table || q.smallTables.contains(*table) || isView(m.captured(2), read)) continue;
        const bool search = m.captured(1) == QStringLiteral("SEARCH");
        const QString rest = m.captured(3);
        if (rest.contains(QStringLiteral("AUTOMATIC"))) {
            faults << QStringLiteral("builds a throw-away index: ") + line;
            continue;
        }
        QStringList key;  // the columns of the index read, in order
        if (const auto i = viaIndex.match(rest); i.hasMatch()) {
            for (const QVariantList& c :
                 read(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {i.captured(1)}).rows)
                key << c.at(0).toString();
        } else if (const auto k = viaKey.match(rest); k.hasMatch()) {
            key << k.captured(1);
        } else if (!search && rest.isEmpty() && isWithoutRowid(*table, read)) {
            // A walk of a table without rowid reads it in the order of its primary key.
            for (const QVariantList& c :
                 read(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {*table}).rows)
                key << c.at(0).toString();
        }
        bool matched = false;
        for (size_t a = 0; a < q.accesses.size(); ++a) {
            const Access& want = q.accesses[a];
            const QStringList leading = want.column.split(QLatin1Char(','));
            const bool keyFits = key.mid(0, leading.size()) == leading;
            const bool covered = !want.covering || rest.contains(QStringLiteral(" USING COVERING INDEX "));
            if (want.table == *table && keyFits && (search || want.ordered) && covered) {
                seen[a] = true;
                matched = true;
            }
        }
        if (!matched) faults << QStringLiteral("unexpected access: ") + line;
    }
    for (size_t a = 0; a < q.accesses.size(); ++a)
        if (!seen[a]) faults << QStringLiteral("no access of %1 by %2").arg(q.accesses[a].table, q.accesses[a].column);
    return faults;
}

// The indexes the plan reads the query's large tables by, primary keys left out (they cannot go).
QStringList indexesUsed(SyncDatabase& db, const PlannedQuery& q) {
    static const QRegularExpression viaIndex(
        QStringLiteral("^(?:SEARCH|SCAN) (\\S+) USING (?:COVERING )?INDEX (\\S+)"));
    const QMap<QString, QString> aliases = aliasesOf(q.sql);
    QStringList names;
    const auto plan = db.getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params);
    const int detail = int(plan.columns.indexOf(QStringLiteral("detail")));
    for (const QVariantList& row : plan.rows) {
        const auto m = viaIndex.match(row.at(detail).toString());
        if (!m.hasMatch() || m.captured(2).startsWith(QStringLiteral("sqlite_autoindex_"))) continue;
        const std::optional<QString> table =
            accessedTable(m.captured(1), m.captured(2), aliases,
                          [&](const QString& sql, const QVariantList& params) { return db.getAll(sql, params); });
        if (!table || q.smallTables.contains(*table) || names.contains(m.captured(2))) continue;
        names << m.captured(2);
    }
    return names;
}

class QueryPlans : public ::testing::Test {
protected:
    testing_support::TempAppDatabase database;
    std::shared_ptr<SyncDatabase>& db = database.db;
};

struct RolledBack {};

TEST_F(QueryPlans, EveryRepositoryQueryUsesItsIndexesAndScansNoLargeTable) {
    for (const PlannedQuery& q : plannedQueries()) {
        SCOPED_TRACE(q.name.toStdString());
        const QStringList faults =
            planFaults(q, [&](const QString& sql, const QVariantList& params) { return db->getAll(sql, params); });
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

TEST_F(QueryPlans, DroppingAnyOfThoseIndexesFailsTheCheck) {
    for (const PlannedQuery& q : plannedQueries()) {
        const QStringList indexes = indexesUsed(*db, q);
        const bool byKeyOnly = std::all_of(q.accesses.begin(), q.accesses.end(),
                                           [](const Access& a) { return a.column == QStringLiteral("id") || a.primaryKey; });
        EXPECT_EQ(indexes.isEmpty(), byKeyOnly) << q.name.toStdString();
        for (const QString& index : indexes) {
            SCOPED_TRACE((q.name + " without " + index).toStdString());
            QStringList faults;
            try {
                db->writeTransaction([&](database::engine::WriteContext& ctx) {
                    ctx.execute(QStringLiteral("DROP INDEX ") + database::engine::quoteIdentifier(index));
                    // A query that names the index it reads (INDEXED BY) fails without it.
                    try {
                        faults = planFaults(
                            q, [&](const QString& sql, const QVariantList& params) { return ctx.query(sql, params); });
                    } catch (const database::engine::SqlError& e) {
                        faults << QStringLiteral("fails: ") + e.message();
                    }
                    throw RolledBack{};
                });
            } catch (const RolledBack&) {}
            EXPECT_FALSE(faults.isEmpty());
        }
    }
    // Nothing of it stayed: the plans are whole again.
    for (const PlannedQuery& q : plannedQueries())
        EXPECT_TRUE(
            planFaults(q, [&](const QString& sql, const QVariantList& params) { return db->getAll(sql, params); })
                .isEmpty())
            << q.name.toStdString();
}

}  // namespace
