#pragma once
// The installment plan of a sale as pure functions: the amounts (rounded to the shop's decimal
// places, the remainder on the last, so that they sum to the due), one tolerance for comparing
// amounts, and the due dates of a daily, weekly or monthly plan.
#include "books/data/sale_installments.h"
#include "uikit/labels.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace books {

// `count` amounts of `due` / `count`, each rounded to `decimals` places but the last, which takes
// what is left; none for a count of 0 or less.
std::vector<double> splitInstallmentAmounts(double due, int count, int decimals);

// Equal within half a unit of the last of `decimals` places.
bool installmentAmountsEqual(double a, double b, int decimals);

// 0 daily, 1 weekly, 2 monthly (any other period counts as monthly); and back.
qint64 installmentTypeOf(uikit::OptionKey period);
uikit::OptionKey installmentPeriodOf(qint64 installmentType);

// Daily and weekly: now plus j days or weeks, at the time of day of now. Monthly: j months on,
// the day of now clamped to that month's length, at 00:00 local.
QDateTime installmentDueDate(const QDateTime& now, uikit::OptionKey period, int j);

struct InstallmentPlanInput {
    std::optional<QString> name{};
    std::optional<QString> phone{};
    std::optional<QString> address{};
    int count = 0;
    uikit::OptionKey period = uikit::OptionKey::monthly;
    double dueAmount = 0;
    int decimals = 2;
    QString businessId{};
    QString userId{};
};

// The installments 1..count made at `now`; each gets a new id and an empty sale id.
std::vector<SaleInstallment> generateInstallmentSchedule(const InstallmentPlanInput& input, const QDateTime& now);

}  // namespace books
