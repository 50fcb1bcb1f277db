#pragma once
// The installment plan of the sale being entered: the guarantor, the number of installments, the
// period and the schedule made from them; nothing is written here (the sale's save writes it).
#include "core/foundation/cubit.h"
#include "books/data/installment_schedule.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

namespace returns {

struct InstallmentPlanState {
    std::optional<QString> name{};
    std::optional<QString> address{};
    std::optional<QString> phone{};
    int installmentCount = 0;
    uikit::OptionKey period = uikit::OptionKey::monthly;
    std::vector<books::SaleInstallment> installments{};
    friend bool operator==(const InstallmentPlanState&, const InstallmentPlanState&) = default;
};

// The count typed: a finite decimal number cut towards zero; none for anything else.
std::optional<int> installmentCountFromText(const QString& text);

struct InstallmentPlanSetup {
    double dueAmount = 0;
    QString userId{};
    QString businessId{};
    // The shop's decimal places for amounts.
    int decimals = 2;
    // The sale's plan so far; empty for none.
    std::vector<books::SaleInstallment> installments{};
    std::function<QDateTime()> now{};
};

class InstallmentPlanCubit : public core::Cubit<InstallmentPlanState> {
    Q_OBJECT
public:
    explicit InstallmentPlanCubit(InstallmentPlanSetup setup, QObject* parent = nullptr);

    double dueAmount() const { return setup_.dueAmount; }
    // The schedule keeps the guarantor it was made with until it is made again.
    void updateGuarantor(std::optional<QString> name, std::optional<QString> phone = std::nullopt,
                         std::optional<QString> address = std::nullopt);
    // Both throw the schedule away and make it again from now.
    void setInstallmentCount(int count);
    void setInstallmentPeriod(uikit::OptionKey period);
    void generateInstallmentSchedule();
    void setInstallmentDueDate(const QString& installmentId, qint64 dueDate);

private:
    InstallmentPlanSetup setup_;
};

}  // namespace returns
