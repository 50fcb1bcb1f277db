#include "reports/state/sale_purchase_report_cubits.h"

namespace reports {

// ---- brand-wise ----

BrandWiseReportTotals brandWiseReportTotals(const QList<BrandWiseReportRow>& rows) {
    return quantityAmountTotals(rows, &BrandWiseReportRow::quantity, &BrandWiseReportRow::totalAmount);
}

BrandWiseReportCubit::BrandWiseReportCubit(BrandWiseReportKind kind, ReportRepository& reports,
                                           catalogue::ProductBrandRepository& brands,
                                           accounts::BusinessProfileStore& businesses, const QString& businessId)
    : ReportCubit(
          businesses, businessId,
          [&reports, kind](const PeriodBounds& bounds, const BrandWiseReportState& state, auto deliver) {
              return watchBrandWiseReportRows(reports, kind, state.selectedBrand.id, bounds.start, bounds.end,
                                              std::move(deliver));
          },
          false),
      kind_(kind) {
    brandsWatch_ = brands.watchProductBrands(
        businessId, firstChoicesHandler<catalogue::ProductBrand>(
                        brandsTaken_, brandsWatch_, &BrandWiseReportState::brands, BrandWiseReportStatus::success,
                        [this](const catalogue::ProductBrand& first) { loadBrandWiseReport(first, state().period); }));
}

BrandWiseReportCubit::~BrandWiseReportCubit() { brandsWatch_.cancel(); }

void BrandWiseReportCubit::loadBrandWiseReport(const catalogue::ProductBrand& brand, const uikit::DateRange& period) {
    load(period, [brand](BrandWiseReportState& s) { s.selectedBrand = brand; });
}

// ---- discounts ----

DiscountReportCubit::DiscountReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                                         const QString& businessId)
    : ReportCubit(businesses, businessId, periodWatch(reports, &watchDiscountReportRows)) {}

// ---- item-wise ----

ItemWiseTotals itemWiseTotals(const QList<ItemWiseSaleAndPurchaseRow>& rows) {
    return quantityAmountTotals(rows, &ItemWiseSaleAndPurchaseRow::totalQuantity, &ItemWiseSaleAndPurchaseRow::totalPrice);
}

ItemWiseSaleAndPurchaseCubit::ItemWiseSaleAndPurchaseCubit(bool isSales, ReportRepository& reports,
                                                           products::ProductRepository& products,
                                                           accounts::BusinessProfileStore& businesses,
                                                           const QString& businessId)
    : ReportCubit(
          businesses, businessId,
          [&reports, isSales](const PeriodBounds& bounds, const ItemWiseSaleAndPurchaseState& state, auto deliver) {
              return watchItemWiseSaleAndPurchaseRows(reports, bounds.start, bounds.end, isSales,
                                                      state.selectedProduct.id, std::move(deliver));
          },
          false),
      isSales_(isSales) {
    productsWatch_ = products.watchProductsForPicker(
        businessId, products::ProductPickerFilter{},
        firstChoicesHandler<products::ProductPickItem>(
            productsTaken_, productsWatch_, &ItemWiseSaleAndPurchaseState::products,
            ItemWiseSaleAndPurchaseStatus::initial,
            [this](const products::ProductPickItem& first) { loadItemWiseSaleAndPurchase(state().period, first); }));
}

ItemWiseSaleAndPurchaseCubit::~ItemWiseSaleAndPurchaseCubit() { productsWatch_.cancel(); }

void ItemWiseSaleAndPurchaseCubit::loadItemWiseSaleAndPurchase(const uikit::DateRange& period,
                                                               const products::ProductPickItem& product) {
    load(period, [product](ItemWiseSaleAndPurchaseState& s) { s.selectedProduct = product; });
}

// ---- transactions ----

TransactionReportKind transactionReportKind(uikit::OptionKey filter) {
    switch (filter) {
    case uikit::OptionKey::sales:
    case uikit::OptionKey::purchase:
        return TransactionReportKind::mainOnly;
    case uikit::OptionKey::salesReturn:
    case uikit::OptionKey::purchaseReturn:
        return TransactionReportKind::returnsOnly;
    default:
        return TransactionReportKind::both;
    }
}

SaleAndPurchaseTotals saleAndPurchaseTotals(const QList<SaleAndPurchaseRow>& rows) {
    SaleAndPurchaseTotals totals;
    totals.count = int(rows.size());
    for (const SaleAndPurchaseRow& row : rows) {
        if (row.transactionType == QLatin1String("Purchase") || row.transactionType == QLatin1String("Sale"))
            totals.mainTotal += row.totalAmount;
        if (row.transactionType == QLatin1String("Sale Return") ||
            row.transactionType == QLatin1String("Purchase Return"))
            totals.returnTotal += row.totalAmount;
        totals.dueTotal += row.balance;
    }
    return totals;
}

namespace {

SaleAndPurchaseState initialSaleAndPurchaseState(bool isSales) {
    SaleAndPurchaseState state;
    state.typeChoices = isSales ? std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::sales,
                                                                uikit::OptionKey::salesReturn}
                                : std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::purchase,
                                                                uikit::OptionKey::purchaseReturn};
    return state;
}

}  // namespace

SaleAndPurchaseCubit::SaleAndPurchaseCubit(bool isSales, ReportRepository& reports,
                                           accounts::BusinessProfileStore& businesses, const QString& businessId)
    : ReportCubit<SaleAndPurchaseState>(
          initialSaleAndPurchaseState(isSales), businesses, businessId,
          [&reports, isSales](const PeriodBounds& bounds, const SaleAndPurchaseState& state,
                              std::function<void(const QList<SaleAndPurchaseRow>&)> deliver) {
              const TransactionReportKind kind = transactionReportKind(state.transactionTypeFilter);
              return asSubscription(
                  isSales ? watchSalesTransactionReportRows(reports, bounds.start, bounds.end, kind, std::move(deliver))
                          : watchPurchaseTransactionReportRows(reports, bounds.start, bounds.end, kind,
                                                               std::move(deliver)));
          }),
      isSales_(isSales) {}

void SaleAndPurchaseCubit::chooseType(uikit::OptionKey type) {
    load(state().period, [type](SaleAndPurchaseState& s) { s.transactionTypeFilter = type; });
}

// ---- sale details ----

QList<SaleDetailsReportLine> saleDetailsLinesOf(const SaleDetailsReportHeader& header,
                                                const QList<SaleDetailsReportLine>& lines) {
    QList<SaleDetailsReportLine> of;
    for (const SaleDetailsReportLine& line : lines)
        if (line.invoiceNo == header.invoiceNo && !line.productName.isEmpty()) of.append(line);
    return of;
}

QList<SaleDetailsReportHeader> searchSaleDetailsHeaders(const QList<SaleDetailsReportHeader>& headers,
                                                        const QList<SaleDetailsReportLine>& lines,
                                                        const QString& text) {
    const QString query = text.toLower();
    // The invoice numbers whose lines name the query, found once.
    QSet<QString> byLine;
    for (const SaleDetailsReportLine& line : lines)
        if (line.productName.toLower().contains(query)) byLine.insert(line.invoiceNo);
    QList<SaleDetailsReportHeader> kept;
    for (const SaleDetailsReportHeader& h : headers) {
        if (h.invoiceNo.toLower().contains(query) || h.partyName.toLower().contains(query) ||
            h.partyPhone.toLower().contains(query) || byLine.contains(h.invoiceNo))
            kept.append(h);
    }
    return kept;
}

SaleDetailsReportCubit::SaleDetailsReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                                               const QString& businessId)
    : ReportCubit(businesses, businessId, periodWatch(reports, &watchSaleDetailsReportLines), false),
      reports_(reports) {
    loadSaleDetailsReport(state().period);
}

SaleDetailsReportCubit::~SaleDetailsReportCubit() { headersWatch_.cancel(); }

void SaleDetailsReportCubit::loadSaleDetailsReport(const uikit::DateRange& period) {
    if (isClosed()) return;
    headersWatch_.cancel();
    const quint64 generation = ++headersGeneration_;
    // The lines' load publishes the loading state and the period first.
    load(period);
    const PeriodBounds bounds = periodBounds(period);
    headersWatch_ = watchSaleDetailsReportHeaders(
        reports_, bounds.start, bounds.end, [this, generation](const QList<SaleDetailsReportHeader>& headers) {
            if (isClosed() || generation != headersGeneration_) return;
            SaleDetailsReportState next = state();
            next.headers = headers;
            next.message.clear();
            emitState(std::move(next));
        });
}

void SaleDetailsReportCubit::searchSaleDetailsReport(const QString& text) {
    SaleDetailsReportState next = state();
    next.isSearching = !text.isEmpty();
    next.message.clear();
    if (text.isEmpty()) {
        next.searchText.clear();
        next.filteredHeaders.clear();
    } else {
        next.searchText = text;
        next.filteredHeaders = searchSaleDetailsHeaders(state().headers, state().rows, text);
    }
    emitState(std::move(next));
}

}  // namespace reports
