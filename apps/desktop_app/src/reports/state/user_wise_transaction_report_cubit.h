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

// `rows` are the first page of the period's rows (of the user and kind chosen) and `totals` those
// of every one of them; both answer once per load, and the status is loaded when both have. Later
// pages are read as the list needs them (`pages()`), so a year's 100,000 rows are never held
// (`ReportLoads`).
struct UserWiseTransactionReportState
    : ReportState<UserWiseTransactionReportStatus::initial, UserWiseTransactionRow, ReportPeriodKind::monthToDate>,
      ReportLoads {
    QList<BusinessUserModel> users;
    std::optional<BusinessUserModel> selectedUser;  // none: every user
    uikit::OptionKey typeFilter = uikit::OptionKey::all;
    UserWiseTotals totals;
    bool operator==(const UserWiseTransactionReportState&) const = default;
};

// A row's payment status from its balance: none without one, above 0 due, 0 paid, below 0 advance.
enum class UserWiseRowStatus { none, due, paid, advance };
UserWiseRowStatus userWiseRowStatus(const UserWiseTransactionRow& row);

// The totals of rows held (the tests'): the same as the totals read with the pages.
UserWiseTotals userWiseTotals(const QList<UserWiseTransactionRow>& rows);

class UserWiseTransactionReportCubit : public ReportCubit<UserWiseTransactionReportState> {
    Q_OBJECT
public:
    // The rows of the first page, and of each page the list reads after it.
    static constexpr int kPageSize = 100;

    UserWiseTransactionReportCubit(const ReportSources& sources);
    ~UserWiseTransactionReportCubit() override;

    struct Load {
        std::optional<uikit::DateRange> period;
        std::optional<BusinessUserModel> user;
        bool clearUser = false;
        std::optional<uikit::OptionKey> type;
    };
    // What is not given keeps the state's value; `clearUser` drops the user condition.
    void loadUserWiseTransactionReport(const Load& load);
    // Every row of the state's period, user and kind, in pages.
    database::engine::PagedQuery pages() const;

protected:
    void onBusiness(UserWiseTransactionReportState& state) override {
        state.status = UserWiseTransactionReportStatus::initial;
    }
    void onRows(UserWiseTransactionReportState& state) override;

private:
    ReportRepository& reports_;
    QString businessId_;
    database::engine::WatchSubscription usersWatch_;
};

}  // namespace reports
