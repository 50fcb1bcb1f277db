#pragma once
// State objects of the business user list and of the dialog that adds a user or changes a role.
#include "accounts/data/business_user_repository.h"
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "core/network/connectivity_service.h"
#include "uikit/labels.h"
#include "uikit/status_alert.h"

#include <memory>
#include <optional>

namespace accounts {

inline const QString kNoInternetConnection = QStringLiteral("No Internet Connection!");
inline const QString kAddedSuccessfully = QStringLiteral("Add successfully");
inline const QString kUpdatedSuccessfully = QStringLiteral("Update successfully");
inline const QString kDeletedBusinessUser = QStringLiteral("Delete Business User successfully");

enum class BusinessUserListStatus { initial, loading, success, failure };

struct BusinessUserListState {
    BusinessUserListStatus status = BusinessUserListStatus::loading;
    QString message;
    // A list that could not be fetched: shown as an alert, the list keeps what it had.
    uikit::StatusAlert alert;
    QList<BusinessUserModel> users;
    QList<BusinessUserModel> filteredUsers;
    bool filterActive = false;
    uikit::OptionKey roleFilter = uikit::OptionKey::all;
    const QList<BusinessUserModel>& shown() const { return filterActive ? filteredUsers : users; }
    bool operator==(const BusinessUserListState& o) const {
        return status == o.status && message == o.message && alert.sameAs(o.alert) && users == o.users &&
               filteredUsers == o.filteredUsers && filterActive == o.filterActive && roleFilter == o.roleFilter;
    }
};

// The signed-in user first when that user is the owner; everybody else in the order received.
QList<BusinessUserModel> orderOwnerFirst(const QList<BusinessUserModel>& users, const QString& signedInUserId);

class BusinessUserListCubit : public core::Cubit<BusinessUserListState> {
    Q_OBJECT
public:
    // Follows the online status; while online it shows the repository's user list.
    BusinessUserListCubit(QString businessId, BusinessUserRepository& repository,
                          core::ConnectivityService& connectivity, QString signedInUserId, QObject* parent = nullptr);
    ~BusinessUserListCubit() override;

    void filterUsersByRole(uikit::OptionKey choice);
    void deleteUser(const QString& userId);
    const QString& signedInUserId() const { return signedInUserId_; }

private:
    void onOnline(bool online);
    QString businessId_;
    BusinessUserRepository& repository_;
    core::ConnectivityService& connectivity_;
    QString signedInUserId_;
    std::unique_ptr<core::OnlineStatusWatch> onlineWatch_;
    core::Subscription usersWatch_;
};

enum class BusinessUserEntryStatus { initial, loading, success, failure };

struct BusinessUserEntryState {
    BusinessUserEntryStatus status = BusinessUserEntryStatus::loading;
    QString message;
    std::optional<BusinessUserModel> user;
    std::optional<BusinessRole> selectedRole;
    std::optional<QList<BusinessRole>> roles;
    std::optional<bool> found;
    bool operator==(const BusinessUserEntryState&) const = default;
    // Add and Update need a role the signed-in user may hand out.
    bool canSubmit() const { return user.has_value() && selectedRole.has_value(); }
};

class BusinessUserEntryCubit : public core::Cubit<BusinessUserEntryState> {
    Q_OBJECT
public:
    // `entry`: the user whose role is to be changed; none to add a user.
    BusinessUserEntryCubit(QString businessId, BusinessUserRepository& repository,
                           core::ConnectivityService& connectivity, std::optional<BusinessUserModel> entry,
                           QObject* parent = nullptr);

    void selectRole(const BusinessRole& role);
    void findUser(const QString& phone);
    // Runs after the PIN step.
    void addUser();
    void changeRole(const QString& userId);
    bool editing() const { return entry_.has_value(); }

private:
    void onRoles(const QList<BusinessRole>& roles);
    // Checks the connection once; offline ends in failure "No Internet Connection!".
    void whenOnline(std::function<void()> action);
    void finish(const Refusal& refused, const QString& successText);
    QString businessId_;
    BusinessUserRepository& repository_;
    core::ConnectivityService& connectivity_;
    std::optional<BusinessUserModel> entry_;
};

}  // namespace accounts
