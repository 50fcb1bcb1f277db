#pragma once
// "cash_register_report": the registers opened in a period with their calculated closing amounts,
// narrowed by opening user, counter and open or closed, searched by user name or counter number.
#include "reports/state/report_cubit.h"

#include "accounts/data/business_user_repository.h"
#include "cash/data/cash_register_repository.h"

#include "uikit/labels.h"

#include <optional>

namespace reports {

enum class CashRegisterReportStatus { initial, loading };

// A user of the business as the user filter lists it.
using RegisterReportUser = accounts::BusinessUserModel;
// The users of a business, again after each change.
using RegisterReportUsersWatch =
    std::function<core::Subscription(const QString& businessId, std::function<void(const QList<RegisterReportUser>&)>)>;

struct CashRegisterReportState {
    static constexpr CashRegisterReportStatus kLoading = CashRegisterReportStatus::loading;
    static constexpr CashRegisterReportStatus kLoaded = CashRegisterReportStatus::initial;

    CashRegisterReportStatus status = CashRegisterReportStatus::initial;
    QString message;
    uikit::DateRange period = initialReportPeriod(ReportPeriodKind::monthToDate);
    accounts::Business business;
    QList<cash::CashRegisterReportRow> rows;
    QList<RegisterReportUser> users;
    QList<cash::CashCounterStatus> counters;
    std::optional<RegisterReportUser> selectedUser;
    std::optional<cash::CashCounterStatus> selectedCounter;
    uikit::OptionKey statusFilter = uikit::OptionKey::all;  // all, open or closed
    bool searching = false;
    QString searchText;
    bool operator==(const CashRegisterReportState&) const = default;
};

// The rows the search keeps: the lower-cased text in either user's name or in the counter number.
QList<cash::CashRegisterReportRow> visibleRegisterRows(const CashRegisterReportState& state);
// The counted closing balance less the calculated one.
double registerDifference(const cash::CashRegisterReportRow& row);

struct CashRegisterReportTotals {
    double openingBalance = 0;
    double calculatedClosingAmount = 0;
    double physicalClosingBalance = 0;
    double difference = 0;
    bool differenceNotNegative = true;
};
// Over the rows given, open registers included.
CashRegisterReportTotals cashRegisterReportTotals(const QList<cash::CashRegisterReportRow>& rows);

class CashRegisterReportCubit : public ReportCubit<CashRegisterReportState> {
    Q_OBJECT
public:
    CashRegisterReportCubit(cash::CashRegisterRepository& registers, cash::CashCounterRepository& counters,
                            RegisterReportUsersWatch users, accounts::BusinessProfileStore& businesses,
                            const QString& businessId);
    ~CashRegisterReportCubit() override;

    struct Load {
        std::optional<uikit::DateRange> period;
        std::optional<RegisterReportUser> user;
        std::optional<cash::CashCounterStatus> counter;
        std::optional<uikit::OptionKey> statusFilter;
        bool clearUser = false;
        bool clearCounter = false;
    };
    // Keeps what is not given: the period, the filters and the search.
    void loadCashRegisterReport(const Load& load);
    void cashRegisterReportSetFilter(const QString& text);

private:
    core::Subscription usersWatch_;
    database::engine::WatchSubscription countersWatch_;
};

}  // namespace reports
