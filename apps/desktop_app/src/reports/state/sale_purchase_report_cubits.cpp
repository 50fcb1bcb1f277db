/*
 * Runs five reports on sales and purchases, all on ReportCubit's cycle of load, query and
 * delivery. The brand-wise and item-wise reports first wait for a list of choices and load its
 * first entry. The transaction and sale details reports start from their own constructors, because
 * each load there is numbered and paired with a second read, of totals or of a count. In these
 * four the query takes its filter from the state of the load, so a filter must be set through
 * load() to reach the query. The discount report needs only its period.
 */
#include "reports/state/sale_purchase_report_cubits.h"

#include <utility>

namespace reports {

// ---- brand-wise ----

BrandWiseReportTotals brandWiseReportTotals(const QList<BrandWiseReportRow>& rows) {
    return quantityAmountTotals(rows, &BrandWiseReportRow::quantity, &BrandWiseReportRow::totalAmount);
}

BrandWiseReportCubit::BrandWiseReportCubit(BrandWiseReportKind kind, const ReportSources& sources,
                                           catalogue::ProductBrandRepository& brands)
    : ReportCubit(
          sources,
          [&reports = sources.reports, kind](const PeriodBounds& bounds, const BrandWiseReportState& state,
                                             auto deliver) {
              // Both functions must keep the same signature, since the conditional yields a single
              // function type.
              const auto watchRows =
                  kind == BrandWiseReportKind::sales ? watchBrandWiseSalesReportRows : watchBrandWisePurchaseReportRows;
              // load() applies its filters before it calls the query, so the brand chosen for this
              // load is already in the state.
              return watchRows(reports, state.selectedBrand.id, bounds.start, bounds.end, std::move(deliver), {});
          },
          false),
      kind_(kind) {
    // Subscribed in the body because the handler keeps references to brandsTaken_ and
    // brandsWatch_, which must exist by then. With brands A and B the report selects A and loads
    // it for the state's period; with no brands the status becomes success and no rows are
    // queried.
    brandsWatch_ = brands.watchProductBrands(
        sources.businessId,
        firstChoicesHandler<catalogue::ProductBrand>(
            brandsTaken_, brandsWatch_, &BrandWiseReportState::brands, BrandWiseReportStatus::success,
            [this](const catalogue::ProductBrand& first) { loadBrandWiseReport(first, state().period); }));
}

// The brand list may not have arrived yet, and its handler refers to members of this object, so
// the watch ends here.
BrandWiseReportCubit::~BrandWiseReportCubit() { brandsWatch_.cancel(); }

void BrandWiseReportCubit::loadBrandWiseReport(const catalogue::ProductBrand& brand, const uikit::DateRange& period) {
    // Brand and period change in one published state, so a listener doesn't see the new brand
    // beside the old period.
    load(period, [brand](BrandWiseReportState& s) { s.selectedBrand = brand; });
}

// ---- discounts ----

DiscountReportCubit::DiscountReportCubit(const ReportSources& sources)
    : ReportCubit(sources, periodWatch(sources, &watchDiscountReportRows)) {}

// ---- item-wise ----

ItemWiseTotals itemWiseTotals(const QList<ItemWiseSaleAndPurchaseRow>& rows) {
    return quantityAmountTotals(rows, &ItemWiseSaleAndPurchaseRow::totalQuantity, &ItemWiseSaleAndPurchaseRow::totalPrice);
}

ItemWiseSaleAndPurchaseCubit::ItemWiseSaleAndPurchaseCubit(bool isSales, const ReportSources& sources,
                                                           products::ProductRepository& products)
    : ReportCubit(
          sources,
          [&reports = sources.reports, isSales](const PeriodBounds& bounds, const ItemWiseSaleAndPurchaseState& state,
                                                auto deliver) {
              return watchItemWiseSaleAndPurchaseRows(reports, bounds.start, bounds.end, isSales,
                                                      state.selectedProduct.id, std::move(deliver));
          },
          false),
      isSales_(isSales),
      products_(products),
      businessId_(sources.businessId) {
    // The answer to this first search supplies the product of the first load; until then no rows
    // are queried.
    searchProducts();
}

ItemWiseSaleAndPurchaseCubit::~ItemWiseSaleAndPurchaseCubit() { productsWatch_.cancel(); }

// Each call replaces the search before it. The answer fills the drop-down list, and just the first
// answer also selects a product and loads its rows; later searches leave the selected product and
// the rows as they are.
void ItemWiseSaleAndPurchaseCubit::searchProducts(const QString& text) {
    if (isClosed()) return;
    productsWatch_.cancel();
    // The callback tests this pointer first, so an answer that comes after the cubit is gone
    // touches nothing.
    QPointer<ItemWiseSaleAndPurchaseCubit> self(this);
    productsWatch_ =
        products_.watchProductPickSearch(businessId_, text,
                                         [self, text](const QList<products::ProductPickItem>& found) {
                                             if (!self || self->isClosed()) return;
                                             ItemWiseSaleAndPurchaseState next = self->state();
                                             next.productSearch = text;
                                             next.products = found;
                                             // Reads and clears the flag in one step, so no second
                                             // answer can choose a product over the user's own
                                             // choice.
                                             const bool chooseFirst = std::exchange(self->firstProducts_, false);
                                             // No product at all: nothing to load, and the table shows that there are
                                             // no rows.
                                             if (chooseFirst && found.isEmpty())
                                                 next.status = ItemWiseSaleAndPurchaseStatus::initial;
                                             // Published before the load below, which starts from
                                             // a copy of state(): the found products and the
                                             // search text must already be in it.
                                             self->emitState(std::move(next));
                                             if (chooseFirst && !found.isEmpty())
                                                 self->loadItemWiseSaleAndPurchase(self->state().period, found.front());
                                         },
                                         // Searched by name, as the drop-down lists them.
                                         {.byBarcode = false, .followChanges = false});
}

void ItemWiseSaleAndPurchaseCubit::loadItemWiseSaleAndPurchase(const uikit::DateRange& period,
                                                               const products::ProductPickItem& product) {
    load(period, [product](ItemWiseSaleAndPurchaseState& s) { s.selectedProduct = product; });
}

// ---- transactions ----

TransactionReportKind transactionReportKind(uikit::OptionKey filter) {
    // Sales and purchases map alike because the side of the report is passed to the queries
    // separately, as isSales; the kind tells only main documents from returns.
    switch (filter) {
    case uikit::OptionKey::sales:
    case uikit::OptionKey::purchase:
        return TransactionReportKind::mainOnly;
    case uikit::OptionKey::salesReturn:
    case uikit::OptionKey::purchaseReturn:
        return TransactionReportKind::returnsOnly;
    // `all` ends here, as does any option that isn't a transaction type.
    default:
        return TransactionReportKind::both;
    }
}

// Adds up the rows it is given and no others, so for a first page it gives the figures of that
// page.
SaleAndPurchaseTotals saleAndPurchaseTotals(const QList<SaleAndPurchaseRow>& rows) {
    SaleAndPurchaseTotals totals;
    totals.count = int(rows.size());
    for (const SaleAndPurchaseRow& row : rows) {
        // Types are compared as exact, case-sensitive text. A sale of 500 with balance 200 and a
        // sale return of 100 with balance 0 add 500 to mainTotal, 100 to returnTotal and 200 to
        // dueTotal, with a count of 2.
        if (row.transactionType == QLatin1String("Purchase") || row.transactionType == QLatin1String("Sale"))
            totals.mainTotal += row.totalAmount;
        if (row.transactionType == QLatin1String("Sale Return") ||
            row.transactionType == QLatin1String("Purchase Return"))
            totals.returnTotal += row.totalAmount;
        // Added for every row, whatever its type, so a row of another type still counts here and
        // in `count`.
        totals.dueTotal += row.balance;
    }
    return totals;
}

namespace {

// The choices depend on the side of the report, so they are put into the initial state handed to
// the base instead of coming from the state's defaults.
SaleAndPurchaseState initialSaleAndPurchaseState(bool isSales) {
    SaleAndPurchaseState state;
    state.typeChoices = isSales ? std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::sales,
                                                                uikit::OptionKey::salesReturn}
                                : std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::purchase,
                                                                uikit::OptionKey::purchaseReturn};
    return state;
}

}  // namespace

SaleAndPurchaseCubit::SaleAndPurchaseCubit(bool isSales, const ReportSources& sources)
    : ReportCubit<SaleAndPurchaseState>(
          initialSaleAndPurchaseState(isSales), sources,
          [&reports = sources.reports, isSales](const PeriodBounds& bounds, const SaleAndPurchaseState& state,
                                                std::function<void(const QList<SaleAndPurchaseRow>&)> deliver) {
              // Wrapped by hand because the base constructor that takes an initial state expects a
              // query returning core::Subscription; the one that takes a watch does this itself.
              return asSubscription(watchTransactionReportFirstRows(reports, isSales, bounds.start, bounds.end,
                                                                    transactionReportKind(state.transactionTypeFilter),
                                                                    kPageSize, std::move(deliver)));
          },
          false),
      isSales_(isSales),
      reports_(sources.reports) {
    // The base's own first load would neither number the load nor read the totals. reload() also
    // uses isSales_ and reports_, which are set only after the base is built.
    reload(state().period, state().transactionTypeFilter);
}

void SaleAndPurchaseCubit::loadSaleAndPurchase(const uikit::DateRange& period) {
    reload(period, state().transactionTypeFilter);
}

// A new type is a full reload: the first rows and the totals are both read again.
void SaleAndPurchaseCubit::chooseType(uikit::OptionKey type) { reload(state().period, type); }

database::engine::PagedQuery SaleAndPurchaseCubit::pages() const {
    // Period and type are those of the state at the time of the call, so a caller asks again after
    // a reload.
    const PeriodBounds bounds = periodBounds(state().period);
    return reports_.pagedRows(transactionReportPages(isSales_, transactionReportKind(state().transactionTypeFilter),
                                                     bounds.start, bounds.end));
}

void SaleAndPurchaseCubit::reload(const uikit::DateRange& period, uikit::OptionKey type) {
    loadWithTotals(
        period, [type](SaleAndPurchaseState& next) { next.transactionTypeFilter = type; },
        [this, type](const PeriodBounds& bounds, quint64 loads) {
            // Uses the same bounds and kind as the rows' query, so the totals cover the same
            // transactions as the list. The number lets totalsOfLoad() drop an answer that a newer
            // load has overtaken.
            return readTransactionReportTotals(reports_, isSales_, bounds.start, bounds.end,
                                               transactionReportKind(type), totalsOfLoad<SaleAndPurchaseTotals>(loads));
        });
}

// The base has just set the loaded status; this takes it back while the totals are pending. If the
// rows of load 3 come while totalsOfLoad is 2, the state stays loading until the totals of load 3
// arrive.
void SaleAndPurchaseCubit::onRows(SaleAndPurchaseState& state) { rowsOfLoad(state); }

// ---- sale details ----

SaleDetailsReportCubit::SaleDetailsReportCubit(const ReportSources& sources)
    : ReportCubit(
          sources,
          [&reports = sources.reports](const PeriodBounds& bounds, const SaleDetailsReportState& state, auto deliver) {
              // Lower-cased here and in cards(), so the first page and the count search for the
              // same text.
              return watchSaleDetailsReportCards(reports, bounds.start, bounds.end, state.searchText.toLower(),
                                                 kPageSize, std::move(deliver));
          },
          false),
      reports_(sources.reports) {
    // Started here because reload() needs reports_ for the count, and that is set after the base.
    loadSaleDetailsReport(state().period);
}

// The count's callback uses `this`, so its watch ends before the object does.
SaleDetailsReportCubit::~SaleDetailsReportCubit() { countWatch_.cancel(); }

void SaleDetailsReportCubit::loadSaleDetailsReport(const uikit::DateRange& period) {
    reload(period, state().searchText);
}

void SaleDetailsReportCubit::searchSaleDetailsReport(const QString& text) {
    // An unchanged text returns early, which spares a new query and keeps the count from dropping
    // to 0.
    if (isClosed() || text == state().searchText) return;
    reload(state().period, text);
}

database::engine::PagedQuery SaleDetailsReportCubit::cards(bool searched) const {
    const PeriodBounds bounds = periodBounds(state().period);
    // The search text is passed on only when `searched` is true; otherwise the query gets an empty
    // one and just the period applies.
    return reports_.pagedRows(
        saleDetailsReportSql(bounds.start, bounds.end, searched ? state().searchText.toLower() : QString()));
}

void SaleDetailsReportCubit::reload(const uikit::DateRange& period, const QString& search) {
    if (isClosed()) return;
    countWatch_.cancel();
    // Capturing by reference is enough, as load() runs this function before it returns.
    load(period, [&search](SaleDetailsReportState& next) {
        next.searchText = search;
        next.isSearching = !search.isEmpty();
        // The former count belongs to another period or search, so it is cleared until the new one
        // arrives.
        next.count = 0;
        ++next.loads;
    });
    const quint64 loads = state().loads;
    // Follows load() because cards() and the number are read from state(), which holds the new
    // period and search only by then. The count arrives on its own and does not hold back the
    // loaded status of the rows.
    countWatch_ = cards().watchCount([this, loads](int count) {
        // A count asked for by an earlier load carries an older number and is dropped.
        if (isClosed() || loads != state().loads) return;
        SaleDetailsReportState next = state();
        next.count = count;
        next.message.clear();
        emitState(std::move(next));
    });
}

}  // namespace reports
