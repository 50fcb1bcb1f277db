#pragma once
// State object of the business management page: the signed-in user's businesses as the server
// lists them, searching them, switching the application to another one and deleting one.
#include "accounts/data/business_repository.h"
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "core/network/connectivity_service.h"
#include "uikit/status_alert.h"

#include <QFuture>

#include <functional>
#include <memory>

namespace accounts {

class AccountSync;

enum class UserBusinessListStatus { initial, loading, success, failure };

struct UserBusinessListState {
    UserBusinessListStatus status = UserBusinessListStatus::loading;
    uikit::StatusAlert alert;
    bool online = true;
    bool searching = false;
    QList<UserBusinessItem> businesses;
    QList<UserBusinessItem> filtered;
    // The sync's download progress (0 to 1) while a switch is loading, so that the page's ring moves.
    double switchProgress = 0;
    // The list the table shows.
    const QList<UserBusinessItem>& shown() const { return searching ? filtered : businesses; }
    // Alerts compare by what they show.
    bool operator==(const UserBusinessListState& o) const {
        return status == o.status && online == o.online && searching == o.searching && businesses == o.businesses &&
               filtered == o.filtered && switchProgress == o.switchProgress && alert.sameAs(o.alert);
    }
};

// The list with the first business of that id moved to the front; the others keep their order.
QList<UserBusinessItem> currentBusinessFirst(QList<UserBusinessItem> list, const QString& currentBusinessId);

using ReconnectForBusiness = std::function<QFuture<void>(const QString& businessId, bool requireOnline)>;

class UserBusinessListCubit : public core::Cubit<UserBusinessListState> {
    Q_OBJECT
public:
    // Follows the online status and loads the list at once (without the loading step).
    UserBusinessListCubit(BusinessRepository& repository, QString currentBusinessId, QString userId,
                          core::ConnectivityService& connectivity, AccountSync& sync, QObject* parent = nullptr);
    ~UserBusinessListCubit() override;

    void loadBusinesses(bool showLoading = true);
    void searchBusinesses(const QString& text);
    // Refused with `warningAlert` while local changes wait for upload; otherwise `reconnect`
    // moves the session to the business and the status stays loading until the page leaves.
    void switchBusiness(const UserBusinessItem& business, const uikit::StatusAlert& warningAlert,
                        ReconnectForBusiness reconnect);
    void deleteUserBusiness(const UserBusinessItem& business, const QString& successText);
    // Follows the sync's download progress through `watch` (the value now, then each change);
    // while the status is loading each change is a new state.
    void followDownloadProgress(const std::function<core::Subscription(std::function<void(double)>)>& watch);
    const QString& currentBusinessId() const { return currentBusinessId_; }

private:
    void fail(const uikit::StatusAlert& alert);
    BusinessRepository& repository_;
    QString currentBusinessId_;
    QString userId_;
    AccountSync& sync_;
    std::unique_ptr<core::OnlineStatusWatch> onlineWatch_;
    core::Subscription progressWatch_;
};

}  // namespace accounts
