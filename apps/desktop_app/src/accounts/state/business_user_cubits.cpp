/*
 * Drives the list of a business's users and the dialog that adds a user or changes a role. The
 * list opens a fresh user stream whenever the device is reported online, and each delivery
 * replaces the users with the signed-in owner moved to the front. Deleting, searching, adding and
 * changing a role share one path: emit loading, check the connection, call the repository, then
 * turn its answer or exception into a new state. The dialog also reads the assignable roles once,
 * and the role selected from them decides whether anything can be submitted.
 */
#include "accounts/state/business_user_cubits.h"

#include "accounts/state/failure_alert.h"

#include <QTimer>
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace accounts {

namespace {
// Runs `online` once the connection check finds the device online, `offline` when it does not; a
// check that fails runs neither.
void whenConnected(core::ConnectivityService& connectivity, QObject* context, std::function<void()> online,
                   std::function<void()> offline) {
    whenSettled(
        connectivity.checkInternet(), context,
        [online = std::move(online), offline = std::move(offline)](bool isOnline) {
            if (isOnline)
                online();
            else
                offline();
        },
        [](std::exception_ptr) {});
}
}  // namespace

// Finds the signed-in owner first, then copies everybody else in order. With users a, b and the
// owner c, ownIndex is 2 and the result is c, a, b. If the signed-in user is absent or not an
// owner, ownIndex stays -1, no index equals it, and the list is copied unchanged.
QList<BusinessUserModel> orderOwnerFirst(const QList<BusinessUserModel>& users, const QString& signedInUserId) {
    QList<BusinessUserModel> ordered;
    qsizetype ownIndex = -1;
    for (qsizetype i = 0; i < users.size(); ++i)
        if (users[i].id == signedInUserId && isOwnerRole(users[i].roleName)) {
            ownIndex = i;
            break;
        }
    if (ownIndex >= 0) ordered << users[ownIndex];
    for (qsizetype i = 0; i < users.size(); ++i)
        if (i != ownIndex) ordered << users[i];
    return ordered;
}

BusinessUserListCubit::BusinessUserListCubit(QString businessId, BusinessUserRepository& repository,
                                             core::ConnectivityService& connectivity, QString signedInUserId,
                                             QObject* parent)
    : Cubit(BusinessUserListState{}, parent),
      businessId_(std::move(businessId)),
      repository_(repository),
      connectivity_(connectivity),
      signedInUserId_(std::move(signedInUserId)) {
    // Nothing is fetched by the constructor itself; the user stream starts when this watch reports
    // the device online.
    onlineWatch_ = connectivity_.watchOnlineStatus([this](bool online) { onOnline(online); });
}

// The stream's callbacks use this object, so the stream is cancelled while the members still
// exist.
BusinessUserListCubit::~BusinessUserListCubit() { usersWatch_.cancel(); }

void BusinessUserListCubit::onOnline(bool online) {
    if (!online) {
        // Going offline only ends the loading or failure status. The users already shown stay, and
        // the stream is left as it is until the next online report.
        emitState(uikit::withMember(state(), &BusinessUserListState::status, BusinessUserListStatus::initial));
        return;
    }
    // Cancelled before a new stream opens, so that after a reconnect two streams do not both emit
    // lists.
    usersWatch_.cancel();
    usersWatch_ = repository_.streamBusinessUsers(
        businessId_, this,
        [this](const QList<BusinessUserModel>& users) {
            BusinessUserListState next = state();
            next.status = BusinessUserListStatus::initial;
            // A list that arrives clears the alert of an earlier failed fetch.
            next.alert = uikit::StatusAlert::empty();
            next.users = orderOwnerFirst(users, signedInUserId_);
            emitState(next);
        },
        [this](std::exception_ptr error) {
            // The users are left untouched, so the last list stays visible beside the alert.
            BusinessUserListState next = state();
            next.status = BusinessUserListStatus::failure;
            next.alert = failureAlert(error);
            next.message = failureText(error);
            emitState(next);
        });
}

void BusinessUserListCubit::filterUsersByRole(uikit::OptionKey choice) {
    BusinessUserListState next = state();
    if (choice == uikit::OptionKey::all) {
        next.filteredUsers.clear();
        next.filterActive = false;
        next.roleFilter = uikit::OptionKey::all;
        emitState(next);
        return;
    }
    // Both sides are lowered, so the option's name and the role's kind match whatever their
    // capitals.
    const QString kind = uikit::optionKeyName(choice).toLower();
    next.filteredUsers.clear();
    for (const BusinessUserModel& user : state().users)
        if (roleKind(user.roleName).toLower() == kind) next.filteredUsers << user;
    // The flag, not the size of the list, selects what is shown: a role nobody has gives an empty
    // list, not all users.
    next.filterActive = true;
    next.roleFilter = choice;
    emitState(next);
}

// The user is not taken out of the state here; the list changes when the stream delivers a new
// one.
void BusinessUserListCubit::deleteUser(const QString& userId) {
    emitState(uikit::withStatus(state(), BusinessUserListStatus::loading, QString()));
    whenConnected(
        connectivity_, this,
        [this, userId] {
            whenSettled(
                repository_.deleteBusinessUser(businessId_, userId), this,
                [this](const Refusal& refused) {
                    emitState(uikit::settledState(state(), refused, BusinessUserListStatus::success,
                                                  BusinessUserListStatus::failure, kDeletedBusinessUser));
                },
                [this](std::exception_ptr e) {
                    emitState(uikit::withStatus(state(), BusinessUserListStatus::failure, failureText(e)));
                });
        },
        [this] { emitState(uikit::withStatus(state(), BusinessUserListStatus::failure, kNoInternetConnection)); });
}

BusinessUserEntryCubit::BusinessUserEntryCubit(QString businessId, BusinessUserRepository& repository,
                                               core::ConnectivityService& connectivity,
                                               std::optional<BusinessUserModel> entry, QObject* parent)
    : Cubit(BusinessUserEntryState{}, parent),
      businessId_(std::move(businessId)),
      repository_(repository),
      connectivity_(connectivity),
      entry_(std::move(entry)) {
    // An edited user is shown at once, but the role is selected only in onRoles, when the list to
    // look it up in is there.
    if (entry_) {
        emitState(uikit::withMember(state(), &BusinessUserEntryState::user, entry_));
    }
    // The roles come from the local tables; they arrive after the page has subscribed.
    QTimer::singleShot(0, this, [this] {
        const auto roles = repository_.readAssignableRoles();
        // If the roles cannot be read, the list stays unset and no role can be selected.
        if (roles) return onRoles(roles.value());
        emitState(uikit::withStatus(state(), BusinessUserEntryStatus::failure, roles.failure().text));
    });
}

// Ends the initial loading and picks the starting role. Adding takes the first role, or none from
// an empty list. Editing takes the user's own role only if it is assignable: with roles r1 and r2,
// a user holding r3 starts with no selection.
void BusinessUserEntryCubit::onRoles(const QList<BusinessRole>& roles) {
    BusinessUserEntryState next = state();
    next.status = BusinessUserEntryStatus::initial;
    next.roles = roles;
    if (entry_)
        next.selectedRole = findRoleById(roles, entry_->roleId);
    else
        next.selectedRole = roles.isEmpty() ? std::nullopt : std::optional<BusinessRole>(roles.first());
    emitState(next);
}

void BusinessUserEntryCubit::selectRole(const BusinessRole& role) {
    // Only a role of the assignable list can be chosen.
    const auto& roles = state().roles;
    // The list is unset until the roles have been read, so a choice made before that is ignored
    // too.
    if (!roles || !findRoleById(*roles, role.id)) return;
    emitState(uikit::withMember(state(), &BusinessUserEntryState::selectedRole, role));
}

// Loading is emitted before the check, so the action has to bring the state out of loading on
// every outcome of its own.
void BusinessUserEntryCubit::whenOnline(std::function<void()> action) {
    emitState(uikit::withStatus(state(), BusinessUserEntryStatus::loading, QString()));
    whenConnected(connectivity_, this, std::move(action), [this] {
        emitState(uikit::withStatus(state(), BusinessUserEntryStatus::failure, kNoInternetConnection));
    });
}

void BusinessUserEntryCubit::finish(const Refusal& refused, const QString& successText) {
    emitState(uikit::settledState(state(), refused, BusinessUserEntryStatus::success, BusinessUserEntryStatus::failure,
                                  successText));
}

void BusinessUserEntryCubit::findUser(const QString& phone) {
    whenOnline([this, phone] {
        whenSettled(
            repository_.findBusinessUser(phone), this,
            [this](const BusinessUserSearch& search) {
                BusinessUserEntryState next = state();
                next.status = BusinessUserEntryStatus::initial;
                // A hit needs a user and no failure text. Otherwise the search's own text is
                // shown, or the fixed one if it gave none. A miss returns the status to initial
                // and is told by found and the message, not by the failure status.
                if (search.user && !search.failure) {
                    next.user = search.user;
                    next.found = true;
                } else {
                    next.message = search.failure.value_or(kFindBusinessUserFailed);
                    next.found = false;
                }
                emitState(next);
            },
            [this](std::exception_ptr) {
                // An exception is reported like a miss, with the fixed text and not its own.
                BusinessUserEntryState next = state();
                next.status = BusinessUserEntryStatus::initial;
                next.message = kFindBusinessUserFailed;
                next.found = false;
                emitState(next);
            });
    });
}

void BusinessUserEntryCubit::addUser() {
    // Without a user or an assignable role nothing is sent (the page keeps "Add" disabled).
    if (!state().canSubmit()) return;
    // User and role are copied before the connection check, so a selection changed meanwhile does
    // not alter the request.
    const BusinessUserModel user = *state().user;
    const QString roleId = state().selectedRole->id;
    whenOnline([this, user, roleId] {
        // An exception goes to finish as a refusal with a fixed text, so both kinds of failure end
        // the same way.
        whenSettled(
            repository_.addBusinessUser(businessId_, roleId, user.id, user.userName), this,
            [this](const Refusal& refused) { finish(refused, kAddedSuccessfully); },
            [this](std::exception_ptr) { finish(kAddBusinessUserFailed, kAddedSuccessfully); });
    });
}

void BusinessUserEntryCubit::changeRole(const QString& userId) {
    // An edited user whose role is above the signed-in role gets no role until one is chosen.
    if (!state().selectedRole) return;
    const QString roleId = state().selectedRole->id;
    // Without a user in the state the name is sent empty; the row to change is given by userId.
    const QString userName = state().user ? state().user->userName : QString();
    whenOnline([this, userId, roleId, userName] {
        whenSettled(
            repository_.changeBusinessUserRole(businessId_, roleId, userId, userName), this,
            [this](const Refusal& refused) { finish(refused, kUpdatedSuccessfully); },
            [this](std::exception_ptr) { finish(kEditBusinessUserFailed, kUpdatedSuccessfully); });
    });
}

}  // namespace accounts
