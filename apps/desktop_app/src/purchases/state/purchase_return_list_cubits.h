#pragma once
// The purchase return list (search, paid/due filter, sum, deletion), the details page's state
// object and the total purchase return list of one kind and period.
#include "accounts/data/business_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "purchases/data/purchase_return_repository.h"
#include "uikit/dates.h"
#include "uikit/labels.h"
#include "vouchers/state/voucher_total_list.h"

#include <QString>

#include <optional>
#include <vector>

namespace purchases {

// Search (supplier name, phone or return number, any case; `lowerSearch` already lower-cased;
// a return without supplier searches empty texts) and filter: due keeps returns whose total is
// above their refund, paid the others.
bool matchesPurchaseReturnFilter(const PurchaseReturn& purchaseReturn, uikit::OptionKey filter,
                                 const QString& lowerSearch);

// totalAmount − totalPaid (none counts 0) above 0.
bool purchaseReturnIsDue(const PurchaseReturn& purchaseReturn);

// "(quantity short-unit) product" per line with a product, joined with ", ".
QString purchaseReturnItemsText(const std::vector<PurchaseReturnLine>& lines);

// What the list and details state objects read.
struct PurchaseReturnListServices {
    PurchaseReturnRepository& returns;
    // Without it the business stays empty.
    accounts::BusinessProfileStore* businesses = nullptr;
};

enum class PurchaseReturnListStatus { loading, success, failure };

struct PurchaseReturnListState {
    PurchaseReturnListStatus status = PurchaseReturnListStatus::loading;
    QString message{};
    std::vector<PurchaseReturn> returns{};
    bool isSearching = false;
    bool isFiltering = false;
    uikit::OptionKey filter = uikit::OptionKey::all;
    QString searchText{};
    std::vector<PurchaseReturn> filteredReturns{};
    accounts::Business business{};
    bool operator==(const PurchaseReturnListState&) const = default;

    const std::vector<PurchaseReturn>& shownReturns() const {
        return isSearching || isFiltering ? filteredReturns : returns;
    }
    // The sum of totalAmount over the shown returns.
    double shownTotal() const;
};

class PurchaseReturnListCubit : public core::Cubit<PurchaseReturnListState> {
    Q_OBJECT
public:
    PurchaseReturnListCubit(PurchaseReturnListServices services, QString businessId, QObject* parent = nullptr);
    ~PurchaseReturnListCubit() override;

    void onPurchaseReturnsLoaded(const std::vector<PurchaseReturn>& returns);
    void applyPurchaseReturnFilter(uikit::OptionKey filter, const QString& searchText);
    // Deletes the return with its stock and money rows; the outcome is the state's message
    // ("<supplier> Delete Successfully" or the failure).
    void deletePurchaseReturnFromList(const PurchaseReturn& purchaseReturn);
    void close();

private:
    PurchaseReturnListServices services_;
    QString businessId_;
    database::engine::WatchSubscription listWatch_;
    core::Subscription businessWatch_;
};

enum class PurchaseReturnDetailsStatus { loading };

struct PurchaseReturnDetailsState {
    PurchaseReturnDetailsStatus status = PurchaseReturnDetailsStatus::loading;
    QString message{};
    std::optional<accounts::Business> business{};
    bool operator==(const PurchaseReturnDetailsState&) const = default;
};

class PurchaseReturnDetailsCubit : public core::Cubit<PurchaseReturnDetailsState> {
    Q_OBJECT
public:
    explicit PurchaseReturnDetailsCubit(accounts::BusinessProfileStore* businesses, QString businessId,
                                        QObject* parent = nullptr);
    ~PurchaseReturnDetailsCubit() override;

private:
    core::Subscription businessWatch_;
};

enum class TotalPurchaseReturnListStatus { initial };

struct TotalPurchaseReturnListState {
    TotalPurchaseReturnListStatus status = TotalPurchaseReturnListStatus::initial;
    QString message{};
    std::vector<PurchaseReturn> returns{};
    uikit::DateRange period{};
    core::MenuPermission permission{};
    bool filterByPeriod = false;
    bool operator==(const TotalPurchaseReturnListState&) const = default;
};

// The card's amount: cash sums the refunds, due the totals less the refunds, all the totals.
double totalPurchaseReturnAmount(PurchaseReturnType type, const std::vector<PurchaseReturn>& returns);
// The query of a period: both ends in milliseconds when the period filter is on.
PurchaseReturnFilter totalPurchaseReturnFilter(PurchaseReturnType type, const TotalPurchaseReturnListState& state,
                                               const std::optional<QString>& supplierId,
                                               const std::optional<QString>& mode);

using TotalPurchaseReturnListBase =
    vouchers::TotalVoucherTypeListCubit<TotalPurchaseReturnListState, PurchaseReturn,
                                        database::engine::WatchSubscription, PurchaseReturnType>;

class TotalPurchaseReturnListCubit : public TotalPurchaseReturnListBase {
    Q_OBJECT
public:
    // `permission`: the user's right of the "purchase" menu, read by the route.
    TotalPurchaseReturnListCubit(PurchaseReturnRepository& returns, QString businessId, PurchaseReturnType type,
                                 uikit::DateRange period, bool filterByPeriod, std::optional<QString> supplierId,
                                 std::optional<QString> mode, core::MenuPermission permission = {},
                                 QObject* parent = nullptr);
    ~TotalPurchaseReturnListCubit() override;

    void loadTotalPurchaseReturns(const uikit::DateRange& period) { loadPeriod(period); }
    void setDateFilter(bool on) { switchDateFilter(on); }
};

}  // namespace purchases
