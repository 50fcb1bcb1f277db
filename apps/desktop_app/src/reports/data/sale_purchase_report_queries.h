#pragma once
// The queries of the sales and purchase reports: brand-wise sales and purchases, discounts,
// item-wise sales and purchases, the sales and purchase transactions and the sale details. Each
// is one SQL text with every value bound, run through `ReportRepository::watchRows`.
#include "reports/data/report_repository.h"
#include "reports/data/report_rows.h"

namespace reports {

// ---- brand-wise sales / purchases ----

enum class BrandWiseReportKind { sales, purchase };

// One product of the brand: its net quantity (bought or sold minus returned in the period), its
// average net price and its net amount after line and invoice discounts and the returns.
struct BrandWiseReportRow {
    QString productId;
    QString categoryName;
    QString productName;
    QString unitName;
    double quantity = 0;
    double price = 0;
    double totalAmount = 0;
    bool operator==(const BrandWiseReportRow&) const = default;
};
using BrandWiseSalesReportRow = BrandWiseReportRow;
using BrandWisePurchaseReportRow = BrandWiseReportRow;

QString brandWiseSalesReportSql();
QString brandWisePurchaseReportSql();
ReportQuery brandWiseReportQuery(BrandWiseReportKind kind, const QString& brandId, qint64 from, qint64 to);
[[nodiscard]] database::engine::WatchSubscription watchBrandWiseReportRows(
    ReportRepository& reports, BrandWiseReportKind kind, const QString& brandId, qint64 from, qint64 to,
    ReportRepository::RowsCallback<BrandWiseReportRow> onRows, ReportRepository::ErrorCallback onError = {});
// The two reports' reads: `watchBrandWiseReportRows` of the sales, of the purchases.
template <BrandWiseReportKind Kind>
database::engine::WatchSubscription watchBrandWiseKindRows(ReportRepository& reports, const QString& brandId,
                                                           qint64 from, qint64 to,
                                                           ReportRepository::RowsCallback<BrandWiseReportRow> onRows,
                                                           ReportRepository::ErrorCallback onError) {
    return watchBrandWiseReportRows(reports, Kind, brandId, from, to, std::move(onRows), std::move(onError));
}
inline constexpr auto watchBrandWiseSalesReportRows = &watchBrandWiseKindRows<BrandWiseReportKind::sales>;
inline constexpr auto watchBrandWisePurchaseReportRows = &watchBrandWiseKindRows<BrandWiseReportKind::purchase>;

// ---- discounts ----

// One sale invoice that carries any discount.
struct DiscountReportRow {
    QString invoiceNo;
    qint64 invoiceDate = 0;
    double productCount = 0;
    double totalQuantity = 0;
    double grossSaleAmount = 0;
    double itemDiscount = 0;
    double invoiceDiscount = 0;
    double totalDiscount = 0;
    double netSaleAfterDiscount = 0;
    double overallInvoiceDiscountPercentage = 0;
    double actualTotalDiscountPercentage = 0;
    QString saleId;
    bool operator==(const DiscountReportRow&) const = default;
};

QString discountReportSql();
ReportQuery discountReportQuery(qint64 from, qint64 to);
[[nodiscard]] database::engine::WatchSubscription watchDiscountReportRows(
    ReportRepository& reports, qint64 from, qint64 to, ReportRepository::RowsCallback<DiscountReportRow> onRows,
    ReportRepository::ErrorCallback onError = {});

// ---- sale details ----

// One sale (one card).
struct SaleDetailsReportHeader {
    QString referenceNo;
    QString invoiceNo;
    qint64 transactionDate = 0;
    QString partyName;
    QString partyPhone;
    QString partyAddress;
    QString transactionType;
    QString transactionTypeContentKey;
    double totalVat = 0;
    double discount = 0;
    double totalAdditionalCharge = 0;
    double totalAmount = 0;
    QString payMode;
    bool operator==(const SaleDetailsReportHeader&) const = default;
};

// One item line of a sale; `totalAmount` is the sale's total, `vat` the line's.
using SaleDetailsReportLine = ReportItemLine;

// One card: a sale and the lines of its invoice number in the period (a line with a product name).
struct SaleDetailsReportCard {
    SaleDetailsReportHeader header;
    QList<SaleDetailsReportLine> lines;
    bool operator==(const SaleDetailsReportCard&) const = default;
};

// The sales of a period as cards, read in pages (a year holds a million lines): one card per sale
// money row, by date; `search` (lowered, not trimmed; empty: every card) keeps the cards whose
// invoice number, party name or phone, or a line's product name, holds it. `fewHolding`: up to
// this many sales, parties or products holding the search are matched by id (more by their
// rowids); the cards found are the same whatever it is.
inline constexpr int kSaleDetailsFewHolding = 1000;
database::engine::PagedQuerySpec saleDetailsReportSql(qint64 from, qint64 to, const QString& search,
                                                      int fewHolding = kSaleDetailsFewHolding);
// The tables whose commits change the cards.
QSet<QString> saleDetailsReportTables();
// A page of the cards' rows (on the worker).
QList<SaleDetailsReportCard> saleDetailsCardsOf(const database::engine::QueryResult& page);
// The first `limit` cards, again after every commit to the tables above.
[[nodiscard]] database::engine::WatchSubscription watchSaleDetailsReportCards(
    ReportRepository& reports, qint64 from, qint64 to, const QString& search, int limit,
    ReportRepository::RowsCallback<SaleDetailsReportCard> onCards, ReportRepository::ErrorCallback onError = {});

// ---- sales / purchase transactions ----

// Which vouchers a transaction report lists.
enum class TransactionReportKind { mainOnly, returnsOnly, both };

// One voucher of a transaction report.
struct SaleAndPurchaseRow {
    QString id;
    QString invoiceNo;
    qint64 transactionDate = 0;
    QString customer;
    QString transactionType;
    double totalQty = 0;
    double vat = 0;
    double discount = 0;
    double totalAmount = 0;
    double netAmount = 0;
    double balance = 0;
    bool operator==(const SaleAndPurchaseRow&) const = default;
};

// The totals under the list and in the PDF: the number of rows, the amounts of the main vouchers
// and of the returns (told by the type's display name exactly) and the balances.
struct SaleAndPurchaseTotals {
    int count = 0;
    double mainTotal = 0;
    double returnTotal = 0;
    double dueTotal = 0;
    bool operator==(const SaleAndPurchaseTotals&) const = default;
};

// One kind's rows (`withOrder`: in the list's order), or both kinds' in that order: by date, then
// the money rows' order in the file.
QString saleTransactionReportSql(bool withOrder = true);
QString saleReturnTransactionReportSql(bool withOrder = true);
QString saleTransactionReportUnionSql();
QString purchaseTransactionReportSql(bool withOrder = true);
QString purchaseReturnTransactionReportSql(bool withOrder = true);
QString purchaseTransactionReportUnionSql();
// The report in pages (a year holds 100,000 vouchers): its rows in the list's order, and as its
// count one row of the totals (the number of rows first).
database::engine::PagedQuerySpec transactionReportPages(bool isSales, TransactionReportKind kind, qint64 from,
                                                        qint64 to);
// Every row, and the totals, as one query each.
ReportQuery transactionReportQuery(bool isSales, TransactionReportKind kind, qint64 from, qint64 to);
ReportQuery transactionReportTotalsQuery(bool isSales, TransactionReportKind kind, qint64 from, qint64 to);
QList<SaleAndPurchaseRow> saleAndPurchaseRowsOf(const database::engine::QueryResult& page);
SaleAndPurchaseTotals saleAndPurchaseTotalsOf(const database::engine::QueryResult& totals);
// Every row, read once.
[[nodiscard]] database::engine::WatchSubscription watchSalesTransactionReportRows(
    ReportRepository& reports, qint64 from, qint64 to, TransactionReportKind kind,
    ReportRepository::RowsCallback<SaleAndPurchaseRow> onRows, ReportRepository::ErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription watchPurchaseTransactionReportRows(
    ReportRepository& reports, qint64 from, qint64 to, TransactionReportKind kind,
    ReportRepository::RowsCallback<SaleAndPurchaseRow> onRows, ReportRepository::ErrorCallback onError = {});
// The first `limit` rows, and the totals, each read once.
[[nodiscard]] database::engine::WatchSubscription watchTransactionReportFirstRows(
    ReportRepository& reports, bool isSales, qint64 from, qint64 to, TransactionReportKind kind, int limit,
    ReportRepository::RowsCallback<SaleAndPurchaseRow> onRows, ReportRepository::ErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription readTransactionReportTotals(
    ReportRepository& reports, bool isSales, qint64 from, qint64 to, TransactionReportKind kind,
    std::function<void(const SaleAndPurchaseTotals&)> onTotals, ReportRepository::ErrorCallback onError = {});

// ---- item-wise sales / purchases ----

// One voucher line of the product, net of the returns of the period.
struct ItemWiseSaleAndPurchaseRow {
    QString id;  // the invoice or bill number
    QString name;
    double totalQuantity = 0;
    double totalPrice = 0;
    QString voucherId;  // the sale's or the purchase's id
    bool operator==(const ItemWiseSaleAndPurchaseRow&) const = default;
};
ItemWiseSaleAndPurchaseRow itemWiseSaleAndPurchaseRowFromRow(const ResultRow& row);

QString itemWiseSalesReportSql();
QString itemWisePurchaseReportSql();
ReportQuery itemWiseSaleAndPurchaseQuery(qint64 from, qint64 to, bool isSales, const QString& productId);
[[nodiscard]] database::engine::WatchSubscription watchItemWiseSaleAndPurchaseRows(
    ReportRepository& reports, qint64 from, qint64 to, bool isSales, const QString& productId,
    ReportRepository::RowsCallback<ItemWiseSaleAndPurchaseRow> onRows, ReportRepository::ErrorCallback onError = {});

}  // namespace reports
