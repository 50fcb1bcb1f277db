#include "reports/state/cash_bank_accounts_cubit.h"

namespace reports {

CashAndBankAccountsCubit::CashAndBankAccountsCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                                                   const QString& businessId)
    : ReportCubit<CashAndBankAccountsState>(
          CashAndBankAccountsState{}, businesses, businessId,
          [&reports, businessId](const PeriodBounds& bounds, const CashAndBankAccountsState&,
                                 std::function<void(const QList<CashAndBankAccountsRow>&)> deliver) {
              return asSubscription(watchCashAndBankAccountsRows(reports, bounds.end, businessId, std::move(deliver)));
          }) {}

}  // namespace reports
