#pragma once
// The sale return list (search, paid/due filter, sum, deletion) and the total sale return list of
// one kind, customer, pay mode and period.
#include "cash/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "returns/data/sale_return_repository.h"
#include "uikit/dates.h"
#include "uikit/labels.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace returns {

// totalAmount − totalPaid (an absent paid amount counts as 0).
double saleReturnRemainder(const SaleReturn& saleReturn);

// Search (`lowerSearch` already lower-cased: the customer's name, else phone, else the return
// number) and filter: due keeps a remainder above 0, paid one of 0 or less.
bool matchesSaleReturnListFilter(const SaleReturn& saleReturn, uikit::OptionKey filter, const QString& lowerSearch);

// "(quantity unit) product" of every line with a product, joined by ", ", cut to 30 characters
// and "..." beyond.
QString saleReturnItemsText(const SaleReturn& saleReturn);

enum class SaleReturnListStatus { loading, success, failure };

struct SaleReturnListState {
    SaleReturnListStatus status = SaleReturnListStatus::loading;
    QString message{};
    std::vector<SaleReturn> saleReturns{};
    bool isSearching = false;
    bool isFiltered = false;
    uikit::OptionKey statusFilter = uikit::OptionKey::all;
    QString searchText{};
    std::vector<SaleReturn> filteredSaleReturns{};
    friend bool operator==(const SaleReturnListState&, const SaleReturnListState&) = default;

    const std::vector<SaleReturn>& shownReturns() const {
        return isSearching || isFiltered ? filteredSaleReturns : saleReturns;
    }
    // Σ totalAmount of the shown returns.
    double shownTotal() const;
};

class SaleReturnListCubit : public core::Cubit<SaleReturnListState> {
    Q_OBJECT
public:
    SaleReturnListCubit(SaleReturnRepository& returns, cash::TransactionRepository& transactions,
                        QString businessId, QObject* parent = nullptr);
    ~SaleReturnListCubit() override;

    void filterSaleReturns(uikit::OptionKey filter, const QString& text);
    // Reads the return's money and stock rows first (a failed read deletes nothing), then
    // deletes it with them; the outcome is the state's message.
    void removeSaleReturn(const SaleReturn& saleReturn);

private:
    void onList(const std::vector<SaleReturn>& list);

    SaleReturnRepository& returns_;
    cash::TransactionRepository& transactions_;
    QString businessId_;
    database::engine::WatchSubscription listWatch_;
};

struct TotalSaleReturnListState {
    std::vector<SaleReturn> saleReturns{};
    uikit::DateRange dateRange{};
    core::MenuPermission permission{};
    bool isDateFiltered = false;
    friend bool operator==(const TotalSaleReturnListState&, const TotalSaleReturnListState&) = default;
};

// The card's amount: cash sums the refunds, due the remainders, all the totals.
double totalSaleReturnAmount(SaleReturnType type, const std::vector<SaleReturn>& saleReturns);
// The watched filter: the range's ends in milliseconds only while the date-wise filter is on.
SaleReturnFilter totalSaleReturnFilter(SaleReturnType type, const TotalSaleReturnListState& state,
                                       const std::optional<QString>& customerId,
                                       const std::optional<QString>& payModeKey);

class TotalSaleReturnListCubit : public core::Cubit<TotalSaleReturnListState> {
    Q_OBJECT
public:
    TotalSaleReturnListCubit(SaleReturnRepository& returns, QString businessId, SaleReturnType type,
                             uikit::DateRange range, bool isDateFiltered, std::optional<QString> customerId,
                             std::optional<QString> payModeKey, QObject* parent = nullptr);
    ~TotalSaleReturnListCubit() override;

    SaleReturnType type() const { return type_; }
    void loadTotalSaleReturns(const uikit::DateRange& range);
    void setDateWiseFilter(bool on);
    // A picked range ends at the last moment of its last day.
    void loadCustomRange(const uikit::DateRange& picked);
    // The permission of the "sales" menu, when its read has come back.
    void setPermission(const core::MenuPermission& permission);

private:
    SaleReturnRepository& returns_;
    QString businessId_;
    SaleReturnType type_;
    std::optional<QString> customerId_;
    std::optional<QString> payModeKey_;
    database::engine::WatchSubscription watch_;
};

}  // namespace returns
