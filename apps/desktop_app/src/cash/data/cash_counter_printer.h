#pragma once
// The cash counter's documents on the print page: the day closing report and the cash drawer slip
// of a period. Provided by the printing area; without it registers close without a print and the
// register report's rows cannot print. And the register details the cash area shows.
#include "cash/data/cash_register.h"
#include "cash/data/cash_register_repository.h"

#include <QString>

#include <functional>

class QWidget;

namespace core {
class Navigator;
}

namespace cash {

// A register's details dialog over a page (the register report's "View"); provided by the cash
// area.
struct RegisterDetailsView {
    std::function<void(QWidget* over, CashRegisterRepository& registers, const QString& businessId,
                       const CashRegisterReportRow& row)>
        show;
};

class CashCounterPrinter {
public:
    virtual ~CashCounterPrinter() = default;
    virtual void openDayClosingReport(const CashCounterStatus& counter, const CashRegister& closed,
                                      const RegisterTotals& totals, const QString& userName,
                                      core::Navigator& navigator) = 0;
    virtual void openCashDrawerSlip(const CashCounterStatus& counter, const CashRegister& closed,
                                    const RegisterTotals& totals, const QString& userName,
                                    core::Navigator& navigator) = 0;
};

}  // namespace cash
