/*
 * Keeps the list of installments for a period up to date and carries out the two changes made from
 * it. The period, search and filter live in the state, and watchList turns them into a paged query
 * and a subscription to its summary. Each summary goes into the state, while the rows themselves
 * are fetched through readRows when asked for. An edit or an undo first emits loading, then checks
 * the installment, writes through the repository and ends in finish with success or a failure
 * text.
 */
#include "returns/state/installment_list_cubit.h"

#include "parties/data/payment_texts.h"
#include "books/data/installment_carry.h"
#include "returns/state/installment_texts.h"
#include "vouchers/lists/state/voucher_list_state.h"
#include "vouchers/state/voucher_status.h"

#include <QPointer>

#include <algorithm>

namespace returns {

using sales::SaleInstallment;

parties::InstallmentListStatusFilter installmentStatusFilterOf(uikit::OptionKey filter) { return vouchers::listPaymentOf<parties::InstallmentListStatusFilter>(filter); }

InstallmentListCubit::InstallmentListCubit(parties::InstallmentRepository& installments,
                                           parties::PaymentRepository& payments, QString businessId, int decimals,
                                           QObject* parent)
    : core::Cubit<InstallmentListState>(InstallmentListState{}, parent),
      installments_(installments),
      payments_(payments),
      businessId_(std::move(businessId)),
      decimals_(decimals) {
    // Starts today's list at once, so query_ is set from construction on and readRows has a query
    // to read from. It stands in the body because watchList needs the members initialised above.
    loadInstallments(uikit::todayDateRange());
}

InstallmentListCubit::~InstallmentListCubit() = default;

// Copies the current state and replaces just the status and the message, so the period, filter,
// summary and edit values stay. An empty message clears the earlier one.
InstallmentListState InstallmentListCubit::with(InstallmentListStatus status, const QString& message) const {
    InstallmentListState next = state();
    next.status = status;
    next.message = message;
    return next;
}

void InstallmentListCubit::loadInstallments(const uikit::DateRange& range) {
    // The range has to be in the state before watchList runs, because the query is built from the
    // state and not from an argument.
    emitState(vouchers::withMember(state(), &InstallmentListState::dateRange, range));
    watchList();
}

void InstallmentListCubit::watchList() {
    // The old subscription is dropped first, so that a summary of the previous period or filter
    // does not arrive while the new query is being built.
    listWatch_ = {};
    const InstallmentListState& s = state();
    // A new query object is made instead of changing the old one, so a holder of the pointer from
    // query() can go on reading the old selection.
    query_ = std::make_shared<const database::engine::PagedQuery>(
        installments_.client(),
        parties::InstallmentRepository::installmentListPageQuery(
            businessId_, s.dateRange.from.toMSecsSinceEpoch(), s.dateRange.to.toMSecsSinceEpoch(),
            installmentStatusFilterOf(s.statusFilter), s.searchText));
    // Set before subscribing, so that even an answer given during the subscribe call counts as the
    // first of a new list.
    newList_ = true;
    // The callbacks hold a QPointer, which turns null when the cubit is destroyed, so a late
    // answer is dropped.
    QPointer<InstallmentListCubit> self(this);
    listWatch_ = installments_.watchInstallmentListSummary(
        query_->spec(),
        [self](const parties::InstallmentListSummary& summary) {
            if (self) self->onSummary(summary);
        },
        [self](const QString& error) {
            // The list keeps its rows; the failure is the message.
            if (self) self->emitState(self->with(InstallmentListStatus::failure, error));
        });
}

// Reads from the current query_, so offsets counted under an earlier period or filter do not apply
// after watchList has replaced it.
std::vector<SaleInstallment> InstallmentListCubit::readRows(int offset, int limit) const {
    return parties::InstallmentRepository::installmentsOfPage(query_->rows(offset, limit));
}

// A summary sets the status to initial and tells the shared helper whether it answers a newly
// chosen list or is an update of the same one.
void InstallmentListCubit::onSummary(const parties::InstallmentListSummary& summary) {
    emitState(vouchers::withListAnswer(state(), InstallmentListStatus::initial, summary, newList_));
}

void InstallmentListCubit::filterInstallments(uikit::OptionKey statusFilter, const QString& searchText) {
    InstallmentListState next = state();
    next.isSearching = !searchText.isEmpty();
    // Compared before the new values are stored, as the comparison would otherwise find no
    // difference. Sending the same search and filter again emits the state but keeps the running
    // query.
    const bool another = next.searchText != searchText || next.statusFilter != statusFilter;
    next.searchText = searchText;
    next.statusFilter = statusFilter;
    next.isFiltered = statusFilter != uikit::OptionKey::all;
    emitState(next);
    if (another) watchList();
}

void InstallmentListCubit::editAmount(double amount) {
    emitState(vouchers::withMember(state(), &InstallmentListState::editAmount, amount));
}

void InstallmentListCubit::editDueDate(qint64 dueDateMs) {
    emitState(vouchers::withMember(state(), &InstallmentListState::editDueDate, dueDateMs));
}

// No value means success. With a value, that text becomes the failure message.
void InstallmentListCubit::finish(std::optional<QString> failure) {
    if (failure)
        emitState(with(InstallmentListStatus::failure, *failure));
    else
        emitState(with(InstallmentListStatus::success, uikit::tr2(installment_texts::updated)));
}

void InstallmentListCubit::editInstallmentAmount(const SaleInstallment& installment) {
    emitState(with(InstallmentListStatus::loading, QString()));
    if (installment.isCredit) {
        // A collected installment's amount belongs to its receipt.
        finish(uikit::tr2(parties::texts::updateInstallmentFailed));
        return;
    }
    // The whole plan of the sale is read here, because the list may show only part of it and the
    // change is carried into later installments.
    const auto plan = installments_.watchInstallmentsOfSale(installment.saleId);
    if (!plan.ok()) {
        finish(plan.failureText());
        return;
    }
    // A value that was not edited falls back to the installment's own: with 500 due and only a new
    // date set, the amount stays 500.
    const double amount = state().editAmount.value_or(installment.amount);
    const qint64 dueDate = state().editDueDate.value_or(installment.dueDate);
    const books::InstallmentCarry carry =
        books::carryInstallmentEdit(plan.value(), installment.id, amount, dueDate, decimals_);
    // A refused carry ends here, before anything is written.
    if (carry.refusal) {
        finish(uikit::tr2(*carry.refusal));
        return;
    }
    // The carry's changes go to the repository in one call, so the edited installment and the ones
    // adjusted for it are handed over together.
    const auto written = installments_.updateInstallment(carry.changes, installment.saleId);
    finish(written.ok() ? std::nullopt : std::optional<QString>(written.failureText()));
}

void InstallmentListCubit::undoInstallmentCollection(const SaleInstallment& installment) {
    emitState(with(InstallmentListStatus::loading, QString()));
    const QString refused = uikit::tr2(parties::texts::updateInstallmentFailed);
    // The reverse of the check in editInstallmentAmount: only a collected installment has a
    // collection to undo.
    if (!installment.isCredit) {
        finish(refused);
        return;
    }
    // The payment is looked up by the installment's own id. A failed read and a payment that is
    // not found are told apart: the first shows the read's error, the second the general refusal.
    const auto payment = payments_.readPartyPaymentById(businessId_, installment.id);
    if (!payment.ok()) {
        finish(payment.failureText());
        return;
    }
    // Without its payment there is nothing to take back.
    if (!payment.value()) {
        finish(refused);
        return;
    }
    // A copy with only isCredit changed, so the amount and due date stay as they were when it was
    // collected.
    const SaleInstallment open = sales::saleInstallmentCopyWith(installment, {.isCredit = false});
    const auto written = installments_.unpayInstallment(open, *payment.value(), installment.saleId);
    finish(written.ok() ? std::nullopt : std::optional<QString>(written.failureText()));
}

}  // namespace returns
