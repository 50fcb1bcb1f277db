#pragma once
// The party reports' queries: every party's balance at a moment, sales and purchases per party,
// one party's statement (with its opening balance and, in the details, its goods lines), the
// items of one party and the parties of one item. All of them read the ledger ("transaction" and
// "transaction_detail") of the business's parties; every value is bound. A transaction names a
// party as its customer or its supplier; a party named as both counts it once.
#include "reports/data/report_repository.h"
#include "reports/data/report_rows.h"

#include "books/data/transaction_type.h"
#include "products/data/product_models.h"

#include <optional>

namespace reports {

// ---- All Party Report ----

// One party's balance: receivable minus payable ("op_balance"), above 0 owed by the party.
struct AllPartyReportRow {
    QString name;
    double totalReceivable = 0;
    double totalPayable = 0;
    double payable = 0;
    double receivable = 0;
    double advancePay = 0;
    double advanceReceive = 0;
    double opPayable = 0;
    double opReceivable = 0;
    double paymentReceived = 0;
    double partyPayment = 0;
    double opBalance = 0;
    bool operator==(const AllPartyReportRow&) const = default;
};
AllPartyReportRow readAllPartyReportRow(const ResultRow& row);

// Every party of the business with a party type: its openings whatever their date and its sales,
// purchases, returns and payments up to `at` (inclusive), by name. The whole days before `at`'s
// day are read from the figures kept per party and day (party_report_figures.h).
ReportQuery allPartyReportQuery(qint64 at, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchAllPartyReportRows(
    ReportRepository& reports, qint64 at, const QString& businessId,
    ReportRepository::RowsCallback<AllPartyReportRow> onRows, ReportRepository::ErrorCallback onError = {});

// ---- Sale Purchase By Party ----

struct SalePurchaseByPartyRow {
    QString name;
    double totalSalesQty = 0;
    double totalSalesPrice = 0;
    double totalPurchaseQty = 0;
    double totalPurchasePrice = 0;
    bool operator==(const SalePurchaseByPartyRow&) const = default;
};

// Per party with a voucher line in [start, end]: purchased and sold quantities and values. A sale
// line of a batch is valued at that batch's purchase price (one price per product and batch: its
// latest purchase line), else at its own price; every line counts once. The whole days of the
// period are read from the figures kept per party and day, its ends from the lines.
ReportQuery salePurchaseByPartySql(qint64 start, qint64 end, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchSalePurchaseByPartyRows(
    ReportRepository& reports, qint64 start, qint64 end, const QString& businessId,
    ReportRepository::RowsCallback<SalePurchaseByPartyRow> onRows, ReportRepository::ErrorCallback onError = {});

// ---- Party Statement ----

using books::TransactionType;

// The six party kinds by their English display names, exactly; any other name is refused with
// "Unsupported Data " and the name (std::invalid_argument).
TransactionType transactionTypeFromName(const QString& name);
QString transactionTypeLabel(TransactionType type);

struct PartyStatementRow {
    QString invoiceNo;
    qint64 transactionDate = 0;
    TransactionType transactionType = TransactionType::sale;
    double advancePay = 0;
    double advanceReceive = 0;
    double amount = 0;
    double dueAmount = 0;
    double balance = 0;
    double totalPaid = 0;
    double discount = 0;
    // The line's voucher (a sale's, a payment's, ...: its money row's "reference_no"); empty where
    // the query names none.
    QString voucherId;
    bool operator==(const PartyStatementRow&) const = default;
};
// Fails (std::invalid_argument) on a missing required column or an unknown type name.
PartyStatementRow readPartyStatementRow(const ResultRow& row);

// One line per type, date and voucher number of the party's six kinds in [from, to], by date.
ReportQuery partyStatementSql(qint64 toMs, const QString& partyId, qint64 fromMs);
// The party's balance row before `fromMs` (openings whatever their date); none without a party type.
ReportQuery partyOpeningBalanceSql(const QString& partyId, qint64 fromMs);
[[nodiscard]] database::engine::WatchSubscription watchPartyStatementRows(
    ReportRepository& reports, qint64 toMs, const QString& partyId, qint64 fromMs,
    ReportRepository::RowsCallback<PartyStatementRow> onRows, ReportRepository::ErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription watchPartyOpeningBalance(
    ReportRepository& reports, const QString& partyId, qint64 fromMs,
    std::function<void(const std::optional<AllPartyReportRow>&)> onRow, ReportRepository::ErrorCallback onError = {});

// The rows with their running balance from `opening`; payments show their amount less discount.
QList<PartyStatementRow> applyRunningBalance(QList<PartyStatementRow> rows, double opening);
double statementInvoiceAmount(const PartyStatementRow& row);
// The last row's balance, or the opening balance without rows.
double statementClosingBalance(const QList<PartyStatementRow>& balanced, double opening);

// ---- Party Statement details ----

// Its goods lines are `ReportItemLine`s (report_rows.h).
// One result row per transaction and goods line (a transaction without lines gives one row);
// re-run by every commit to "transaction" or "transaction_detail".
ReportQuery partyStatementDetailsSql(qint64 toMs, const QString& partyId, qint64 fromMs);
// The transactions, equal rows kept once at their first place.
[[nodiscard]] database::engine::WatchSubscription watchPartyStatementDetailRows(
    ReportRepository& reports, qint64 toMs, const QString& partyId, qint64 fromMs,
    ReportRepository::RowsCallback<PartyStatementRow> onRows, ReportRepository::ErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription watchPartyStatementItemLines(
    ReportRepository& reports, qint64 toMs, const QString& partyId, qint64 fromMs,
    ReportRepository::RowsCallback<ReportItemLine> onRows, ReportRepository::ErrorCallback onError = {});
// The named lines, in order, whose voucher number is `invoiceNo`.
QList<ReportItemLine> filterReportRows(const QList<ReportItemLine>& lines, const QString& invoiceNo);

// ---- Party By Item ----

struct PartyWiseItemRow {
    QString productName;
    double totalSalesQty = 0;
    double totalSrQty = 0;
    double totalPurchaseQty = 0;
    double totalPrQty = 0;
    bool operator==(const PartyWiseItemRow&) const = default;
};
// Per product of the party's purchase, sale and return lines in [start, end], by name.
ReportQuery partyWiseItemQuery(qint64 end, const QString& partyId, qint64 start);
[[nodiscard]] database::engine::WatchSubscription watchPartyWiseItemRows(
    ReportRepository& reports, qint64 end, const QString& partyId, qint64 start,
    ReportRepository::RowsCallback<PartyWiseItemRow> onRows, ReportRepository::ErrorCallback onError = {});

// ---- Items Wise Party ----

struct ItemWisePartyRow {
    QString partyName;
    double totalPurchaseQty = 0;
    double totalPrQty = 0;
    double totalPurchasePrice = 0;
    double totalPrPrice = 0;
    double totalSalesQty = 0;
    double totalSrQty = 0;
    double totalSalesPrice = 0;
    double totalSrPrice = 0;
    bool operator==(const ItemWisePartyRow&) const = default;
};
// Per party of the product's purchase, sale and return lines in [start, end], by name; sales and
// sale returns of a batch valued at the batch's one purchase price.
ReportQuery itemWisePartyQuery(qint64 end, const QString& productId, qint64 start);
[[nodiscard]] database::engine::WatchSubscription watchItemWisePartyRows(
    ReportRepository& reports, qint64 end, const QString& productId, qint64 start,
    ReportRepository::RowsCallback<ItemWisePartyRow> onRows, ReportRepository::ErrorCallback onError = {});

// A row reduced to one kind of movement: its text ("Sales", "Purchase", "sales Returns",
// "Purchase Returns", "Opening Entry"), its quantity and the first amount above 0.
struct ItemWisePartyKind {
    QString kind;
    double quantity = 0;
    double amount = 0;
    bool operator==(const ItemWisePartyKind&) const = default;
};
ItemWisePartyKind itemWisePartyKind(const ItemWisePartyRow& row);

// The product picker's page: the business's products whose name or barcode contains the text
// (all for an empty text), the most recently created first, at most `limit`.
inline constexpr int kReportProductPage = 50;
ReportQuery reportProductPickQuery(const QString& businessId, const QString& text, int limit = kReportProductPage);
[[nodiscard]] database::engine::WatchSubscription watchReportProductPicks(
    ReportRepository& reports, const QString& businessId, const QString& text,
    ReportRepository::RowsCallback<products::ProductPickItem> onRows, ReportRepository::ErrorCallback onError = {});

}  // namespace reports
