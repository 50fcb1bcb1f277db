/*
 * Keeps the state of the business management page: the list with the current business on top, the
 * search result, the online flag and the progress of a switch. Every request ends in a callback
 * that emits a new state, and failures go through fail(), which keeps the list. A switch first
 * asks whether the upload queue is empty and only then reconnects, so local changes aren't left
 * behind. The online and progress watches live in members and feed the same state for as long as
 * the cubit exists.
 */
#include "accounts/state/business_list_cubit.h"

#include "accounts/data/account_sync.h"
#include "accounts/data/business_user_repository.h"
#include "accounts/state/failure_alert.h"
#include "database/engine/sync_database.h"
#include "uikit/state_outcome.h"
#include "uikit/state_member.h"
#include "uikit/text_search.h"

namespace accounts {

// Works on its own copy of the list. With ids A, B, C and current id C, the match at index 2 moves
// to 0 and gives C, A, B. Without a match, or with an empty list, the order is unchanged.
QList<UserBusinessItem> currentBusinessFirst(QList<UserBusinessItem> list, const QString& currentBusinessId) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].businessId != currentBusinessId) continue;
        if (i > 0) list.move(i, 0);
        // Stops at the first match, so a second entry with the same id stays in its place.
        break;
    }
    return list;
}

UserBusinessListCubit::UserBusinessListCubit(BusinessRepository& repository, QString currentBusinessId, QString userId,
                                             core::ConnectivityService& connectivity, AccountSync& sync,
                                             QObject* parent)
    : Cubit(UserBusinessListState{}, parent),
      repository_(repository),
      currentBusinessId_(std::move(currentBusinessId)),
      userId_(std::move(userId)),
      sync_(sync) {
    onlineWatch_ = connectivity.watchOnlineStatus(
        [this](bool online) { emitState(uikit::withMember(state(), &UserBusinessListState::online, online)); });
    // The state starts as loading by default, so a separate loading step would add nothing.
    loadBusinesses(false);
}

UserBusinessListCubit::~UserBusinessListCubit() = default;

void UserBusinessListCubit::followDownloadProgress(
    const std::function<core::Subscription(std::function<void(double)>)>& watch) {
    if (!watch) return;
    progressWatch_ = watch([this](double progress) {
        // Progress also moves when no switch is running; dropping it here spares the page needless
        // new states.
        if (state().status != UserBusinessListStatus::loading) return;
        emitState(uikit::withMember(state(), &UserBusinessListState::switchProgress, progress));
    });
}

void UserBusinessListCubit::fail(const uikit::StatusAlert& alert) {
    emitState(uikit::withAlert(state(), UserBusinessListStatus::failure, alert));
}

void UserBusinessListCubit::loadBusinesses(bool showLoading) {
    if (showLoading) {
        emitState(uikit::withAlert(state(), UserBusinessListStatus::loading, uikit::StatusAlert::empty()));
    }
    // Without the loading step the page keeps its present status until the answer comes.
    whenSettled(
        repository_.fetchUserBusinesses(userId_), this,
        [this](const QList<UserBusinessItem>& list) {
            UserBusinessListState next = state();
            next.status = UserBusinessListStatus::initial;
            // Ordered on each load, so the current business is on top whatever order the server
            // uses.
            next.businesses = currentBusinessFirst(list, currentBusinessId_);
            emitState(next);
        },
        [this](std::exception_ptr e) { fail(failureAlert(e)); });
}

void UserBusinessListCubit::searchBusinesses(const QString& text) {
    UserBusinessListState next = state();
    // An empty text ends the search: `filtered` is cleared and shown() goes back to the full list.
    // A single space still counts as a search.
    next.searching = !text.isEmpty();
    next.filtered = next.searching ? uikit::itemsMatching(state().businesses, text,
                                                          [](const UserBusinessItem& b, const QString& needle) {
                                                              // Name and phone are lower-cased for the comparison,
                                                              // so "Shop" is found by the needle "sho". A match in
                                                              // either field is enough.
                                                              return b.businessName.toLower().contains(needle) ||
                                                                     b.businessPhone.toLower().contains(needle);
                                                          })
                                   : QList<UserBusinessItem>{};
    emitState(next);
}

void UserBusinessListCubit::switchBusiness(const UserBusinessItem& business, const uikit::StatusAlert& warningAlert,
                                           ReconnectForBusiness reconnect) {
    emitState(uikit::withAlert(state(), UserBusinessListStatus::loading, uikit::StatusAlert::empty()));
    // Copied because the callbacks run later, when the caller's `business` may no longer exist.
    const QString businessId = business.businessId;
    whenSettled(
        sync_.isUploadQueueEmpty(), this,
        [this, warningAlert, reconnect, businessId](bool empty) {
            // Refused before anything is reconnected, so the session stays on its present business
            // and the waiting changes keep their place in the queue.
            if (!empty) {
                fail(warningAlert);
                return;
            }
            if (!reconnect) return;
            // Success keeps the loading state: the page leaves once the current business changes.
            whenSettled(
                reconnect(businessId, true), this, [] {},
                [this, warningAlert](std::exception_ptr e) {
                    // A change made meanwhile still waits for upload: refused as at the start.
                    try {
                        // An exception_ptr doesn't reveal its type; rethrowing it is the way to
                        // tell waiting uploads from other failures. The specific handler has to
                        // stand before the catch-all.
                        std::rethrow_exception(e);
                    } catch (const database::engine::UploadsWaitingException&) {
                        fail(warningAlert);
                    } catch (...) {
                        fail(failureAlert(e));
                    }
                });
        },
        [this](std::exception_ptr e) { fail(failureAlert(e)); });
}

void UserBusinessListCubit::deleteUserBusiness(const UserBusinessItem& business, const QString& successText) {
    emitState(uikit::withAlert(state(), UserBusinessListStatus::loading, uikit::StatusAlert::empty()));
    whenSettled(
        repository_.deleteBusiness(business.businessId), this,
        [this, successText](const Refusal& refused) {
            // A refusal is a normal answer carrying the text to show, whereas the last callback
            // handles a request that threw.
            if (refused) {
                fail(uikit::StatusAlert::error(*refused));
                return;
            }
            // The list isn't touched here: the deleted business stays in `businesses` until the
            // next loadBusinesses().
            emitState(uikit::withAlert(
                state(), UserBusinessListStatus::success,
                uikit::StatusAlert::success(successText).withCloseType(uikit::AlertCloseType::disabled)));
        },
        [this](std::exception_ptr e) { fail(uikit::StatusAlert::error(failureText(e))); });
}

}  // namespace accounts
