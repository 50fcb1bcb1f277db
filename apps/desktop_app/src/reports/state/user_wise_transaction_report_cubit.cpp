/*
 * Shows what users recorded in a period, narrowed by user and kind. A load settles the period,
 * user and kind, puts them in the state, and reads the first page of rows and the totals
 * separately under the same conditions. Later pages are queried from that same state, so all three
 * describe one selection. A separate watch keeps the list of users current.
 */
#include "reports/state/user_wise_transaction_report_cubit.h"

namespace reports {

const std::vector<uikit::OptionKey>& userWiseTypeOptions() { return uikit::option_lists::transactionKinds; }

// These keys are the same strings userWiseTotals compares against, so a new kind has to be added
// in both places. An option without a case, such as `all`, gives no key and so sets no kind
// condition.
std::optional<QString> userWiseTypeKey(uikit::OptionKey type) {
    using K = uikit::OptionKey;
    switch (type) {
        case K::sales: return QStringLiteral("sale");
        case K::purchase: return QStringLiteral("purchase");
        case K::salesReturn: return QStringLiteral("sale_return");
        case K::purchaseReturn: return QStringLiteral("purchase_return");
        case K::cashIn: return QStringLiteral("cash_in");
        case K::cashOut: return QStringLiteral("cash_out");
        case K::expense: return QStringLiteral("expense");
        case K::otherIncome: return QStringLiteral("other_income");
        case K::partyPayment: return QStringLiteral("party_payment");
        case K::paymentReceived: return QStringLiteral("payment_received");
        default: return std::nullopt;
    }
}

// The comparison with zero has no tolerance: a balance of 0.01 is still due.
UserWiseRowStatus userWiseRowStatus(const UserWiseTransactionRow& row) {
    if (!row.balance) return UserWiseRowStatus::none;
    if (*row.balance > 0) return UserWiseRowStatus::due;
    if (*row.balance < 0) return UserWiseRowStatus::advance;
    return UserWiseRowStatus::paid;
}

UserWiseTotals userWiseTotals(const QList<UserWiseTransactionRow>& rows) {
    UserWiseTotals t;
    t.transactions = int(rows.size());
    double paymentReceived = 0, partyPayment = 0, expense = 0, otherIncome = 0;
    for (const UserWiseTransactionRow& row : rows) {
        // A row whose key matches no branch still counts in the transactions, the grand total and,
        // with a balance, the paid sum, but not in the net.
        const QString& k = row.transactionTypeKey;
        const double a = row.totalAmount;
        if (k == u"sale") t.sales += a;
        else if (k == u"purchase") t.purchase += a;
        else if (k == u"sale_return") t.salesReturn += a;
        else if (k == u"purchase_return") t.purchaseReturn += a;
        else if (k == u"cash_in") t.cashIn += a;
        else if (k == u"cash_out") t.cashOut += a;
        else if (k == u"payment_received") paymentReceived += a;
        else if (k == u"party_payment") partyPayment += a;
        else if (k == u"expense") expense += a;
        else if (k == u"other_income") otherIncome += a;
        // Rows without a balance add to neither paid nor due. An amount of 100 with a balance of
        // 30 adds 70 to paid and 30 to due; with a balance of -20 it adds 120 to paid and leaves
        // due alone.
        if (row.balance) {
            t.paid += a - *row.balance;
            if (*row.balance > 0) t.due += *row.balance;
        }
        t.grandTotal += a;
    }
    // Money in less money out, whereas the grand total adds every amount regardless of direction.
    // A sale of 500, a purchase of 200 and an expense of 50 give a net of 250 and a grand total of
    // 750.
    t.net = t.sales + t.purchaseReturn + paymentReceived + t.cashIn + otherIncome - t.purchase - partyPayment -
            t.salesReturn - expense - t.cashOut;
    return t;
}

namespace {

std::optional<QString> selectedUserId(const UserWiseTransactionReportState& state) {
    return state.selectedUser ? std::optional(state.selectedUser->id) : std::nullopt;
}

}  // namespace

// The row query reads the user and kind from the state it is handed, and takes the end of the
// period before its start. The first load is made in the body with an empty request, which keeps
// the state's default period and filters and reads the totals along with the rows.
UserWiseTransactionReportCubit::UserWiseTransactionReportCubit(const ReportSources& sources)
    : ReportCubit<UserWiseTransactionReportState>(
          UserWiseTransactionReportState{}, sources,
          [&reports = sources.reports, businessId = sources.businessId](
              const PeriodBounds& bounds, const UserWiseTransactionReportState& state,
              std::function<void(const QList<UserWiseTransactionRow>&)> deliver) {
              return asSubscription(watchUserWiseTransactionFirstRows(
                  reports, bounds.end, bounds.start, userWiseTypeKey(state.typeFilter), selectedUserId(state),
                  businessId, kPageSize, std::move(deliver)));
          },
          false),
      reports_(sources.reports),
      businessId_(sources.businessId) {
    usersWatch_ =
        watchBusinessUsersLocal(sources.reports, sources.businessId, [this](const QList<BusinessUserModel>& users) {
            if (isClosed()) return;
            UserWiseTransactionReportState next = state();
            next.users = users;
            next.message.clear();
            emitState(std::move(next));
        });
    loadUserWiseTransactionReport({});
}

// The watch's callback holds a bare `this`, so it is cancelled before the members go.
UserWiseTransactionReportCubit::~UserWiseTransactionReportCubit() { usersWatch_.cancel(); }

void UserWiseTransactionReportCubit::loadUserWiseTransactionReport(const Load& request) {
    if (isClosed()) return;
    const uikit::DateRange period = request.period.value_or(state().period);
    // clearUser wins over a user given in the same request. A null user alone means "keep the
    // current one", which is why dropping the condition needs its own flag.
    std::optional<BusinessUserModel> user = request.clearUser ? std::nullopt
                                            : request.user    ? request.user
                                                              : state().selectedUser;
    const uikit::OptionKey type = request.type.value_or(state().typeFilter);
    loadWithTotals(
        period,
        [&](UserWiseTransactionReportState& next) {
            next.selectedUser = user;
            next.typeFilter = type;
        },
        [this](const PeriodBounds& bounds, quint64 loads) {
            // The filters come from state(), not from the request, so the edit above must already
            // be in the state when this runs. The load number goes with the answer to tie the
            // totals to their load.
            return readUserWiseTransactionTotals(reports_, bounds.end, bounds.start,
                                                 userWiseTypeKey(state().typeFilter), selectedUserId(state()),
                                                 businessId_, totalsOfLoad<UserWiseTotals>(loads));
        });
}

// Built from the state at the time of the call; after a load changes the period, user or kind, a
// new query has to be asked for.
database::engine::PagedQuery UserWiseTransactionReportCubit::pages() const {
    const PeriodBounds bounds = periodBounds(state().period);
    return reports_.pagedRows(userWiseTransactionPages(bounds.end, bounds.start, userWiseTypeKey(state().typeFilter),
                                                       selectedUserId(state()), businessId_));
}

void UserWiseTransactionReportCubit::onRows(UserWiseTransactionReportState& state) { rowsOfLoad(state); }

}  // namespace reports
