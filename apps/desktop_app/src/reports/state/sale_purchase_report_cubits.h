#pragma once
// The state objects of the sales and purchase reports: brand-wise sales and purchases, discounts,
// item-wise sales and purchases, the sales and purchase transactions and the sale details.
#include "reports/data/sale_purchase_report_queries.h"
#include "reports/state/report_cubit.h"

#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "products/data/product_models.h"
#include "products/data/product_repository.h"

#include "uikit/labels.h"

#include <vector>

namespace reports {

// ---- brand-wise sales / purchases ----

enum class BrandWiseReportStatus { loading, success };
using BrandWiseSalesReportStatus = BrandWiseReportStatus;
using BrandWisePurchaseReportStatus = BrandWiseReportStatus;

struct BrandWiseReportState : ReportState<BrandWiseReportStatus::success, BrandWiseReportRow, ReportPeriodKind::today> {
    QList<catalogue::ProductBrand> brands;
    catalogue::ProductBrand selectedBrand;
    bool operator==(const BrandWiseReportState&) const = default;
};
using BrandWiseSalesReportState = BrandWiseReportState;
using BrandWisePurchaseReportState = BrandWiseReportState;

// The quantity and amount sums under a list of rows.
struct QuantityAmountTotals {
    double quantity = 0;
    double amount = 0;
};
template <typename Row>
QuantityAmountTotals quantityAmountTotals(const QList<Row>& rows, double Row::*quantity, double Row::*amount) {
    QuantityAmountTotals totals;
    for (const Row& row : rows) {
        totals.quantity += row.*quantity;
        totals.amount += row.*amount;
    }
    return totals;
}

using BrandWiseReportTotals = QuantityAmountTotals;
BrandWiseReportTotals brandWiseReportTotals(const QList<BrandWiseReportRow>& rows);

// Waits for the first brand list and loads its first brand; later lists are not followed.
class BrandWiseReportCubit : public ReportCubit<BrandWiseReportState> {
    Q_OBJECT
public:
    BrandWiseReportCubit(BrandWiseReportKind kind, ReportRepository& reports,
                         catalogue::ProductBrandRepository& brands, accounts::BusinessProfileStore& businesses,
                         const QString& businessId);
    ~BrandWiseReportCubit() override;
    BrandWiseReportKind kind() const { return kind_; }
    void loadBrandWiseReport(const catalogue::ProductBrand& brand, const uikit::DateRange& period);
    void loadBrandWiseSalesReport(const catalogue::ProductBrand& brand, const uikit::DateRange& period) {
        loadBrandWiseReport(brand, period);
    }
    void loadBrandWisePurchaseReport(const catalogue::ProductBrand& brand, const uikit::DateRange& period) {
        loadBrandWiseReport(brand, period);
    }

private:
    BrandWiseReportKind kind_;
    database::engine::WatchSubscription brandsWatch_;
    bool brandsTaken_ = false;
};
using BrandWiseSalesReportCubit = BrandWiseReportCubit;
using BrandWisePurchaseReportCubit = BrandWiseReportCubit;

// ---- discounts ----

enum class DiscountReportStatus { initial, loading, success };

using DiscountReportState = ReportState<DiscountReportStatus::success, DiscountReportRow, ReportPeriodKind::today>;

// Live: the rows re-run after every commit to the money rows.
class DiscountReportCubit : public ReportCubit<DiscountReportState> {
    Q_OBJECT
public:
    DiscountReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                        const QString& businessId);
    void loadDiscountReport(const uikit::DateRange& period) { load(period); }

protected:
    void onBusiness(DiscountReportState& state) override { state.status = DiscountReportStatus::initial; }
};

// ---- item-wise sales / purchases ----

enum class ItemWiseSaleAndPurchaseStatus { initial, loading };

struct ItemWiseSaleAndPurchaseState
    : ReportState<ItemWiseSaleAndPurchaseStatus::initial, ItemWiseSaleAndPurchaseRow, ReportPeriodKind::today> {
    QList<products::ProductPickItem> products;
    products::ProductPickItem selectedProduct;
    bool operator==(const ItemWiseSaleAndPurchaseState&) const = default;
};

using ItemWiseTotals = QuantityAmountTotals;
ItemWiseTotals itemWiseTotals(const QList<ItemWiseSaleAndPurchaseRow>& rows);

// Waits for the first product list and loads its first product; later lists are not followed.
class ItemWiseSaleAndPurchaseCubit : public ReportCubit<ItemWiseSaleAndPurchaseState> {
    Q_OBJECT
public:
    ItemWiseSaleAndPurchaseCubit(bool isSales, ReportRepository& reports, products::ProductRepository& products,
                                 accounts::BusinessProfileStore& businesses, const QString& businessId);
    ~ItemWiseSaleAndPurchaseCubit() override;
    bool isSales() const { return isSales_; }
    void loadItemWiseSaleAndPurchase(const uikit::DateRange& period, const products::ProductPickItem& product);

private:
    bool isSales_;
    database::engine::WatchSubscription productsWatch_;
    bool productsTaken_ = false;
};

// ---- sales / purchase transactions ----

enum class SaleAndPurchaseStatus { loading, initial };

struct SaleAndPurchaseState : ReportState<SaleAndPurchaseStatus::initial, SaleAndPurchaseRow, ReportPeriodKind::today> {
    std::vector<uikit::OptionKey> typeChoices;
    uikit::OptionKey transactionTypeFilter = uikit::OptionKey::all;
    bool operator==(const SaleAndPurchaseState&) const = default;
};

// The kind of vouchers a type filter asks for.
TransactionReportKind transactionReportKind(uikit::OptionKey filter);

// The totals under the list and in the PDF: the sums compare the type's display name exactly.
struct SaleAndPurchaseTotals {
    int count = 0;
    double mainTotal = 0;
    double returnTotal = 0;
    double dueTotal = 0;
};
SaleAndPurchaseTotals saleAndPurchaseTotals(const QList<SaleAndPurchaseRow>& rows);

class SaleAndPurchaseCubit : public ReportCubit<SaleAndPurchaseState> {
    Q_OBJECT
public:
    SaleAndPurchaseCubit(bool isSales, ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                         const QString& businessId);
    bool isSales() const { return isSales_; }
    void loadSaleAndPurchase(const uikit::DateRange& period) { load(period); }
    void chooseType(uikit::OptionKey type);

private:
    bool isSales_;
};

// ---- sale details ----

enum class SaleDetailsReportStatus { loading, initial };

// `rows` are the item lines of the period; the headers come by a second watch of the same text.
struct SaleDetailsReportState
    : ReportState<SaleDetailsReportStatus::initial, SaleDetailsReportLine, ReportPeriodKind::today> {
    bool isSearching = false;
    QList<SaleDetailsReportHeader> headers;
    QList<SaleDetailsReportHeader> filteredHeaders;
    QString searchText;
    bool operator==(const SaleDetailsReportState&) const = default;
};

// The lines of one sale: those of its invoice number with a product name.
QList<SaleDetailsReportLine> saleDetailsLinesOf(const SaleDetailsReportHeader& header,
                                                const QList<SaleDetailsReportLine>& lines);
// The headers whose invoice number, party name or phone, or a line's product name, holds `text`
// (case ignored, not trimmed).
QList<SaleDetailsReportHeader> searchSaleDetailsHeaders(const QList<SaleDetailsReportHeader>& headers,
                                                        const QList<SaleDetailsReportLine>& lines,
                                                        const QString& text);

class SaleDetailsReportCubit : public ReportCubit<SaleDetailsReportState> {
    Q_OBJECT
public:
    SaleDetailsReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                           const QString& businessId);
    ~SaleDetailsReportCubit() override;
    void loadSaleDetailsReport(const uikit::DateRange& period);
    void searchSaleDetailsReport(const QString& text);

protected:
    void onBusiness(SaleDetailsReportState& state) override { state.status = SaleDetailsReportStatus::initial; }

private:
    ReportRepository& reports_;
    database::engine::WatchSubscription headersWatch_;
    quint64 headersGeneration_ = 0;
};

}  // namespace reports
