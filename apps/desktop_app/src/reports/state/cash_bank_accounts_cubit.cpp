/*
 * Hands only the period's end to the rows watch as the balance date; the start goes unused, since
 * the cubit's own load puts the same date at both ends.
 */
#include "reports/state/cash_bank_accounts_cubit.h"

namespace reports {

CashAndBankAccountsCubit::CashAndBankAccountsCubit(ReportRepository& reports,
                                                   accounts::BusinessProfileStore& businesses,
                                                   const QString& businessId)
    : ReportCubit(businesses, businessId,
                  [&reports, businessId](const PeriodBounds& bounds, const CashAndBankAccountsState&, auto deliver) {
                      return watchCashAndBankAccountsRows(reports, bounds.end, businessId, std::move(deliver));
                  }) {}

}  // namespace reports
