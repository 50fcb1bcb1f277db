#pragma once
// The three profit reports' queries over the report frame's road: the profit and loss statement
// (answers once per load), the invoice-wise and the item-wise profit (re-run after every voucher
// save). Cost is the purchase price each sale line and each return line stores, times its
// quantity; nothing looks up batch, average or last purchase prices.
#include "reports/data/report_repository.h"

#include "uikit/labels.h"

#include <QList>
#include <QString>

#include <optional>

namespace reports {

// One line of the statement: exactly one of the six texts is set; it is the line's label and
// its column decides the section and the sign.
struct ProfitAndLossRow {
    std::optional<QString> income;
    std::optional<QString> additionalCharges;
    std::optional<QString> otherIncome;
    std::optional<QString> notIncome;
    std::optional<QString> costOfSales;
    std::optional<QString> expense;
    double amount = 0;
    bool operator==(const ProfitAndLossRow&) const = default;
};

// One sale invoice of the period.
struct InvoiceWiseProfitLossRow {
    QString invoiceNo;
    qint64 invoiceDate = 0;
    double productCount = 0;
    double soldQty = 0;
    double returnQty = 0;
    double netQty = 0;
    double grossSales = 0;
    double lineDiscount = 0;
    double invoiceDiscount = 0;
    double totalSalesDiscount = 0;
    double salesAfterDiscount = 0;
    double returnAmount = 0;
    double netSales = 0;
    double salesCost = 0;
    double returnCost = 0;
    double netProductCost = 0;
    double grossProfitBeforeExpense = 0;
    double myExpense = 0;
    double netProfit = 0;
    double profitMarginPercentage = 0;
    bool operator==(const InvoiceWiseProfitLossRow&) const = default;
};

// One product sold or returned within the period.
struct ProfitLossByItemReportRow {
    QString productId;
    QString productName;
    QString barcode;
    QString brandName;  // empty without a brand
    double soldQty = 0;
    double returnQty = 0;
    double netQty = 0;
    double grossSales = 0;
    double lineDiscount = 0;
    double invoiceDiscount = 0;
    double totalSalesDiscount = 0;
    double returnAmount = 0;
    double netSales = 0;
    double productCost = 0;
    double grossProfitBeforeExpense = 0;
    double additionalChargeMyExpense = 0;
    double netProfit = 0;
    double profitMarginPercentage = 0;
    QString profitStatus;  // "Profit", "Loss" or "Break Even"
    bool operator==(const ProfitLossByItemReportRow&) const = default;
};

// The statement's text: seven lower and seven upper bounds, both inclusive. One "Cost of Goods
// Sold" line (sales cost − return cost, each counted once) whenever the period has a sale line
// or a sale return line, none otherwise.
QString profitAndLossSql();
ReportQuery profitAndLossQuery(qint64 start, qint64 end);
[[nodiscard]] database::engine::WatchSubscription watchProfitAndLossRows(
    ReportRepository& reports, qint64 start, qint64 end, ReportRepository::RowsCallback<ProfitAndLossRow> onRows,
    ReportRepository::ErrorCallback onError = {});

// Bound as `from_date` and `to_date`; re-run on "transaction" and "transaction_detail".
QString invoiceWiseProfitLossSql();
ReportQuery invoiceWiseProfitLossQuery(qint64 start, qint64 end);
QSet<QString> invoiceWiseProfitLossTables();
// The same rows read in pages (a year holds 100,000 invoices), narrowed to the invoice numbers
// that hold `search` (lowered; empty: every invoice), in the report's order.
database::engine::PagedQuerySpec invoiceWiseProfitLossPages(qint64 start, qint64 end, const QString& search);
// A page's rows (on the worker).
QList<InvoiceWiseProfitLossRow> invoiceWiseProfitLossRowsOf(const database::engine::QueryResult& page);
// The first `limit` rows of the search, again after every commit to the report's tables.
[[nodiscard]] database::engine::WatchSubscription watchInvoiceWiseProfitLossFirstRows(
    ReportRepository& reports, qint64 start, qint64 end, const QString& search, int limit,
    ReportRepository::RowsCallback<InvoiceWiseProfitLossRow> onRows, ReportRepository::ErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription watchInvoiceWiseProfitLossRows(
    ReportRepository& reports, qint64 start, qint64 end,
    ReportRepository::RowsCallback<InvoiceWiseProfitLossRow> onRows, ReportRepository::ErrorCallback onError = {});

QString profitLossByItemSql();
// How a long period's kept figures are read: as its figures' size chooses, or (for the tests of
// both) always from its days, or from the products' lifetime figures (and the days of those sold
// outside the period too). Every road gives the same rows.
enum class ItemProfitRoad { chosen, days, lifetime };
ReportQuery profitLossByItemQuery(qint64 start, qint64 end, ItemProfitRoad road = ItemProfitRoad::chosen);
[[nodiscard]] database::engine::WatchSubscription watchProfitLossByItemRows(
    ReportRepository& reports, qint64 start, qint64 end,
    ReportRepository::RowsCallback<ProfitLossByItemReportRow> onRows, ReportRepository::ErrorCallback onError = {});

// The same rows read in pages (a year holds 100,000 products), narrowed to the products whose
// name, brand or barcode holds `search` in any letter case (empty: every product) and to those at
// a profit or a loss (`choice`: all, profit or loss; break-even counts as a loss), in the
// report's order.
database::engine::PagedQuerySpec profitLossByItemPages(qint64 start, qint64 end, const QString& search,
                                                       uikit::OptionKey choice,
                                                       ItemProfitRoad road = ItemProfitRoad::chosen);
// A page's rows (on the worker).
QList<ProfitLossByItemReportRow> profitLossByItemRowsOf(const database::engine::QueryResult& page);
// The first rows of the search and choice and how many there are in all (one pass).
struct ProfitLossByItemFirstPage {
    QList<ProfitLossByItemReportRow> rows;
    int count = 0;
    bool operator==(const ProfitLossByItemFirstPage&) const = default;
};
ProfitLossByItemFirstPage profitLossByItemFirstPageOf(const database::engine::QueryResult& page);
// The statement of the first `limit` rows of the search and choice, each with the count ("total").
ReportQuery profitLossByItemFirstPageQuery(qint64 start, qint64 end, const QString& search, uikit::OptionKey choice,
                                           int limit, ItemProfitRoad road = ItemProfitRoad::chosen);
// The first `limit` rows of the search and choice with their count, again after every commit to
// the report's tables.
[[nodiscard]] database::engine::WatchSubscription watchProfitLossByItemFirstPage(
    ReportRepository& reports, qint64 start, qint64 end, const QString& search, uikit::OptionKey choice, int limit,
    std::function<void(const ProfitLossByItemFirstPage&)> onPage, ReportRepository::ErrorCallback onError = {});

// The row mappers (run on the client's workers).
ProfitAndLossRow profitAndLossRowOf(const ResultRow& row);
InvoiceWiseProfitLossRow invoiceWiseProfitLossRowOf(const ResultRow& row);
ProfitLossByItemReportRow profitLossByItemRowOf(const ResultRow& row);

}  // namespace reports
