#pragma once
// The state objects of the "Cash In" and "Cash Out" lists: the money movements of every voucher
// kind into or out of the shop, and the opening of the voucher behind a row.
#include "books/data/transaction_repository.h"
#include "books/data/transaction_type.h"
#include "books/data/voucher_ledger.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/menu_repository.h"
#include "uikit/dates.h"

#include <QString>

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace cash {

// How a row of one kind opens its voucher: the reader by reference number (nothing when the
// voucher is gone), the details route and the menu whose permission the details get. Each area
// that owns a kind fills its entry; a kind without one opens nothing.
struct CashMovementOpener {
    std::function<database::RepositoryResult<std::optional<std::any>>(const QString& referenceNo)> read;
    QString detailsRoute;
    QString menuKey;
};
using CashMovementOpeners = std::map<books::TransactionType, CashMovementOpener>;

enum class CashMovementStatus { initial };

struct CashMovementState {
    CashMovementStatus status = CashMovementStatus::initial;
    QString message{};
    uikit::DateRange dateRange{};
    std::vector<books::VoucherTransaction> transactions{};
    std::optional<books::VoucherTransaction> selectedTransaction{};
    // The voucher as its reader gave it (compared by presence).
    std::any selectedEntry{};
    bool openDetails = false;
    core::MenuPermission permission{};
    bool isDateWiseFilter = false;

    double total() const;
    // The details route of the selected row's kind; empty when none.
    QString detailsRoute(const CashMovementOpeners& openers) const;
    friend bool operator==(const CashMovementState& a, const CashMovementState& b) {
        return a.status == b.status && a.message == b.message && a.dateRange == b.dateRange &&
               a.transactions == b.transactions && a.selectedTransaction == b.selectedTransaction &&
               a.selectedEntry.has_value() == b.selectedEntry.has_value() && a.openDetails == b.openDetails &&
               a.permission == b.permission && a.isDateWiseFilter == b.isDateWiseFilter;
    }
};
using CashInState = CashMovementState;
using CashOutState = CashMovementState;

class CashMovementCubit : public core::Cubit<CashMovementState> {
    Q_OBJECT
public:
    // With a period the date filter starts on; without one, all time (the period is today's).
    CashMovementCubit(bool moneyIn, books::TransactionRepository& transactions, core::MenuRepository& menus,
                      core::MenuViewer viewer, CashMovementOpeners openers, std::optional<uikit::DateRange> period,
                      QObject* parent = nullptr);
    bool moneyIn() const { return moneyIn_; }
    const CashMovementOpeners& openers() const { return openers_; }

    void load(const uikit::DateRange& period);
    void setDateWiseFilter(bool on);
    // Reads the voucher behind the row on a worker (again only for another row) and raises
    // openDetails once it is read. By value: the caller's row may live in the state this replaces.
    void openDetails(books::VoucherTransaction transaction);
    void close();

private:
    bool moneyIn_;
    books::TransactionRepository& transactions_;
    core::MenuRepository& menus_;
    core::MenuViewer viewer_;
    CashMovementOpeners openers_;
    database::engine::WatchSubscription watch_;
    int openRequest_ = 0;
};

class CashInCubit : public CashMovementCubit {
    Q_OBJECT
public:
    CashInCubit(books::TransactionRepository& transactions, core::MenuRepository& menus, core::MenuViewer viewer,
                CashMovementOpeners openers, std::optional<uikit::DateRange> period, QObject* parent = nullptr)
        : CashMovementCubit(true, transactions, menus, std::move(viewer), std::move(openers), period, parent) {}
    void loadCashIn(const uikit::DateRange& period) { load(period); }
    void openCashInDetails(books::VoucherTransaction transaction) { openDetails(std::move(transaction)); }
};

class CashOutCubit : public CashMovementCubit {
    Q_OBJECT
public:
    CashOutCubit(books::TransactionRepository& transactions, core::MenuRepository& menus, core::MenuViewer viewer,
                 CashMovementOpeners openers, std::optional<uikit::DateRange> period, QObject* parent = nullptr)
        : CashMovementCubit(false, transactions, menus, std::move(viewer), std::move(openers), period, parent) {}
    void loadCashOut(const uikit::DateRange& period) { load(period); }
    void openCashOutDetails(books::VoucherTransaction transaction) { openDetails(std::move(transaction)); }
};

}  // namespace cash
