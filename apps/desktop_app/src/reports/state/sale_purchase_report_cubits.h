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
    BrandWiseReportCubit(BrandWiseReportKind kind, const ReportSources& sources,
                         catalogue::ProductBrandRepository& brands);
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
    DiscountReportCubit(const ReportSources& sources);
    void loadDiscountReport(const uikit::DateRange& period) { load(period); }

protected:
    void onBusiness(DiscountReportState& state) override { state.status = DiscountReportStatus::initial; }
};

// ---- item-wise sales / purchases ----

enum class ItemWiseSaleAndPurchaseStatus { initial, loading };

// `products` is the picker's page for the text `productSearch`.
struct ItemWiseSaleAndPurchaseState
    : ReportState<ItemWiseSaleAndPurchaseStatus::initial, ItemWiseSaleAndPurchaseRow, ReportPeriodKind::today> {
    QString productSearch;
    QList<products::ProductPickItem> products;
    products::ProductPickItem selectedProduct;
    bool operator==(const ItemWiseSaleAndPurchaseState&) const = default;
};

using ItemWiseTotals = QuantityAmountTotals;
ItemWiseTotals itemWiseTotals(const QList<ItemWiseSaleAndPurchaseRow>& rows);

// Searches the products for the picker (a page per typed text, never every product); the first
// answer, for the empty text, chooses its first product and loads it.
class ItemWiseSaleAndPurchaseCubit : public ReportCubit<ItemWiseSaleAndPurchaseState> {
    Q_OBJECT
public:
    ItemWiseSaleAndPurchaseCubit(bool isSales, const ReportSources& sources, products::ProductRepository& products);
    ~ItemWiseSaleAndPurchaseCubit() override;
    bool isSales() const { return isSales_; }
    // The picker's page for `text`, read once (a product created meanwhile is found by the next
    // search); each search replaces the one before it.
    void searchProducts(const QString& text = {});
    void loadItemWiseSaleAndPurchase(const uikit::DateRange& period, const products::ProductPickItem& product);

private:
    bool isSales_;
    products::ProductRepository& products_;
    QString businessId_;
    database::engine::WatchSubscription productsWatch_;
    bool firstProducts_ = true;
};

// ---- sales / purchase transactions ----

enum class SaleAndPurchaseStatus { loading, initial };

// `rows` are the first page of the period's vouchers (of the type chosen) and `totals` those of
// every one of them; both answer once per load, and the status is loaded when both have. Later
// pages are read as the list needs them (`pages()`), so a year's 100,000 vouchers are never held
// (`ReportLoads`).
struct SaleAndPurchaseState
    : ReportState<SaleAndPurchaseStatus::initial, SaleAndPurchaseRow, ReportPeriodKind::today>, ReportLoads {
    std::vector<uikit::OptionKey> typeChoices;
    uikit::OptionKey transactionTypeFilter = uikit::OptionKey::all;
    SaleAndPurchaseTotals totals;
    bool operator==(const SaleAndPurchaseState&) const = default;
};

// The kind of vouchers a type filter asks for.
TransactionReportKind transactionReportKind(uikit::OptionKey filter);

// The totals of rows held (the PDF's, the tests'): the sums compare the type's display name exactly.
SaleAndPurchaseTotals saleAndPurchaseTotals(const QList<SaleAndPurchaseRow>& rows);

class SaleAndPurchaseCubit : public ReportCubit<SaleAndPurchaseState> {
    Q_OBJECT
public:
    // The rows of the first page, and of each page the list reads after it.
    static constexpr int kPageSize = 100;

    SaleAndPurchaseCubit(bool isSales, const ReportSources& sources);
    bool isSales() const { return isSales_; }
    void loadSaleAndPurchase(const uikit::DateRange& period);
    void chooseType(uikit::OptionKey type);
    // Every row of the state's period and type, in pages.
    database::engine::PagedQuery pages() const;

protected:
    void onRows(SaleAndPurchaseState& state) override;

private:
    void reload(const uikit::DateRange& period, uikit::OptionKey type);

    bool isSales_;
    ReportRepository& reports_;
};

// ---- sale details ----

enum class SaleDetailsReportStatus { loading, initial };

// `rows` are the first page of the period's cards (the search's when one runs), kept live;
// `count` is how many cards there are in all; later pages are read as the list needs them
// (`cards()`), so a year's million lines are never held. `loads` counts the loads and searches:
// the pages read before a new one are of another list; `rowsOfLoad` is the load the rows answer.
struct SaleDetailsReportState
    : ReportState<SaleDetailsReportStatus::initial, SaleDetailsReportCard, ReportPeriodKind::today> {
    bool isSearching = false;
    QString searchText;
    int count = 0;
    quint64 loads = 0;
    quint64 rowsOfLoad = 0;
    bool operator==(const SaleDetailsReportState&) const = default;
};

class SaleDetailsReportCubit : public ReportCubit<SaleDetailsReportState> {
    Q_OBJECT
public:
    // The cards of the first page, and of each page read after it.
    static constexpr int kPageSize = 40;

    SaleDetailsReportCubit(const ReportSources& sources);
    ~SaleDetailsReportCubit() override;
    void loadSaleDetailsReport(const uikit::DateRange& period);
    // Narrows the cards to those whose invoice number, party name or phone, or a line's product
    // name, holds `text` (case ignored, not trimmed); an empty text shows every card again.
    void searchSaleDetailsReport(const QString& text);
    // The cards of the state's period, narrowed by its search (`searched`) or all of them (the PDF).
    database::engine::PagedQuery cards(bool searched = true) const;

protected:
    void onBusiness(SaleDetailsReportState& state) override { state.status = SaleDetailsReportStatus::initial; }
    void onRows(SaleDetailsReportState& state) override { state.rowsOfLoad = state.loads; }

private:
    void reload(const uikit::DateRange& period, const QString& search);

    ReportRepository& reports_;
    database::engine::WatchSubscription countWatch_;
};

}  // namespace reports
