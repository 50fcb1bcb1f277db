/*
 * Builds a new plan by splitting the due amount and pairing the j-th amount with the j-th due
 * date. Counting starts at 1, so the first installment falls one period after `now`. The amount
 * comparison here also serves the code that carries differences through an existing plan.
 */
#include "books/data/installment_schedule.h"

#include "uikit/dates.h"
#include "uikit/number_format.h"

#include <cmath>

namespace books {

std::vector<double> splitInstallmentAmounts(double due, int count, int decimals) {
    std::vector<double> amounts;
    if (count <= 0) return amounts;
    // 100 in 3 parts at 2 decimals gives 33.33, 33.33 and a last 33.34; 200 gives 66.67, 66.67 and
    // 66.66.
    const double each = uikit::roundHalfAwayFromZero(due / count, decimals);
    double given = 0;
    for (int j = 1; j < count; ++j) {
        amounts.push_back(each);
        given += each;
    }
    // The last takes the rest, itself rounded so that no binary residue is stored.
    amounts.push_back(uikit::roundHalfAwayFromZero(due - given, decimals));
    return amounts;
}

bool installmentAmountsEqual(double a, double b, int decimals) {
    // At 2 decimals the bound is 0.005 and is itself excluded: 10.004 equals 10, while 10.01 does
    // not.
    return std::abs(a - b) < 0.5 * std::pow(10.0, -decimals);
}

qint64 installmentTypeOf(uikit::OptionKey period) {
    if (period == uikit::OptionKey::daily) return 0;
    if (period == uikit::OptionKey::weekly) return 1;
    return 2;
}

uikit::OptionKey installmentPeriodOf(qint64 installmentType) {
    if (installmentType == 0) return uikit::OptionKey::daily;
    if (installmentType == 1) return uikit::OptionKey::weekly;
    return uikit::OptionKey::monthly;
}

QDateTime installmentDueDate(const QDateTime& now, uikit::OptionKey period, int j) {
    // The cast must come before the multiplication: 25 days in milliseconds already exceed a
    // 32-bit int.
    if (period == uikit::OptionKey::daily) return now.addMSecs(qint64(j) * 86'400'000);
    if (period == uikit::OptionKey::weekly) return now.addMSecs(qint64(j) * 604'800'000);
    const QDate today = now.date();
    // `k` counts months from January of this year, starting at 0. For 30 November 2024 and j = 3
    // it is 13, which gives year 2025, month 2 and a day clamped to 28. Clamping starts from
    // today's day each time, so a short month does not shorten the later dates.
    const int k = j + today.month() - 1;
    const int year = today.year() + k / 12;
    const int month = k % 12 + 1;
    const int day = std::min(today.day(), QDate(year, month, 1).daysInMonth());
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

std::vector<SaleInstallment> generateInstallmentSchedule(const InstallmentPlanInput& input, const QDateTime& now) {
    std::vector<SaleInstallment> out;
    const std::vector<double> amounts = splitInstallmentAmounts(input.dueAmount, input.count, input.decimals);
    // A count of 0 or less yields no amounts and so an empty plan.
    for (int j = 1; j <= int(amounts.size()); ++j) {
        SaleInstallment i;
        i.id = uikit::generateUuid();
        i.name = input.name;
        i.phone = input.phone;
        i.address = input.address;
        i.installmentNumber = input.count;
        i.installmentType = installmentTypeOf(input.period);
        i.serialNo = j;
        i.dueDate = installmentDueDate(now, input.period, j).toMSecsSinceEpoch();
        i.amount = amounts[size_t(j - 1)];
        i.isCredit = false;
        i.businessId = input.businessId;
        i.stamp.createdBy = input.userId;
        i.stamp.createdAt = now.toMSecsSinceEpoch();
        out.push_back(std::move(i));
    }
    return out;
}

}  // namespace books
