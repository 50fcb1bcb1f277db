#pragma once
// "user_wise_transaction_report": what the users of the business recorded in a period, narrowed
// to one user and one kind, with the totals per kind, the grand total and the net amount.
#include "reports/data/business_user_repository.h"
#include "reports/data/user_wise_transaction_queries.h"
#include "reports/state/report_cubit.h"

#include "uikit/labels.h"

#include <optional>

namespace reports {

enum class UserWiseTransactionReportStatus { loading, initial };

// The kind filter's choices, in menu order, and the content key each one selects (none: all).
const std::vector<uikit::OptionKey>& userWiseTypeOptions();
std::optional<QString> userWiseTypeKey(uikit::OptionKey type);

struct UserWiseTransactionReportState
    : ReportState<UserWiseTransactionReportStatus::initial, UserWiseTransactionRow, ReportPeriodKind::monthToDate> {
    QList<BusinessUserModel> users;
    std::optional<BusinessUserModel> selectedUser;  // none: every user
    uikit::OptionKey typeFilter = uikit::OptionKey::all;
    bool operator==(const UserWiseTransactionReportState&) const = default;
};

// A row's payment status from its balance: none without one, above 0 due, 0 paid, below 0 advance.
enum class UserWiseRowStatus { none, due, paid, advance };
UserWiseRowStatus userWiseRowStatus(const UserWiseTransactionRow& row);

struct UserWiseTotals {
    int transactions = 0;
    double sales = 0;
    double purchase = 0;
    double salesReturn = 0;
    double purchaseReturn = 0;
    double cashIn = 0;
    double cashOut = 0;
    double paid = 0;  // total minus balance over the rows with a balance
    double due = 0;   // the positive balances
    double grandTotal = 0;
    double net = 0;   // money in kinds minus money out kinds
    bool operator==(const UserWiseTotals&) const = default;
};
UserWiseTotals userWiseTotals(const QList<UserWiseTransactionRow>& rows);

class UserWiseTransactionReportCubit : public ReportCubit<UserWiseTransactionReportState> {
    Q_OBJECT
public:
    UserWiseTransactionReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                                   const QString& businessId);
    ~UserWiseTransactionReportCubit() override;

    struct Load {
        std::optional<uikit::DateRange> period;
        std::optional<BusinessUserModel> user;
        bool clearUser = false;
        std::optional<uikit::OptionKey> type;
    };
    // What is not given keeps the state's value; `clearUser` drops the user condition.
    void loadUserWiseTransactionReport(const Load& load);

protected:
    void onBusiness(UserWiseTransactionReportState& state) override {
        state.status = UserWiseTransactionReportStatus::initial;
    }

private:
    database::engine::WatchSubscription usersWatch_;
};

}  // namespace reports
