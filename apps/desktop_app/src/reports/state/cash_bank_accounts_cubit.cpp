/*
 * Hands the base cubit its read of the pay mode balances.
 */
#include "reports/state/cash_bank_accounts_cubit.h"

namespace reports {

CashAndBankAccountsCubit::CashAndBankAccountsCubit(const ReportSources& sources)
    : ReportCubit(sources, [&reports = sources.reports, businessId = sources.businessId](
                               const PeriodBounds& bounds, const CashAndBankAccountsState&, auto deliver) {
          // Only the period's end is passed; the start plays no part in a balance.
          return watchCashAndBankAccountsRows(reports, bounds.end, businessId, std::move(deliver));
      }) {}

}  // namespace reports
