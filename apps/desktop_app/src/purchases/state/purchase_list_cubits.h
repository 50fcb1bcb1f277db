#pragma once
// The purchase list (search, paid/due filter, sum, deletion), the details page's state object and
// the total purchase list of one kind and period.
#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "purchases/data/purchase_repository.h"
#include "uikit/dates.h"
#include "uikit/labels.h"
#include "vouchers/state/voucher_total_list.h"
#include "vouchers/state/voucher_status.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace purchases {

// The badges of a bill: Due or Paid, and Advance when paid beyond the bill.
struct PurchaseListBadges {
    bool due = false;
    bool advance = false;
    bool operator==(const PurchaseListBadges&) const = default;
};
PurchaseListBadges purchaseListBadges(const PurchaseListItem& item);

// The user name of a user of the business, for the print layouts; empty when none.
using CreatorNameLookup = std::function<QFuture<QString>(const QString& userId)>;

// What the list and details state objects read.
struct PurchaseListServices {
    PurchaseRepository& purchases;
    books::TransactionRepository& transactions;
    // Without it the business stays empty.
    accounts::BusinessProfileStore* businesses = nullptr;
    CreatorNameLookup creatorName{};
};

using PurchaseListStatus = vouchers::VoucherStatus;

struct PurchaseListState {
    PurchaseListStatus status = PurchaseListStatus::loading;
    QString message{};
    bool searchActive = false;
    bool filterActive = false;
    uikit::OptionKey filter = uikit::OptionKey::all;
    QString searchText{};
    // The count and the sum of the bills of the rows shown (searched and filtered).
    PurchaseListSummary summary{};
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    // Grows with the first answer of every new search or filter: the screen reads from the start.
    quint64 generation = 0;
    accounts::Business business{};
    bool operator==(const PurchaseListState&) const = default;

    // The sum of the shown bills.
    double shownTotal() const { return summary.total; }
};

// The kit's payment-state choice as the list's filter (anything else: all).
PurchaseListPayment purchaseListPaymentOf(uikit::OptionKey filter);

class PurchaseListCubit : public core::Cubit<PurchaseListState> {
    Q_OBJECT
public:
    using PurchaseCallback = std::function<void(const Purchase&)>;

    PurchaseListCubit(PurchaseListServices services, QString businessId, QObject* parent = nullptr);
    ~PurchaseListCubit() override;

    // The search and the filter are applied in SQL; the count and sum follow on a worker.
    void applyPurchaseListFilter(uikit::OptionKey filter, const QString& searchText);
    // Deletes the row's purchase with its rows; the outcome is the state's message.
    void deletePurchaseFromList(const PurchaseListItem& item);
    // Hands on the purchase when it can still be read.
    void openPurchaseById(const QString& purchaseId, const PurchaseCallback& then);
    // The same, with the creator's user name.
    void loadPurchaseForPrint(const QString& purchaseId, const PurchaseCallback& then);
    void close();

    // The list as the state's search and filter select it, read in pages.
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    // Its rows [offset, offset + limit); throws as the database does.
    std::vector<PurchaseListItem> readRows(int offset, int limit) const;

private:
    void watchList();

    PurchaseListServices services_;
    QString businessId_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    // A search or filter was applied and its list has not answered yet.
    bool newList_ = false;
    database::engine::WatchSubscription listWatch_;
    core::Subscription businessWatch_;
};

// The details page only ever loads: the purchase is the page's, the state carries the business.
enum class PurchaseDetailsStatus { loading };

struct PurchaseDetailsState {
    PurchaseDetailsStatus status = PurchaseDetailsStatus::loading;
    QString message{};
    accounts::Business business{};
    bool operator==(const PurchaseDetailsState&) const = default;
};

class PurchaseDetailsCubit : public core::Cubit<PurchaseDetailsState> {
    Q_OBJECT
public:
    PurchaseDetailsCubit(PurchaseListServices services, QString businessId, QObject* parent = nullptr);
    ~PurchaseDetailsCubit() override;
    void loadPurchaseForPrint(const QString& purchaseId, const std::function<void(const Purchase&)>& then);

private:
    PurchaseListServices services_;
    QString businessId_;
    core::Subscription businessWatch_;
};

// Reads a purchase again and adds its creator's name; nothing when it can no longer be read.
void loadPurchaseWithCreator(const PurchaseListServices& services, const QString& businessId, const QString& purchaseId,
                             QObject* context, const std::function<void(const Purchase&)>& then);

enum class TotalPurchaseListStatus { loading, success };

struct TotalPurchaseListState {
    TotalPurchaseListStatus status = TotalPurchaseListStatus::loading;
    std::vector<Purchase> purchases{};
    uikit::DateRange period{};
    bool dateFilterOn = false;
    bool operator==(const TotalPurchaseListState&) const = default;
};

// The card's amount: due sums the dues, cash the paid amounts, all the bills.
double totalPurchaseAmount(PurchaseType type, const std::vector<Purchase>& purchases);
// The filter of a period: both ends in milliseconds, when the date filter is on.
PurchaseFilter totalPurchaseFilter(PurchaseType type, const TotalPurchaseListState& state,
                                   const std::optional<QString>& supplierId, const std::optional<QString>& mode);

using TotalPurchaseListBase =
    vouchers::TotalVoucherTypeListCubit<TotalPurchaseListState, Purchase, database::engine::WatchSubscription,
                                        PurchaseType>;

class TotalPurchaseListCubit : public TotalPurchaseListBase {
    Q_OBJECT
public:
    TotalPurchaseListCubit(PurchaseRepository& purchases, QString businessId, PurchaseType type,
                           uikit::DateRange period, bool dateFilterOn, std::optional<QString> supplierId,
                           std::optional<QString> mode, QObject* parent = nullptr);
    ~TotalPurchaseListCubit() override;

    void loadTotalPurchases(const uikit::DateRange& period) { loadPeriod(period); }
    void setDateFilter(bool on) { switchDateFilter(on); }
};

}  // namespace purchases
