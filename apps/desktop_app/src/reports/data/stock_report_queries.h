#pragma once
// The stock reports' queries: the stock summary (the server's summary plus the stock rows still
// waiting for upload, as the stock lists count it), the brand-wise stock and re-order reports (every
// stock row ever recorded, the sales of the last 30 days) and the item detail ledger of one product
// (an opening row, then each movement with its running closing quantity).
#include "reports/data/report_repository.h"

#include "products/data/product_models.h"
#include "stock/data/stock_list.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace reports {

// ---- stock summary ----

struct StockSummaryRow {
    QString productId;
    QString productName;
    QString unitName;
    double quantity = 0;
    double stockValue = 0;
    double unitPrice = 0;
    double minStockLevel = 0;
    bool operator==(const StockSummaryRow&) const = default;
};
// At or below its minimum level (a NaN never is).
bool isLowStockRow(const StockSummaryRow& row);
// Keys "id", "productName", "unitName", "quantity", "stockValue", "unitPrice", "minStockLevel".
nlohmann::ordered_json stockSummaryRowToJson(const StockSummaryRow& row);

// Every product of the business with stock above 0, lowest quantity first; re-run after commits to
// the products, the summary and the stock rows.
ReportQuery stockSummaryReportQuery(const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription queryStockSummaryReport(
    ReportRepository& reports, const QString& businessId, ReportRepository::RowsCallback<StockSummaryRow> onRows,
    ReportRepository::ErrorCallback onError = {});

// ---- brand-wise stock and re-order ----

// A product's stock position, as the stock list holds it. The report queries fill the product id
// and name, the category and unit names, the minimum level, the current stock and the sales
// quantity; the rest keep defaults.
using StockListItem = stock::StockListItem;
// Absent or NULL columns take the defaults above.
StockListItem stockListItemFromRow(const ResultRow& row);
// Red when the current stock is not above the minimum level.
bool isAtOrBelowMinimum(const StockListItem& item);

// The shortest text that reads back as the same number, a whole one with ".0" (10 gives "10.0",
// 2.5 "2.5", -3 "-3.0").
QString realNumberText(double value);

// The start of the sales window: UTC midnight of the UTC date 30 days before `now`, in ms.
qint64 lastThirtyDaysStart(const QDateTime& now);
// The brand's products with at least one stock row, lowest current stock first; with
// `lowStockOnly` only those below their minimum level or at exactly 0. Binds the brand id, the
// window start and the business id.
ReportQuery brandWiseStockReportSql(const QString& brandId, bool lowStockOnly, qint64 salesWindowStart,
                                    const QString& businessId);
// The brand-wise stock report, or with `lowStockOnly` the re-order report; answers once per
// subscription (no tables declared).
[[nodiscard]] database::engine::WatchSubscription watchBrandStockReportRows(
    ReportRepository& reports, const QString& brandId, bool lowStockOnly, qint64 salesWindowStart,
    const QString& businessId, ReportRepository::RowsCallback<StockListItem> onRows,
    ReportRepository::ErrorCallback onError = {});
// The two reports' reads: every product of the brand, and those to re-order.
template <bool LowStockOnly>
database::engine::WatchSubscription watchBrandStockTwinRows(ReportRepository& reports, const QString& brandId,
                                                            qint64 salesWindowStart, const QString& businessId,
                                                            ReportRepository::RowsCallback<StockListItem> onRows,
                                                            ReportRepository::ErrorCallback onError) {
    return watchBrandStockReportRows(reports, brandId, LowStockOnly, salesWindowStart, businessId, std::move(onRows),
                                     std::move(onError));
}
inline constexpr auto watchBrandWiseStockReportRows = &watchBrandStockTwinRows<false>;
inline constexpr auto watchReorderReportRows = &watchBrandStockTwinRows<true>;

// ---- item detail ----

struct ItemDetailsReportRow {
    qint64 transactionDate = 0;  // 0 on the opening row
    double totalOpQty = 0;
    double totalSalesQty = 0;
    double totalPurchaseQty = 0;
    double runningBalance = 0;
    double totalSrQty = 0;
    double totalPrQty = 0;
    double totalDamageQty = 0;
    // The movement's voucher and its kind (its transaction type's content key); empty on the
    // opening row.
    QString voucherId;
    QString voucherKind;
    bool operator==(const ItemDetailsReportRow&) const = default;
};
enum class ItemMovementType { sales, purchase, salesReturns, purchaseReturns, damage, openingEntry };
// The first quantity above 0 names the row: sales, purchase, sale return, purchase return, damage;
// else it is the opening row.
ItemMovementType itemMovementType(const ItemDetailsReportRow& row);
// That quantity (the opening quantity on the opening row).
double itemMovementQuantity(const ItemDetailsReportRow& row);

// The opening row (the net stock before the period, when there is any) and one row per movement in
// the period; a movement's closing quantity counts every row up to the same date (equal dates share
// one). Binds the product id and the period's bounds.
ReportQuery itemDetailsReportSql(const QString& productId, qint64 start, qint64 end);
[[nodiscard]] database::engine::WatchSubscription watchItemDetailsReportRows(
    ReportRepository& reports, qint64 start, qint64 end, const QString& productId,
    ReportRepository::RowsCallback<ItemDetailsReportRow> onRows, ReportRepository::ErrorCallback onError = {});

// The item detail picker: the business's products whose name or barcode holds `text` (all for an
// empty text), newest first, at most `limit`; read once.
ReportQuery itemDetailsProductSearchQuery(const QString& businessId, const QString& text, int limit);
inline constexpr int kItemDetailsPickerPage = 50;
[[nodiscard]] database::engine::WatchSubscription searchItemDetailsProducts(
    ReportRepository& reports, const QString& businessId, const QString& text, int limit,
    ReportRepository::RowsCallback<products::ProductPickItem> onRows, ReportRepository::ErrorCallback onError = {});

}  // namespace reports
