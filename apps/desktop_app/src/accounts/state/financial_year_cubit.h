#pragma once
// State object of the close-financial-year page. Closing a year is not settled yet, so the state
// holds nothing and no operation exists.
#include "core/foundation/cubit.h"

namespace accounts {

struct CloseFinancialYearState {
    bool operator==(const CloseFinancialYearState&) const = default;
};

class CloseFinancialYearCubit : public core::Cubit<CloseFinancialYearState> {
    Q_OBJECT
public:
    explicit CloseFinancialYearCubit(QObject* parent = nullptr) : Cubit(CloseFinancialYearState{}, parent) {}
};

}  // namespace accounts
