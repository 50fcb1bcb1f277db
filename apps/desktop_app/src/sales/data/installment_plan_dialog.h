#pragma once
// "Set Installment " of the sale entry: the returns area's plan dialog over the entry, which hands
// the saved plan back. Provided by the returns area when it registers.
#include "books/data/sale_installments.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace sales {

struct InstallmentPlanDialog {
    struct Request {
        double dueAmount = 0;
        QString userId{};
        QString businessId{};
        int decimals = 2;                                    // the shop's decimal places for amounts
        std::vector<books::SaleInstallment> installments{};  // the sale's plan so far
    };
    std::function<void(QWidget* over, Request request,
                       std::function<void(const std::vector<books::SaleInstallment>&)> onSave)>
        show;
};

}  // namespace sales
