/*
 * Keeps an installment plan as one state value: each change copies the state, edits the copy and
 * emits it. The constructor takes over an earlier plan from its first row, and a new count or
 * period empties the schedule, emits that, then builds the rows again from the guarantor, count
 * and period in the state. A rebuild replaces the rows whole, so due dates set by hand on single
 * rows are lost with it.
 */
#include "returns/state/installment_plan_cubit.h"

#include <cmath>

namespace returns {

std::optional<int> installmentCountFromText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e6) return std::nullopt;
    return int(std::trunc(value));
}

InstallmentPlanCubit::InstallmentPlanCubit(InstallmentPlanSetup setup, QObject* parent)
    : core::Cubit<InstallmentPlanState>(InstallmentPlanState{}, parent), setup_(std::move(setup)) {
    // Without earlier rows the default state stays: count 0, monthly, no schedule.
    if (setup_.installments.empty()) return;
    const books::SaleInstallment& first = setup_.installments.front();
    InstallmentPlanState s;
    s.name = first.name;
    s.phone = first.phone;
    s.address = first.address;
    s.installmentCount = int(first.installmentNumber);
    s.period = books::installmentPeriodOf(first.installmentType);
    s.installments = setup_.installments;
    emitState(std::move(s));
}

void InstallmentPlanCubit::updateGuarantor(std::optional<QString> name, std::optional<QString> phone,
                                           std::optional<QString> address) {
    InstallmentPlanState s = state();
    // An absent argument leaves its field as it is, so a field is emptied by passing an empty
    // string.
    if (name) s.name = name;
    if (phone) s.phone = phone;
    if (address) s.address = address;
    emitState(std::move(s));
}

void InstallmentPlanCubit::setInstallmentCount(int count) {
    InstallmentPlanState s = state();
    s.installmentCount = count;
    s.installments.clear();
    emitState(std::move(s));
    generateInstallmentSchedule();
}

void InstallmentPlanCubit::setInstallmentPeriod(uikit::OptionKey period) {
    InstallmentPlanState s = state();
    s.period = period;
    s.installments.clear();
    emitState(std::move(s));
    generateInstallmentSchedule();
}

void InstallmentPlanCubit::generateInstallmentSchedule() {
    const QDateTime now = setup_.now ? setup_.now() : QDateTime::currentDateTime();
    InstallmentPlanState s = state();
    s.installments = books::generateInstallmentSchedule({.name = s.name,
                                                         .phone = s.phone,
                                                         .address = s.address,
                                                         .count = s.installmentCount,
                                                         .period = s.period,
                                                         .dueAmount = setup_.dueAmount,
                                                         .decimals = setup_.decimals,
                                                         .businessId = setup_.businessId,
                                                         .userId = setup_.userId},
                                                        now);
    emitState(std::move(s));
}

void InstallmentPlanCubit::setInstallmentDueDate(const QString& installmentId, qint64 dueDate) {
    InstallmentPlanState s = state();
    // An id that matches no row changes nothing; the other rows keep their dates.
    for (books::SaleInstallment& i : s.installments)
        if (i.id == installmentId) i = books::saleInstallmentCopyWith(i, {.dueDate = dueDate});
    emitState(std::move(s));
}

}  // namespace returns
