#pragma once
// The users of a business as the local tables hold them, for the reports' user filters.
#include "reports/data/report_repository.h"

#include "accounts/data/business_user_repository.h"

namespace reports {

using accounts::BusinessUserModel;

// The users of the business ("user_business" with its "users" row when there is one), ordered by
// name: the business's own name for the user, else the account's, else "". The role name is
// empty here. It answers once per subscription: a user added later shows on the next opening.
ReportQuery businessUsersLocalQuery(const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchBusinessUsersLocal(
    ReportRepository& reports, const QString& businessId, ReportRepository::RowsCallback<BusinessUserModel> onList,
    ReportRepository::ErrorCallback onError = {});

}  // namespace reports
