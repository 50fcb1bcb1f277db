#include "returns/state/installment_list_cubit.h"

#include "parties/data/payment_texts.h"
#include "returns/data/installment_carry.h"
#include "returns/state/installment_texts.h"

#include <QPointer>

#include <algorithm>

namespace returns {

using sales::SaleInstallment;

std::vector<SaleInstallment> InstallmentListState::shownInstallments() const {
    std::vector<SaleInstallment> rows = isSearching || isFiltered ? filteredInstallments : installments;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SaleInstallment& a, const SaleInstallment& b) { return a.dueDate < b.dueDate; });
    return rows;
}

double InstallmentListState::totalAmount() const {
    double total = 0;
    for (const SaleInstallment& i : installments) total += i.amount;
    return total;
}

bool matchesInstallmentSearch(const SaleInstallment& i, const QString& text) {
    if (text.isEmpty()) return true;
    return i.customerName.value_or(QString()).toLower().contains(text.toLower()) ||
           i.phone.value_or(QString()).contains(text) || i.invoiceNo.value_or(QString()).contains(text);
}

bool matchesInstallmentStatus(const SaleInstallment& i, uikit::OptionKey filter) {
    if (filter == uikit::OptionKey::due) return !i.isCredit;
    if (filter == uikit::OptionKey::paid) return i.isCredit;
    return true;
}

InstallmentListCubit::InstallmentListCubit(parties::InstallmentRepository& installments,
                                           parties::PaymentRepository& payments, QString businessId, int decimals,
                                           QObject* parent)
    : core::Cubit<InstallmentListState>(InstallmentListState{}, parent),
      installments_(installments),
      payments_(payments),
      businessId_(std::move(businessId)),
      decimals_(decimals) {
    loadInstallments(uikit::todayDateRange());
}

InstallmentListCubit::~InstallmentListCubit() = default;

InstallmentListState InstallmentListCubit::with(InstallmentListStatus status, const QString& message) const {
    InstallmentListState next = state();
    next.status = status;
    next.message = message;
    return next;
}

void InstallmentListCubit::loadInstallments(const uikit::DateRange& range) {
    InstallmentListState next = state();
    next.dateRange = range;
    emitState(next);
    listWatch_ = {};
    QPointer<InstallmentListCubit> self(this);
    listWatch_ = installments_.watchInstallmentList(
        businessId_, range.from.toMSecsSinceEpoch(), range.to.toMSecsSinceEpoch(),
        [self](const std::vector<SaleInstallment>& list) {
            if (self) self->onList(list);
        },
        [self](const QString& error) {
            // The list keeps its rows; the failure is the message.
            if (self) self->emitState(self->with(InstallmentListStatus::failure, error));
        });
}

void InstallmentListCubit::onList(const std::vector<SaleInstallment>& list) {
    InstallmentListState next = state();
    next.status = InstallmentListStatus::initial;
    next.installments = list;
    emitState(next);
    if (state().isSearching || state().isFiltered) filterInstallments(state().statusFilter, state().searchText);
}

void InstallmentListCubit::filterInstallments(uikit::OptionKey statusFilter, const QString& searchText) {
    InstallmentListState next = state();
    next.isSearching = !searchText.isEmpty();
    const bool filtered = statusFilter != uikit::OptionKey::all;
    next.searchText = searchText;
    next.statusFilter = statusFilter;
    next.isFiltered = filtered;
    next.filteredInstallments.clear();
    if (next.isSearching || filtered)
        for (const SaleInstallment& i : next.installments)
            if (matchesInstallmentSearch(i, searchText) && matchesInstallmentStatus(i, statusFilter))
                next.filteredInstallments.push_back(i);
    emitState(next);
}

void InstallmentListCubit::editAmount(double amount) {
    InstallmentListState next = state();
    next.editAmount = amount;
    emitState(next);
}

void InstallmentListCubit::editDueDate(qint64 dueDateMs) {
    InstallmentListState next = state();
    next.editDueDate = dueDateMs;
    emitState(next);
}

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
    const auto plan = installments_.watchInstallmentsOfSale(installment.saleId);
    if (!plan.ok()) {
        finish(plan.failureText());
        return;
    }
    const double amount = state().editAmount.value_or(installment.amount);
    const qint64 dueDate = state().editDueDate.value_or(installment.dueDate);
    const InstallmentCarry carry = carryInstallmentEdit(plan.value(), installment.id, amount, dueDate, decimals_);
    if (carry.refusal) {
        finish(uikit::tr2(*carry.refusal));
        return;
    }
    const auto written = installments_.updateInstallment(carry.changes, installment.saleId);
    finish(written.ok() ? std::nullopt : std::optional<QString>(written.failureText()));
}

void InstallmentListCubit::undoInstallmentCollection(const SaleInstallment& installment) {
    emitState(with(InstallmentListStatus::loading, QString()));
    const QString refused = uikit::tr2(parties::texts::updateInstallmentFailed);
    if (!installment.isCredit) {
        finish(refused);
        return;
    }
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
    const SaleInstallment open = sales::saleInstallmentCopyWith(installment, {.isCredit = false});
    const auto written = installments_.unpayInstallment(open, *payment.value(), installment.saleId);
    finish(written.ok() ? std::nullopt : std::optional<QString>(written.failureText()));
}

}  // namespace returns
