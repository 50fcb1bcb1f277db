#pragma once
// The sale return list (search, paid/due filter, sum, deletion) and the total sale return list of
// one kind, customer, pay mode and period.
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "returns/data/sale_return_repository.h"
#include "uikit/dates.h"
#include "uikit/labels.h"
#include "vouchers/state/voucher_total_list.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace returns {

// totalAmount − totalPaid (an absent paid amount counts as 0).
double saleReturnRemainder(const SaleReturn& saleReturn);

// "(quantity unit) product" of every line with a product, joined by ", ", cut to 30 characters
// and "..." beyond.
QString saleReturnItemsText(const SaleReturn& saleReturn);

enum class SaleReturnListStatus { loading, success, failure };

// A row of the list: its header values and the items text of its lines.
struct SaleReturnListItem {
    SaleReturnListRow row;
    QString items;
};

// The kit's payment-state choice as the list's filter (anything else: all).
SaleReturnListPayment saleReturnListPaymentOf(uikit::OptionKey filter);

struct SaleReturnListState {
    SaleReturnListStatus status = SaleReturnListStatus::loading;
    QString message{};
    bool isSearching = false;
    bool isFiltered = false;
    uikit::OptionKey statusFilter = uikit::OptionKey::all;
    QString searchText{};
    // The count and the sum of the totals of the rows shown (searched and filtered).
    SaleReturnListSummary summary{};
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    // Grows with the first answer of every new search or filter: the screen reads from the start.
    quint64 generation = 0;
    friend bool operator==(const SaleReturnListState&, const SaleReturnListState&) = default;

    // Σ totalAmount of the shown returns.
    double shownTotal() const { return summary.total; }
};

class SaleReturnListCubit : public core::Cubit<SaleReturnListState> {
    Q_OBJECT
public:
    using ReturnCallback = std::function<void(const SaleReturn&)>;

    SaleReturnListCubit(SaleReturnRepository& returns, books::TransactionRepository& transactions, QString businessId,
                        QObject* parent = nullptr);
    ~SaleReturnListCubit() override;

    // The search and the filter are applied in SQL; the count and sum follow on a worker.
    void filterSaleReturns(uikit::OptionKey filter, const QString& text);
    // Reads the return's money and stock rows first (a failed read deletes nothing), then
    // deletes it with them; the outcome is the state's message.
    void removeSaleReturn(const SaleReturn& saleReturn);
    // Reads the row's return whole and hands it on; one that can no longer be read ends in a
    // failure and nothing is handed on.
    void readSaleReturn(const QString& id, const ReturnCallback& onReturn);

    // The list as the state's search and filter select it, read in pages.
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    // Its rows [offset, offset + limit) with their items; throws as the database does.
    std::vector<SaleReturnListItem> readRows(int offset, int limit) const;
    // The list's page made into rows with their items text, on the database's workers: it reads
    // through the repository only (no state).
    std::function<std::vector<SaleReturnListItem>(const database::engine::QueryResult&)> pageRows() const;

private:
    void watchList();
    void onSummary(const SaleReturnListSummary& summary);
    void finish(SaleReturnListStatus status, const QString& message);

    SaleReturnRepository& returns_;
    books::TransactionRepository& transactions_;
    QString businessId_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    // A search or filter was applied and its list has not answered yet.
    bool newList_ = false;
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

using TotalSaleReturnListBase =
    vouchers::TotalVoucherTypeListCubit<TotalSaleReturnListState, SaleReturn, database::engine::WatchSubscription,
                                        SaleReturnType>;

class TotalSaleReturnListCubit : public TotalSaleReturnListBase {
    Q_OBJECT
public:
    TotalSaleReturnListCubit(SaleReturnRepository& returns, QString businessId, SaleReturnType type,
                             uikit::DateRange range, bool isDateFiltered, std::optional<QString> customerId,
                             std::optional<QString> payModeKey, QObject* parent = nullptr);
    ~TotalSaleReturnListCubit() override;

    void loadTotalSaleReturns(const uikit::DateRange& range) { loadPeriod(range); }
    void setDateWiseFilter(bool on) { switchDateFilter(on); }
    // The permission of the "sales" menu, when its read has come back.
    void setPermission(const core::MenuPermission& permission);
};

}  // namespace returns
