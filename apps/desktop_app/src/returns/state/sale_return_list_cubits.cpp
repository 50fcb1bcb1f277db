#include "returns/state/sale_return_list_cubits.h"

#include "returns/data/sale_return_texts.h"
#include "returns/state/sale_return_list_texts.h"
#include "uikit/number_format.h"

#include <QTime>

namespace returns {

double saleReturnRemainder(const SaleReturn& r) { return r.totalAmount - r.totalPaid.value_or(0); }

bool matchesSaleReturnListFilter(const SaleReturn& r, uikit::OptionKey filter, const QString& lowerSearch) {
    if (!lowerSearch.isEmpty()) {
        const QString name = r.customer ? r.customer->partyName.toLower() : QString();
        const QString phone = r.customer ? r.customer->mobileNumber.toLower() : QString();
        if (!name.contains(lowerSearch) && !phone.contains(lowerSearch) && !r.returnNo.toLower().contains(lowerSearch))
            return false;
    }
    if (filter == uikit::OptionKey::due) return saleReturnRemainder(r) > 0;
    if (filter == uikit::OptionKey::paid) return saleReturnRemainder(r) <= 0;
    return true;
}

QString saleReturnItemsText(const SaleReturn& r) {
    QStringList parts;
    for (const ReturnLine& line : r.lines.value_or(std::vector<ReturnLine>{})) {
        const SaleReturnLineBase& b = baseOf(line);
        if (!b.product) continue;
        parts << QStringLiteral("(") + uikit::formatNumberForDisplay(b.quantity) + QStringLiteral(" ") +
                     (b.unit ? b.unit->shortName : QString()) + QStringLiteral(") ") + b.product->name;
    }
    const QString text = parts.join(QStringLiteral(", "));
    return text.size() > 30 ? text.left(30) + QStringLiteral("...") : text;
}

double SaleReturnListState::shownTotal() const {
    double sum = 0;
    for (const SaleReturn& r : shownReturns()) sum += r.totalAmount;
    return sum;
}

// ---- The list ----

SaleReturnListCubit::SaleReturnListCubit(SaleReturnRepository& returns, cash::TransactionRepository& transactions,
                                         QString businessId, QObject* parent)
    : core::Cubit<SaleReturnListState>(SaleReturnListState{}, parent),
      returns_(returns),
      transactions_(transactions),
      businessId_(std::move(businessId)) {
    listWatch_ = returns_.watchSaleReturns(businessId_, SaleReturnFilter{},
                                           [this](const std::vector<SaleReturn>& list) { onList(list); });
}

SaleReturnListCubit::~SaleReturnListCubit() { listWatch_ = {}; }

void SaleReturnListCubit::onList(const std::vector<SaleReturn>& list) {
    SaleReturnListState s = state();
    s.status = SaleReturnListStatus::success;
    s.saleReturns = list;
    emitState(std::move(s));
    // A new list keeps the shown subset current.
    if (state().isSearching || state().isFiltered) filterSaleReturns(state().statusFilter, state().searchText);
}

void SaleReturnListCubit::filterSaleReturns(uikit::OptionKey filter, const QString& text) {
    SaleReturnListState s = state();
    s.isSearching = !text.isEmpty();
    s.isFiltered = filter != uikit::OptionKey::all;
    s.statusFilter = filter;
    s.searchText = text;
    s.filteredSaleReturns.clear();
    if (s.isSearching || s.isFiltered) {
        const QString lower = text.toLower();
        for (const SaleReturn& r : s.saleReturns)
            if (matchesSaleReturnListFilter(r, filter, lower)) s.filteredSaleReturns.push_back(r);
    }
    emitState(std::move(s));
}

void SaleReturnListCubit::removeSaleReturn(const SaleReturn& chosen) {
    const SaleReturn saleReturn = chosen;
    {
        SaleReturnListState s = state();
        s.status = SaleReturnListStatus::loading;
        s.message.clear();
        emitState(std::move(s));
    }
    auto finish = [this](SaleReturnListStatus status, const QString& message) {
        SaleReturnListState s = state();
        s.status = status;
        s.message = message;
        emitState(std::move(s));
    };
    // Without its money rows the return cannot go whole: nothing is deleted.
    const auto money = transactions_.readTransactionsByReference(saleReturn.id);
    if (!money.ok()) return finish(SaleReturnListStatus::failure, money.failureText());
    QStringList transactionIds;
    for (const cash::VoucherTransaction& t : money.value()) transactionIds << t.id;
    const QStringList detailIds = cash::TransactionRepository::transactionDetailIds(money.value());
    const auto deleted = returns_.deleteSaleReturn(saleReturn, detailIds, transactionIds);
    if (!deleted.ok()) return finish(SaleReturnListStatus::failure, deleted.failureText());
    finish(SaleReturnListStatus::success,
           (saleReturn.customer ? saleReturn.customer->partyName : QString()) + uikit::tr2(texts::deletedSuffix));
}

// ---- The totals ----

double totalSaleReturnAmount(SaleReturnType type, const std::vector<SaleReturn>& saleReturns) {
    double sum = 0;
    for (const SaleReturn& r : saleReturns) {
        if (type == SaleReturnType::cash)
            sum += r.totalPaid.value_or(0);
        else if (type == SaleReturnType::due)
            sum += saleReturnRemainder(r);
        else
            sum += r.totalAmount;
    }
    return sum;
}

SaleReturnFilter totalSaleReturnFilter(SaleReturnType type, const TotalSaleReturnListState& state,
                                       const std::optional<QString>& customerId,
                                       const std::optional<QString>& payModeKey) {
    SaleReturnFilter f;
    f.type = type;
    f.customerId = customerId;
    f.payModeKey = payModeKey;
    if (state.isDateFiltered) {
        f.startDate = state.dateRange.from.toMSecsSinceEpoch();
        f.endDate = state.dateRange.to.toMSecsSinceEpoch();
    }
    return f;
}

TotalSaleReturnListCubit::TotalSaleReturnListCubit(SaleReturnRepository& returns, QString businessId,
                                                   SaleReturnType type, uikit::DateRange range, bool isDateFiltered,
                                                   std::optional<QString> customerId,
                                                   std::optional<QString> payModeKey, QObject* parent)
    : core::Cubit<TotalSaleReturnListState>(TotalSaleReturnListState{.dateRange = range, .isDateFiltered = isDateFiltered},
                                            parent),
      returns_(returns),
      businessId_(std::move(businessId)),
      type_(type),
      customerId_(std::move(customerId)),
      payModeKey_(std::move(payModeKey)) {
    loadTotalSaleReturns(range);
}

TotalSaleReturnListCubit::~TotalSaleReturnListCubit() { watch_ = {}; }

void TotalSaleReturnListCubit::loadTotalSaleReturns(const uikit::DateRange& range) {
    TotalSaleReturnListState s = state();
    s.dateRange = range;
    emitState(std::move(s));
    // The old watch ends before the new one starts.
    watch_ = {};
    watch_ = returns_.watchSaleReturns(businessId_, totalSaleReturnFilter(type_, state(), customerId_, payModeKey_),
                                       [this](const std::vector<SaleReturn>& list) {
                                           TotalSaleReturnListState next = state();
                                           next.saleReturns = list;
                                           emitState(std::move(next));
                                       });
}

void TotalSaleReturnListCubit::setDateWiseFilter(bool on) {
    TotalSaleReturnListState s = state();
    s.isDateFiltered = on;
    emitState(std::move(s));
    loadTotalSaleReturns(state().dateRange);
}

void TotalSaleReturnListCubit::loadCustomRange(const uikit::DateRange& picked) {
    uikit::DateRange range = picked;
    range.to = uikit::endOfDay(range.to);
    loadTotalSaleReturns(range);
}

void TotalSaleReturnListCubit::setPermission(const core::MenuPermission& permission) {
    TotalSaleReturnListState s = state();
    s.permission = permission;
    emitState(std::move(s));
}

}  // namespace returns
