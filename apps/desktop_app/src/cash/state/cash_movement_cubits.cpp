/*
 * Keeps the list of money movements in one direction up to date and opens the voucher behind a
 * row. A repository watch feeds the list into the state, and load replaces that watch whenever the
 * period changes. Opening a row finds the opener for the voucher's kind, reads the voucher and the
 * menu permission on a worker, and publishes them together back on the cubit. A running request
 * number decides whether a finished read still counts.
 */
#include "cash/state/cash_movement_cubits.h"
#include "core/foundation/future_steps.h"
#include "uikit/state_member.h"

#include <QtConcurrent/QtConcurrentRun>

namespace cash {

namespace {
// Gives nothing when the voucher came without its type; callers treat that like a kind that has no
// opener.
std::optional<books::TransactionType> kindOf(const books::VoucherTransaction& t) {
    if (!t.transactionType) return std::nullopt;
    return books::transactionTypeFromContentKey(t.transactionType->contentKey);
}
}  // namespace

// A voucher without a cash amount counts as zero: 100, none and 50 add up to 150.
double CashMovementState::total() const {
    double sum = 0.0;
    for (const books::VoucherTransaction& t : transactions) sum += t.cash.value_or(0.0);
    return sum;
}

QString CashMovementState::detailsRoute(const CashMovementOpeners& openers) const {
    if (!selectedTransaction) return {};
    const auto kind = kindOf(*selectedTransaction);
    if (!kind) return {};
    const auto found = openers.find(*kind);
    return found == openers.end() ? QString() : found->second.detailsRoute;
}

CashMovementCubit::CashMovementCubit(bool moneyIn, books::TransactionRepository& transactions,
                                     core::MenuRepository& menus, core::MenuViewer viewer, CashMovementOpeners openers,
                                     std::optional<uikit::DateRange> period, QObject* parent)
    : core::Cubit<CashMovementState>(CashMovementState{.dateRange = period.value_or(uikit::todayDateRange()),
                                                       .isDateWiseFilter = period.has_value()},
                                     parent),
      moneyIn_(moneyIn),
      transactions_(transactions),
      menus_(menus),
      viewer_(std::move(viewer)),
      openers_(std::move(openers)) {
    load(state().dateRange);
}

void CashMovementCubit::load(const uikit::DateRange& period) {
    emitState(uikit::withMember(state(), &CashMovementState::dateRange, period));
    // The old watch ends before the new one starts, so a late list for the previous period cannot
    // overwrite the new one.
    watch_.cancel();
    // With the filter off the period is still kept in the state, but both limits go out empty.
    const bool filtered = state().isDateWiseFilter;
    watch_ = transactions_.watchCashMovements(
        viewer_.businessId, moneyIn_, filtered ? std::optional(period.from.toMSecsSinceEpoch()) : std::nullopt,
        filtered ? std::optional(period.to.toMSecsSinceEpoch()) : std::nullopt,
        [this](const std::vector<books::VoucherTransaction>& list) {
            emitState(uikit::withMember(state(), &CashMovementState::transactions, list));
        });
}

// Changes the flag alone; the running watch keeps its limits until load is called.
void CashMovementCubit::setDateWiseFilter(bool on) {
    emitState(uikit::withMember(state(), &CashMovementState::isDateWiseFilter, on));
}

void CashMovementCubit::openDetails(books::VoucherTransaction transaction) {
    CashMovementState s = state();
    // Lowered first, so that raising it again is a change even when the same row is pressed twice.
    s.openDetails = false;
    emitState(s);
    // Counted before the early returns, so any later press outdates a read still under way. If row
    // A takes number 1 and row B number 2, A's result finds 1 against 2 and is dropped.
    const int request = ++openRequest_;
    if (s.selectedTransaction && s.selectedTransaction->id == transaction.id) {
        s.openDetails = true;
        emitState(s);
        return;
    }
    const auto kind = kindOf(transaction);
    if (!kind) return;
    const auto found = openers_.find(*kind);
    // A kind whose area has not registered an opener opens nothing.
    if (found == openers_.end() || !found->second.read) return;
    struct Opened {
        std::any entry;
        core::MenuPermission permission;
    };
    // The voucher and the menu's rights are read on a worker: the window never waits for them.
    QFuture<std::optional<Opened>> read = QtConcurrent::run(
        [read = found->second.read, menus = &menus_, viewer = viewer_, menuKey = found->second.menuKey,
         referenceNo = transaction.referenceNo.value_or(QString())]() -> std::optional<Opened> {
            // The worker uses captured copies and a pointer to the menu repository, not the cubit
            // itself; that repository must outlive the read.
            const auto entry = read(referenceNo);
            if (!entry || !entry.value()) return std::nullopt;
            const auto permission = menus->readMenuPermission(viewer, menuKey);
            if (!permission) return std::nullopt;
            return Opened{*entry.value(), permission.value()};
        });
    core::whenFinished(this, read, [this, request, transaction](QFuture<std::optional<Opened>> done) {
        // Only the row pressed last opens.
        if (request != openRequest_) return;
        std::optional<Opened> opened;
        try {
            // result() rethrows what the worker threw; opened then stays empty.
            opened = done.result();
        } catch (...) {
            // An unreadable voucher opens nothing, as one that is gone.
        }
        if (!opened) return;
        CashMovementState next = state();
        next.permission = opened->permission;
        next.selectedTransaction = transaction;
        // Row and entry are set together, because a second press on this row reuses the entry
        // without reading it again.
        next.selectedEntry = std::move(opened->entry);
        next.openDetails = true;
        emitState(next);
    });
}

void CashMovementCubit::close() { watch_.cancel(); }

}  // namespace cash
